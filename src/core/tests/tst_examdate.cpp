/*
 * Qt Test cases for exam-day arithmetic, locale-aware date formatting and lenient parsing, the
 * nested fixed clock, and the lookup of an info id in a category pair list. Each data function
 * builds named rows of columns, and its partner of the same name fetches them and compares one
 * call's result. The format and parse tests work together: whatever Format writes in any locale
 * must come back unchanged through Parse.
 */
#include "core/Clock.h"
#include "core/ExamDate.h"
#include "core/bank/InfoReads.h"

#include <QtTest>

class ExamDateTest : public QObject
{
    Q_OBJECT

private slots:
    void daysLeft_countsWholeDaysUntilTheExamDay_data();
    void daysLeft_countsWholeDaysUntilTheExamDay();
    void writtenOnAnyLocale_readsBackAsTheSameDate();
    void format_isYearMonthDayWithTwoDigitFields();
    void parse_takesTheFormsOfOtherBanks_data();
    void parse_takesTheFormsOfOtherBanks();
    void fixedTime_holdsUntilItEndsThenTheOuterTimeReturns();
    void infoId_matchesOnlyAWholeCategoryId_data();
    void infoId_matchesOnlyAWholeCategoryId();
};

void ExamDateTest::daysLeft_countsWholeDaysUntilTheExamDay_data()
{
    QTest::addColumn<QDateTime>("exam");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("days");
    // A shared "now" of 08:30 on the 16th, so the rows differ only in the exam day and show that
    // the time of day never counts.
    const QDateTime morning(QDate(2026, 10, 16), QTime(8, 30));
    QTest::newRow("tomorrow") << QDateTime(QDate(2026, 10, 17), QTime(0, 0)) << morning << 1;
    QTest::newRow("today") << QDateTime(QDate(2026, 10, 16), QTime(0, 0)) << morning << 0;
    // An exam already past gives 0, not a negative count.
    QTest::newRow("yesterday") << QDateTime(QDate(2026, 10, 15), QTime(0, 0)) << morning << 0;
    // From 23:59 on 30 December to 2 January counts 3 calendar days, although the gap is only just
    // over two days of clock time.
    QTest::newRow("across a year end") << QDateTime(QDate(2027, 1, 2), QTime(0, 0)) << QDateTime(QDate(2026, 12, 30), QTime(23, 59)) << 3;
    QTest::newRow("later today, time of day dropped") << QDateTime(QDate(2026, 10, 16), QTime(18, 0)) << morning << 0;
}

void ExamDateTest::daysLeft_countsWholeDaysUntilTheExamDay()
{
    QFETCH(QDateTime, exam);
    QFETCH(QDateTime, now);
    QFETCH(int, days);
    QCOMPARE(ExamDate::DaysLeft(exam, now), days);
}

// Every locale Qt knows writes the date its own way, and Parse must read each of those strings
// back as 7 March 2026.
void ExamDateTest::writtenOnAnyLocale_readsBackAsTheSameDate()
{
    const QDate date(2026, 3, 7);
    const QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Keeps the loop from passing trivially if the locale list came back nearly empty.
    QVERIFY(locales.size() > 100);
    QSet<QString> separators;
    for (const QLocale &locale : locales) {
        const QString written = ExamDate::Format(date, locale);
        const std::optional<QDateTime> read = ExamDate::Parse(written);
        QVERIFY2(read && read->date() == date, qPrintable(locale.name() + QStringLiteral(": ") + written));
        separators << ExamDate::DateSeparator(locale);
    }
    // The locales do not all write the same separator, so the loop saw more than one form.
    QVERIFY2(separators.contains(QStringLiteral(".")) && separators.contains(QStringLiteral("-")),
             qPrintable(QStringList(separators.values()).join(QLatin1Char(' '))));
}

