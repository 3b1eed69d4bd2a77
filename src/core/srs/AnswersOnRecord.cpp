/*
 * Turns the learner file's answered rows into Answer records for memory replay. Each row's study
 * day is parsed as an ISO date, and rows without a valid date are skipped. The stored UTC moment
 * becomes epoch milliseconds through a hand parser, and the outcome becomes right or wrong before
 * the list is sorted into replay order.
 */
#include "core/srs/AnswersOnRecord.h"

#include "core/bank/learner/AnswerReads.h"
#include "core/learner/AnswerEvents.h"

namespace Srs {

namespace {

// The digits of s[from, from + count) as a number, -1 when one is not a digit.
int digits(const QString &s, int from, int count)
{
    // Any non-digit returns -1 at once. Callers keep from + count within the string.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = s.at(i);
        if (!c.isDigit())
            return -1;
        value = value * 10 + c.digitValue();
    }
    return value;
}

} // namespace

qint64 StoredMomentMs(const QString &utc)
{
    // Parsed by hand: a million answers through QDateTime's parser take seconds.
    if (utc.size() < 19 || utc.at(4) != u'-' || utc.at(7) != u'-' || utc.at(10) != u'T')
        return -1;
    const int y = digits(utc, 0, 4), mo = digits(utc, 5, 2), d = digits(utc, 8, 2);
    const int h = digits(utc, 11, 2), mi = digits(utc, 14, 2), sec = digits(utc, 17, 2);
    const QDate date(y, mo, d);
    // A non-digit field reads as -1 and fails these range checks, and QDate rejects impossible
    // days such as 02-30. Seconds may be 60.
    if (!date.isValid() || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 60)
        return -1;
    int ms = 0;
    // Milliseconds are read only when a dot and three more characters follow. A bad digit there
    // gives 0, not a failure.
    if (utc.size() >= 23 && utc.at(19) == u'.')
        ms = std::max(0, digits(utc, 20, 3));
    const qint64 epochDay = date.toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    // For "1970-01-02T00:00:01.500Z", epochDay is 1, so ((1*24+0)*60+0)*60000 = 86,400,000, plus
    // 1,000 and 500, gives 86,401,500.
    return ((epochDay * 24 + h) * 60 + mi) * 60000LL + sec * 1000LL + ms;
}

QList<Answer> AnswersOnRecord(TSQLiteDatabase &db, const QString &schema)
{
    const QList<LearnerReads::AnswerRow> rows = LearnerReads::AnsweredRows(db, schema);
    QList<Answer> answers;
    answers.reserve(rows.size());
    for (const LearnerReads::AnswerRow &row : rows) {
        const QDate day = QDate::fromString(row.studyDay, Qt::ISODate);
        if (!day.isValid())
            continue;
        // A row whose moment fails to parse is still kept, with -1 as its moment.
        answers.append({row.questionId, day, StoredMomentMs(row.answeredAtUtc),
                        row.outcome == static_cast<int>(Learner::Outcome::Right)});
    }
    SortForReplay(answers);
    return answers;
}

} // namespace Srs
