/*
 * Writes and reads the bank's exam-date text and counts the days left to it. Format takes its
 * separator from DateSeparator, which reads it from the locale's short date format. Parse accepts
 * any separator repeated twice, so a date written under one locale reads under another.
 */
#include "core/ExamDate.h"

#include <QRegularExpression>

namespace ExamDate {

QString DateSeparator(const QLocale &locale)
{
    // The characters between the first two fields of the locale's short format.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    // Skips the first field's letters, then collects everything up to the next field: "yyyy/MM/dd"
    // gives "/".
    while (i < format.size() && format.at(i).isLetter())
        ++i;
    qsizetype end = i;
    while (end < format.size() && !format.at(end).isLetter())
        ++end;
    const QString separator = format.mid(i, end - i);
    // A separator the reader could not take back (none, blanks, quoted text,
    // digits) gives way to the plain one.
    static const QRegularExpression usable(QStringLiteral("^[^\\s\\d'][^\\d']?$"));
    // "d MMM yyyy" yields a blank, which fails the pattern and becomes "/".
    return usable.match(separator).hasMatch() ? separator : QStringLiteral("/");
}

QString Format(const QDate &date, const QLocale &locale)
{
    const QString separator = DateSeparator(locale);
    return QStringLiteral("%1%2%3%4%5")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> Parse(const QString &text)
{
    // The backreference \2 makes the second separator match the first.
    static const QRegularExpression form(QStringLiteral(
        "^\\s*(\\d{4})([^\\s\\d][^\\d]?)(\\d{1,2})\\2(\\d{1,2})\\.?"
        "(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.hasCaptured(5)) {
        time = QTime(m.captured(5).toInt(), m.captured(6).toInt(), m.hasCaptured(7) ? m.captured(7).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

int DaysLeft(const QDateTime &exam, const QDateTime &now)
{
    if (now > exam)
        return 0;
    // Counts calendar days and ignores the time of day: with now at 23:00 and the exam at 09:00
    // tomorrow, this gives 1.
    return static_cast<int>(now.date().daysTo(exam.date()));
}

} // namespace ExamDate
