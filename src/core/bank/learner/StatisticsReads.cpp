/*
 * Backs the statistics page with reads over the bank joined to the attached learner file. Query
 * texts are built once as constants. Each read runs one query through dm.OpenSQL inside
 * ReportedRead and maps columns by position into the header's structs, returning nothing when
 * OpenSQL yields no rows object. Writes go through dm.Write, and dates travel as ISO text.
 */
#include "core/bank/learner/StatisticsReads.h"

#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"
#include "core/bank/ReportedRead.h"

namespace Bank::Statistics {

namespace {

// A study day as the learner file writes it; an invalid date reads from the start.
QString DayText(const QDate &day)
{
    // An invalid date becomes an empty string. Since any text compares greater than or equal to
    // '', a filter of StudyDay >= '' keeps every day.
    return day.isValid() ? day.toString(Qt::ISODate) : QString();
}

// Days whose Answered is 0 are left out.
const QString DayTotalsQuery = QStringLiteral(
    "select StudyDay, Answered, Correct from learner.StudyDayTally where Answered > 0 order by StudyDay");

// The totals of the range by set first (a few rows a day, or the kept totals of
// every set when the range holds everything on record), then joined to the
// bank's sets, items, groups and modules.
const QString PracticeQuery = QStringLiteral(
    "select i.CategoryID, i.pid, i.DisplayText, coalesce(m.OrderIndex, ''), d.CategoryTypeID, "
    "coalesce(t.CategoryTypeText, ''), sum(a.Answered), sum(a.Correct) "
    "from %1 a "
    "join main.CategoryDetail d on d.SubCategory = a.SubCategory "
    "join main.CategoryInfo i on i.CategoryID = d.CategoryID "
    "left join main.CategoryInfo g on g.CategoryID = i.pid "
    "left join main.CategoryInfo m on m.CategoryID = g.pid "
    "left join main.CategoryType t on t.CategoryTypeID = d.CategoryTypeID "
    "where a.Answered > 0 "
    "group by i.CategoryID, d.CategoryTypeID");
// The derived table must expose SubCategory, Answered and Correct, the columns PracticeQuery reads
// as a.*. Here they are summed per set from the given day on.
const QString PracticeOfRangeQuery = PracticeQuery.arg(QStringLiteral(
    "(select SubCategory, sum(Answered) as Answered, sum(Correct) as Correct from learner.DayTally "
    "where StudyDay >= ? group by SubCategory)"));
// The all-time variant reads the kept per-set totals directly and needs no bound day. Inner joins
// drop sets the bank no longer holds.
const QString PracticeOfAllQuery = PracticeQuery.arg(QStringLiteral("learner.SetTally"));

// SQLite of this version has no exponent function: the forgetting factor is a
// step by days since the last answer.
const QString RecallQuery = QStringLiteral(
    "select i.CategoryID, i.pid, i.DisplayText, "
    "(select count(*) from main.CategoryDetail d join main.MedicalInfo q on q.SubCategory = d.SubCategory "
    " where d.CategoryID = i.CategoryID), "
    "(select coalesce(sum((t.Correct + 1.0) / (t.Answered + 2.0) "
    "   * case when julianday(?1) - julianday(t.LastDay) <= 7 then 1.0 "
    "          when julianday(?1) - julianday(t.LastDay) <= 30 then 0.75 "
    "          when julianday(?1) - julianday(t.LastDay) <= 90 then 0.5 else 0.25 end "
    "   * case when t.LastCorrect = 1 then 1.0 else 0.5 end), 0) "
    " from main.CategoryDetail d join learner.QuestionTally t on t.SubCategory = d.SubCategory "
    " where d.CategoryID = i.CategoryID and t.Answered > 0) "
    "from main.CategoryInfo m join main.CategoryInfo g on g.pid = m.CategoryID join main.CategoryInfo i on i.pid = g.CategoryID "
    "where m.pid = 0 and m.OrderIndex = ?2 order by g.CategoryID, i.CategoryID");

// The subquery gives 0 for a marking with no events rather than dropping the marking.
const QString MarkingTimesQuery = QStringLiteral(
    "select m.StudyDay, m.MarkedAtUtc, (select count(*) from learner.AnswerEvent e where e.MarkingUid = m.Uid) "
    "from learner.Marking m where m.StudyDay >= ? order by m.MarkedAtUtc");

// The comparison Outcome = 1 yields 1 or 0, so its sum counts the right answers. Markings without
// events drop out. Events whose set is gone stay, grouped under type 0 with empty text.
const QString SectionScoresQuery = QStringLiteral(
    "select m.Uid, m.MarkedAtUtc, m.Item, coalesce(d.CategoryTypeID, 0), coalesce(t.CategoryTypeText, ''), "
    "coalesce(t.OrderIndex, 0), count(*), sum(e.Outcome = 1) "
    "from learner.Marking m join learner.AnswerEvent e on e.MarkingUid = m.Uid "
    "left join main.CategoryDetail d on d.SubCategory = e.SubCategory "
    "left join main.CategoryType t on t.CategoryTypeID = d.CategoryTypeID "
    "where m.Module = ? and m.StudyDay >= ? "
    "group by m.Uid, d.CategoryTypeID order by m.MarkedAtUtc, m.Uid, coalesce(t.OrderIndex, 0)");

const QString ForecastQuery = QStringLiteral(
    "select StudyDay, ExamDay, Score, SeenShare from learner.ForecastDay where StudyDay >= ? order by StudyDay");
const QString ForecastWrite = QStringLiteral(
    "insert or replace into learner.ForecastDay (StudyDay, ExamDay, Score, SeenShare) values (?, ?, ?, ?)");

const QString PassLineKey = QStringLiteral("PassLine");
const QString SettingQuery = QStringLiteral("select Value from learner.Setting where Key = ?");
const QString SettingWrite = QStringLiteral("insert or replace into learner.Setting (Key, Value) values (?, ?)");
const QString SettingDelete = QStringLiteral("delete from learner.Setting where Key = ?");

QDateTime UtcTime(const QVariant &value)
{
    // Text that fails to parse stays an invalid QDateTime.
    QDateTime t = QDateTime::fromString(value.toString(), Qt::ISODate);
    // Setting the spec reinterprets the stored clock time as UTC instead of converting it.
    t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

std::optional<QList<DayTotal>> DayTotals(TdmMain &dm)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<DayTotal>> {
        // DayTotalsQuery takes no parameters, so no values are bound.
        const auto rows = dm.OpenSQL(DayTotalsQuery);
        if (!rows)
            return std::nullopt;
        QList<DayTotal> days;
        for (; !rows->eof(); rows->next())
            days << DayTotal{QDate::fromString(rows->value(0).toString(), Qt::ISODate), rows->value(1).toLongLong(),
                             rows->value(2).toLongLong()};
        return days;
    });
}

std::optional<QList<PracticeRow>> PracticeByItemAndType(TdmMain &dm, const QDate &from)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<PracticeRow>> {
        // A valid day binds one parameter into the range query. An invalid one uses the all-time
        // SetTally query with nothing bound.
        const auto rows = from.isValid() ? dm.OpenSQL(PracticeOfRangeQuery, {DayText(from)}) : dm.OpenSQL(PracticeOfAllQuery);
        if (!rows)
            return std::nullopt;
        QList<PracticeRow> practice;
        for (; !rows->eof(); rows->next()) {
            PracticeRow r;
            r.itemId = rows->value(0).toLongLong();
            r.groupId = rows->value(1).toLongLong();
            r.item = rows->value(2).toString();
            r.moduleKey = rows->value(3).toString();
            r.typeId = rows->value(4).toLongLong();
            r.type = rows->value(5).toString();
            r.answered = rows->value(6).toLongLong();
            r.right = rows->value(7).toLongLong();
            practice << r;
        }
        return practice;
    });
}

