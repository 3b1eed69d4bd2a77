/*
 * Turns the result lists that a marked page hands back into a score table and into
 * practice-history writes. Sub-categories, ids and counts pass the integer checks here before any
 * of them is used. historyUpdate turns one checked "sub-category:ids" entry into a
 * Bank::HistoryUpdate. SaveMarkResult gathers these through markingUpdates and commits them, the
 * learner's answers and an optional extra writer in one transaction. UpdateHistoryRows and
 * AddHistoryRows write one outcome or seed rows directly.
 */
#include "shell/markup/MarkingHistory.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/HistoryWrites.h"
#include "shell/markup/QuestionMarkup.h"
#include "core/VellumError.h"

#include <QStringList>
#include <QtNumeric>
#include <cmath>
#include <optional>

namespace History {

namespace {

// ScoreHead opens the centred table and its header row, ScoreEnd closes it, and the row pieces go
// between them.
const QString ScoreHead = QStringLiteral(R"html(<center>  <table border="1px" width="95%" >  <tr align="center">    <th>题型</th>    <th>试题数</th>    <th>答对</th>    <th>总分</th>    <th>得分</th>    <th>正确率</th>  </tr>)html");
const QString ScoreRow = QStringLiteral(R"html(  <tr align="center">    <td>%s</td>    <td>%s</td>    <td>%s</td>    <td>%s</td>    <td>%s</td>    <td>%s</td>  </tr>)html");
const QString ScoreTotalRow = QStringLiteral(R"html(  <tr align="center">    <td>%s</td>    <td>%d</td>    <td>%d</td>    <td>%d</td>    <td>%d</td>    <td>%s</td>  </tr>)html");
const QString ScoreEnd = QStringLiteral("  </table></center>");
// Shown in the rate column when no rate can be worked out.
const QString NoRate = QStringLiteral("--");

// Ends each entry of a result list, e.g. "Reading:10:7|Cloze:5:5|".
const QChar EntryEnd = QLatin1Char('|');
const QString FieldSeparator = QStringLiteral(":");

// Longest piece of page text that goes into one log entry.
constexpr qsizetype LoggedTextLimit = 120;

// The entries of a page result, in order, up to the first empty one.
QStringList resultEntries(const QString &list)
{
    // Splitting "a|b||c" gives a and b. The trailing "|" of a list leaves an empty last piece,
    // which the break drops.
    QStringList entries;
    for (const QString &entry : list.split(EntryEnd)) {
        if (entry.isEmpty())
            break;
        entries << entry;
    }
    return entries;
}

// Page text as it may appear in the log: bounded, one line, control characters shown as "?".
QString loggable(const QString &text)
{
    // A 300-character text shows its first 120 characters followed by "...(300 characters)".
    QString shown = text.left(LoggedTextLimit);
    for (QChar &c : shown) {
        // Control characters and DEL become "?", so a newline in page text cannot split a log
        // line.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    }
    if (text.size() > LoggedTextLimit)
        shown += QStringLiteral("...(%1 characters)").arg(text.size());
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

bool readInteger(const QString &text, qint64 &value)
{
    // IsPlainInteger has already checked the range, so toLongLong cannot fail here.
    if (!IsPlainInteger(text))
        return false;
    value = text.toLongLong();
    return true;
}

// right / count as a percentage, rounded half away from zero to two decimals.
QString rateText(bool valid, qint64 right, qint64 count)
{
    // A count of 0 or less has no rate, for entries and for the total alike.
    if (!valid || count <= 0)
        return NoRate;
    // 1e14 × 20000 plus a count below 1e14 stays near 2e18, well under the 64-bit limit of about
    // 9.2e18.
    constexpr qint64 ExactLimit = 100'000'000'000'000; // keeps right * 20000 + count within 64 bits
    qint64 hundredths;
    if (right > -ExactLimit && right < ExactLimit && count < ExactLimit) {
        // right 2, count 3: twice = 40000, then (40000 + 3) / 6 = 6667, shown as "66.67%". Adding
        // count before halving the quotient rounds the half up.
        const qint64 twice = (right < 0 ? -right : right) * 20000;
        hundredths = (twice + count) / (2 * count);
        // The magnitude is rounded and the sign put back afterwards, so a half rounds away from
        // zero.
        if (right < 0)
            hundredths = -hundredths;
    } else {
        // Values too large for the exact integer path are divided in long double instead.
        const long double exact = static_cast<long double>(right) * 10000.0L / static_cast<long double>(count);
        // Hundredths beyond 64 bits have no figure to show.
        if (!(std::fabs(exact) < 9.0e18L))
            return NoRate;
        // llround also rounds a half away from zero.
        hundredths = std::llround(exact);
    }
    const qint64 magnitude = hundredths < 0 ? -hundredths : hundredths;
    // 500 hundredths gives "05" and "00", so "05.00%". 10000 gives "100.00%".
    return (hundredths < 0 ? QStringLiteral("-") : QString())
           + QString::number(magnitude / 100).rightJustified(2, QLatin1Char('0')) + QLatin1Char('.')
           + QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0')) + QLatin1Char('%');
}

} // namespace

bool IsPlainInteger(const QString &text)
{
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    // An empty text and a lone "-" both fail here.
    if (text.size() == start)
        return false;
    for (qsizetype i = start; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
    }
    bool fits = false;
    // All-digit text past the 64-bit range, e.g. "9223372036854775808", fails through the ok flag.
    text.toLongLong(&fits);
    return fits;
}

bool IsIdList(const QString &text)
{
    // split keeps empty pieces, so "", "1," and "1,,2" fail.
    const QStringList ids = text.split(QLatin1Char(','));
    for (const QString &id : ids) {
        if (!IsPlainInteger(id))
            return false;
    }
    return true;
}

QString BuildScoreTable(const QString &markResult)
{
    QString html = ScoreHead;
    qint64 totalCount = 0;
    qint64 totalRight = 0;
    for (const QString &entry : resultEntries(markResult)) {
        // The name, count and right are the fields GetSubStr returns at positions 1, 2 and 3 of
        // the ":"-separated entry.
        const QString name = GetSubStr(entry, 1, FieldSeparator);
        const QString count = GetSubStr(entry, 2, FieldSeparator);
        const QString right = GetSubStr(entry, 3, FieldSeparator);
        qint64 countValue = 0;
        qint64 rightValue = 0;
        qint64 countSum = 0;
        qint64 rightSum = 0;
        // An entry that would carry a total past 64 bits counts like one that is not a number.
        const bool valid = readInteger(count, countValue) && readInteger(right, rightValue)
                           && !qAddOverflow(totalCount, countValue, &countSum)
                           && !qAddOverflow(totalRight, rightValue, &rightSum);
        // An invalid entry still gets its row with its texts as written, but shows the rate "--"
        // and adds nothing to the totals.
        if (valid) {
            totalCount = countSum;
            totalRight = rightSum;
        }
        // The score columns repeat count and right.
        html += Markup::FillTemplate(ScoreRow, {name, count, right, count, right, rateText(valid, rightValue, countValue)});
    }
    // The total rate always counts as valid, so only a total count of 0 turns it into "--".
    html += Markup::FillTemplate(ScoreTotalRow,
                                 {QStringLiteral("合计"), QString::number(totalCount), QString::number(totalRight),
                                  QString::number(totalCount), QString::number(totalRight),
                                  rateText(true, totalRight, totalCount)});
    html += ScoreEnd;
    return html;
}

namespace {

// The outcome an entry stands for; none when it changes nothing or is refused
// (a refusal is logged).
std::optional<Bank::HistoryUpdate> historyUpdate(const QString &subCategory, const QString &ids, bool right)
{
    // Validity is checked before the no-op cases, so malformed text is logged even where it would
    // change nothing.
    if (!IsPlainInteger(subCategory) || !IsIdList(ids)) {
        TryWriteLog(QStringLiteral("History update (%1) refused: sub-category %2, ids %3 - both must be integers")
                        .arg(right ? QStringLiteral("right") : QStringLiteral("wrong"), loggable(subCategory),
                             loggable(ids)));
        return std::nullopt;
    }
    // The test compares text, so only exactly "0" or "-1" count as a no-op.
    if (subCategory == QLatin1String("0") || ids == QLatin1String("-1"))
        return std::nullopt;
    Bank::HistoryUpdate update;
    update.subCategory = subCategory.toLongLong();
    for (const QString &id : ids.split(QLatin1Char(',')))
        update.ids << id.toLongLong();
    update.right = right;
    return update;
}

} // namespace

// The marking's counter updates, entry by entry; refused entries are logged.
static QList<Bank::HistoryUpdate> markingUpdates(const QString &rightList, const QString &wrongList)
{
    const QStringList rightEntries = resultEntries(rightList);
    // Only the right list stops at an empty entry. Wrong entries are read by the right list's
    // index, and a missing one becomes an empty string that fails the separator check and is
    // logged.
    const QStringList wrongEntries = wrongList.split(EntryEnd);
    QList<Bank::HistoryUpdate> updates;
    for (qsizetype i = 0; i < rightEntries.size(); ++i) {
        const QString wrongEntry = wrongEntries.value(i);
        // Per index, the right entry is handled before the wrong one.
        for (const auto &[entry, right] : {std::pair{rightEntries.at(i), true}, std::pair{wrongEntry, false}}) {
            // "3:1,2" passes this check, while "3:1:2" and "3" are refused.
            if (entry.count(FieldSeparator) != 1) {
                TryWriteLog(QStringLiteral("Marking entry %1 of the %2 list refused: %3 is not \"sub-category:ids\"")
                                .arg(i + 1)
                                .arg(right ? QStringLiteral("right") : QStringLiteral("wrong"), loggable(entry)));
                continue;
            }
            if (auto update = historyUpdate(GetSubStr(entry, 1, FieldSeparator), GetSubStr(entry, 2, FieldSeparator), right))
                updates << std::move(*update);
        }
    }
    return updates;
}

bool SaveMarkResult(TdmMain &dm, const QString &rightList, const QString &wrongList,
                    const Learner::MarkingRecord &answers, const std::function<void(TSQLiteDatabase &)> &alongside)
{
    const QList<Bank::HistoryUpdate> updates = markingUpdates(rightList, wrongList);
    // When there is nothing to write, the result is true without opening a transaction.
    if (updates.isEmpty() && answers.events.isEmpty() && !alongside)
        return true;
    // The whole marking is kept in both files, or none of it in either.
    return dm.RunInTransaction([&](TSQLiteDatabase &db) {
        // The writes run in a fixed order: history counters, then the answers on record, then the
        // caller's extra writes.
        Bank::ApplyMarking(db, updates);
        Learner::RecordMarking(db, answers);
        if (alongside)
            alongside(db);
    });
}

void UpdateHistoryRows(TdmMain &dm, const QString &subCategory, const QString &ids, bool right)
{
    if (auto update = historyUpdate(subCategory, ids, right))
        Bank::SaveMarking(dm, {*update});
}

void AddHistoryRows(TdmMain &dm, const QString &subCategory)
{
    AddHistoryRows(dm, QStringList{subCategory});
}

void AddHistoryRows(TdmMain &dm, const QStringList &subCategories)
{
    // Duplicates keep only their first position: "5", "5", "x" seeds only 5 and logs "x".
    QList<qint64> seeded;
    for (const QString &subCategory : subCategories) {
        if (!IsPlainInteger(subCategory)) {
            TryWriteLog(QStringLiteral("History rows not added: sub-category %1 is not an integer").arg(loggable(subCategory)));
            continue;
        }
        const qint64 sub = subCategory.toLongLong();
        if (!seeded.contains(sub))
            seeded << sub;
    }
    // Called even when no sub-category passed the checks.
    Bank::SeedHistoryRows(dm, seeded);
}

} // namespace History