// Fields stay year, month, day in that order and are zero-padded to two digits; only the separator
// follows the locale.
void ExamDateTest::format_isYearMonthDayWithTwoDigitFields()
{
    QCOMPARE(ExamDate::Format(QDate(2026, 3, 7), QLocale(QLocale::Chinese, QLocale::China)), QStringLiteral("2026/03/07"));
    QCOMPARE(ExamDate::Format(QDate(2026, 3, 7), QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("2026.03.07"));
    QCOMPARE(ExamDate::Format(QDate(2026, 3, 7), QLocale(QLocale::Dutch, QLocale::Netherlands)), QStringLiteral("2026-03-07"));
    // A locale whose short date names the month in words falls back to "/".
    QCOMPARE(ExamDate::Format(QDate(2026, 3, 7), QLocale::c()), QStringLiteral("2026/03/07"));
}

void ExamDateTest::parse_takesTheFormsOfOtherBanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("date"); // invalid: does not read
    const QDateTime day(QDate(2026, 10, 17), QTime(0, 0));
    QTest::newRow("slashes") << QStringLiteral("2026/10/17") << day;
    QTest::newRow("dashes") << QStringLiteral("2026-10-17") << day;
    QTest::newRow("dots") << QStringLiteral("2026.10.17") << day;
    QTest::newRow("one-digit fields") << QStringLiteral("2026/1/5") << QDateTime(QDate(2026, 1, 5), QTime(0, 0));
    QTest::newRow("with a time of day") << QStringLiteral("2026/10/17 9:30:00") << QDateTime(QDate(2026, 10, 17), QTime(9, 30));
    QTest::newRow("blanks around") << QStringLiteral("  2026/10/17 ") << day;
    // A separator must be the same in both places, so "/" followed by "-" is refused.
    QTest::newRow("mixed separators") << QStringLiteral("2026/10-17") << QDateTime();
    QTest::newRow("no such day") << QStringLiteral("2026/02/30") << QDateTime();
    // Day-first text is refused rather than read with the fields swapped.
    QTest::newRow("day first") << QStringLiteral("17/10/2026") << QDateTime();
    QTest::newRow("words") << QStringLiteral("下个月") << QDateTime();
    QTest::newRow("empty") << QString() << QDateTime();
    // Parse must take the whole string: a valid date followed by other text gives nothing.
    QTest::newRow("trailing text") << QStringLiteral("2026/10/17; drop table") << QDateTime();
}

void ExamDateTest::parse_takesTheFormsOfOtherBanks()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, date);
    const std::optional<QDateTime> read = ExamDate::Parse(text);
    // An invalid expected date means Parse must return an empty optional; the message shows the
    // date it wrongly read, if any.
    if (!date.isValid()) {
        QVERIFY2(!read, qPrintable(read ? read->toString(Qt::ISODate) : QString()));
        return;
    }
    QVERIFY(read);
    QCOMPARE(*read, date);
}

// FixedTime objects nest: the inner one overrides the outer, and set moves it in place; when the
// inner ends the outer time returns, and when both end the system clock is back.
void ExamDateTest::fixedTime_holdsUntilItEndsThenTheOuterTimeReturns()
{
    const QDateTime outerAt(QDate(2030, 1, 1), QTime(12, 0));
    const QDateTime innerAt(QDate(2031, 6, 1), QTime(7, 0));
    {
        Clock::FixedTime outer(outerAt);
        QCOMPARE(Clock::now(), outerAt);
        {
            Clock::FixedTime inner(innerAt);
            QCOMPARE(Clock::today(), innerAt.date());
            inner.set(innerAt.addDays(1));
            QCOMPARE(Clock::today(), innerAt.date().addDays(1));
        }
        QCOMPARE(Clock::now(), outerAt);
    }
    // Real time again: within a minute of the system clock.
    QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 60);
}

void ExamDateTest::infoId_matchesOnlyAWholeCategoryId_data()
{
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("info");
    // Pairs are "id:info" separated by ";"; with 612 listed first, a prefix match would give 9,
    // but a whole-id match on 61 gives 1.
    QTest::newRow("longer id with the same prefix first") << QStringLiteral("612:9;61:1;") << QStringLiteral("61") << QStringLiteral("1");
    QTest::newRow("shorter id with the same prefix first") << QStringLiteral("6:9;61:1;") << QStringLiteral("61") << QStringLiteral("1");
    // 161 only ends with 61, so nothing matches and the result is empty.
    QTest::newRow("id that only ends the same") << QStringLiteral("161:9;") << QStringLiteral("61") << QString();
    QTest::newRow("second pair") << QStringLiteral("61:1;62:2;") << QStringLiteral("62") << QStringLiteral("2");
    QTest::newRow("last pair without ;") << QStringLiteral("61:1;62:2") << QStringLiteral("62") << QStringLiteral("2");
    // The walk stops at the first empty pair, so 62, listed after ";;", is never reached.
    QTest::newRow("walk ends at an empty pair") << QStringLiteral("61:1;;62:2;") << QStringLiteral("62") << QString();
    // The id runs only up to its first colon, and the info is the text between that colon and the
    // next one: "61:1:x" gives 1.
    QTest::newRow("id up to the next colon") << QStringLiteral("61:1:x;") << QStringLiteral("61") << QStringLiteral("1");
    QTest::newRow("pair without colon") << QStringLiteral("61;") << QStringLiteral("61") << QString();
    QTest::newRow("no pair names it") << QStringLiteral("61:1;") << QStringLiteral("7") << QString();
    QTest::newRow("empty list") << QString() << QStringLiteral("61") << QString();
}

void ExamDateTest::infoId_matchesOnlyAWholeCategoryId()
{
    QFETCH(QString, pairs);
    QFETCH(QString, category);
    QFETCH(QString, info);
    // An empty expected string stands for no match, so MatchInfoId must return an empty QString in
    // that case.
    QCOMPARE(Bank::MatchInfoId(pairs, category), info);
}

QTEST_GUILESS_MAIN(ExamDateTest)
#include "tst_examdate.moc"