std::optional<QList<ItemRecall>> ItemRecalls(TdmMain &dm, const QString &moduleKey, const QDate &today)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<ItemRecall>> {
        // ?1 is today and ?2 is the module's OrderIndex among top-level rows; items are two levels
        // below the module. Example: 3 answers, 2 right, last answered 10 days ago, last answer
        // wrong gives (2+1)/(3+2) = 0.6, times 0.75, times 0.5 = 0.225. An invalid today makes
        // julianday null, so the factor falls through to 0.25.
        const auto rows = dm.OpenSQL(RecallQuery, {DayText(today), moduleKey});
        if (!rows)
            return std::nullopt;
        QList<ItemRecall> items;
        for (; !rows->eof(); rows->next())
            items << ItemRecall{rows->value(0).toLongLong(), rows->value(1).toLongLong(), rows->value(2).toString(),
                                rows->value(3).toLongLong(), rows->value(4).toDouble()};
        return items;
    });
}

std::optional<QList<MarkingTime>> MarkingTimes(TdmMain &dm, const QDate &from)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<MarkingTime>> {
        // An invalid from binds '' and so lists every marking.
        const auto rows = dm.OpenSQL(MarkingTimesQuery, {DayText(from)});
        if (!rows)
            return std::nullopt;
        QList<MarkingTime> markings;
        for (; !rows->eof(); rows->next())
            markings << MarkingTime{QDate::fromString(rows->value(0).toString(), Qt::ISODate), UtcTime(rows->value(1)),
                                    rows->value(2).toLongLong()};
        return markings;
    });
}

std::optional<QList<SectionScore>> SectionScores(TdmMain &dm, const QString &module, const QDate &from)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<SectionScore>> {
        // The module binds first as ?, then the day, following the placeholder order in the query.
        const auto rows = dm.OpenSQL(SectionScoresQuery, {module, DayText(from)});
        if (!rows)
            return std::nullopt;
        QList<SectionScore> scores;
        for (; !rows->eof(); rows->next()) {
            SectionScore s;
            s.markingUid = rows->value(0).toString();
            s.markedAt = UtcTime(rows->value(1));
            s.paper = rows->value(2).toString();
            s.typeId = rows->value(3).toLongLong();
            s.type = rows->value(4).toString();
            s.typeOrder = rows->value(5).toInt();
            s.questions = rows->value(6).toLongLong();
            s.right = rows->value(7).toLongLong();
            scores << s;
        }
        return scores;
    });
}

std::optional<QList<ForecastPoint>> ForecastPoints(TdmMain &dm, const QDate &from)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<ForecastPoint>> {
        // Both dates are parsed back from ISO text, and a bad value gives an invalid QDate.
        const auto rows = dm.OpenSQL(ForecastQuery, {DayText(from)});
        if (!rows)
            return std::nullopt;
        QList<ForecastPoint> points;
        for (; !rows->eof(); rows->next())
            points << ForecastPoint{QDate::fromString(rows->value(0).toString(), Qt::ISODate),
                                    QDate::fromString(rows->value(1).toString(), Qt::ISODate), rows->value(2).toDouble(),
                                    rows->value(3).toDouble()};
        return points;
    });
}

bool KeepForecast(TdmMain &dm, const ForecastPoint &point)
{
    // The result is whatever dm.Write reports for the closure.
    return dm.Write([&](TSQLiteDatabase &db) {
        db.execSQL(ForecastWrite, {DayText(point.day), DayText(point.examDay), point.score, point.seenShare});
    });
}

std::optional<int> PassLine(TdmMain &dm)
{
    return ReportedRead(dm, [&]() -> std::optional<int> {
        const auto rows = dm.OpenSQL(SettingQuery, {PassLineKey});
        if (!rows)
            return std::nullopt;
        // No setting row means no pass line, which is reported as 0 rather than as a failed read.
        if (rows->eof())
            return 0;
        bool ok = false;
        const int percent = rows->value(0).toString().toInt(&ok);
        // Text that is not a number, or is outside 1..100, reads as 0. For example, "85" gives 85
        // and "150" gives 0.
        return ok && percent > 0 && percent <= 100 ? percent : 0;
    });
}

bool SetPassLine(TdmMain &dm, int percent)
{
    return dm.Write([&](TSQLiteDatabase &db) {
        // Any percent outside 1..100 deletes the setting, so PassLine then reads 0.
        if (percent > 0 && percent <= 100)
            db.execSQL(SettingWrite, {PassLineKey, QString::number(percent)});
        else
            db.execSQL(SettingDelete, {PassLineKey});
    });
}

} // namespace Bank::Statistics
