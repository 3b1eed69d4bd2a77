/*
 * Turns the learner's progress into export texts and back, and merges an imported record into the
 * open database. Collect reads the bank's counters, plans and exam date and the learner file's
 * markings with their answers into a Progress. ToJson and ToCsv serialise that Progress. FromJson
 * rebuilds one from a file and stops at the first malformed value through Reader. Merge writes it
 * back, counting only what changed; it runs inside the caller's transaction and fills a
 * MergeReport that ReportText turns into the learner's message.
 */
#include "core/learner/ProgressTransfer.h"

#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"
#include "core/bank/learner/AnswerStatements.h"
#include "core/bank/learner/ProgressStatements.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace Learner::Transfer {

namespace {

// Limits of a readable file: far above any real learner's, low enough that a
// hostile file cannot make the import hold absurd texts.
constexpr qsizetype TextLimit = 1000;
// The largest integer a JSON double holds exactly; integers read from a file must stay within this
// bound in magnitude, so the cast to qint64 loses nothing.
constexpr double LargestExactInteger = 9007199254740991.0; // 2^53 - 1

bool hasTable(TSQLiteDatabase &db, const QString &table)
{
    return Bank::BankHasTable(db, table);
}

// Builds one marking's JSON object. Ids go out as doubles, the form in which QJsonValue keeps
// numbers, and the time is written in UTC with milliseconds so FromJson can parse it back with the
// same format.
QJsonObject markingObject(const MarkingRecord &m)
{
    QJsonArray answers;
    for (const AnswerEvent &e : m.events) {
        answers.append(QJsonObject{{QStringLiteral("question"), double(e.questionId)},
                                   {QStringLiteral("subCategory"), double(e.subCategory)},
                                   {QStringLiteral("outcome"), OutcomeName(e.outcome)},
                                   {QStringLiteral("answer"), e.answer}});
    }
    return QJsonObject{{QStringLiteral("uid"), m.uid},
                       {QStringLiteral("markedAtUtc"), m.markedAt.toUTC().toString(Qt::ISODateWithMs)},
                       {QStringLiteral("studyDay"), m.studyDay.toString(Qt::ISODate)},
                       {QStringLiteral("module"), m.module},
                       {QStringLiteral("item"), m.item},
                       {QStringLiteral("answers"), answers}};
}

// Reading: each accessor names the place of a fault.
class Reader
{
public:
    // Every read fault ends here. The thrown message joins the place, such as
    // markings[3].answers[0].outcome, with the fault, and the Progress being built is lost with
    // the exception.
    [[noreturn]] static void fail(const QString &where, const QString &what)
    {
        throw VellumError(QStringLiteral("进度文件无法导入：%1 %2").arg(where, what));
    }

    static QJsonObject object(const QJsonValue &v, const QString &where)
    {
        if (!v.isObject())
            fail(where, QStringLiteral("应为对象"));
        return v.toObject();
    }
    static QJsonArray array(const QJsonObject &o, const QString &key, const QString &where)
    {
        const QJsonValue v = o.value(key);
        if (!v.isArray())
            fail(where + u'.' + key, QStringLiteral("应为数组"));
        return v.toArray();
    }
    // Accepts only a JSON number with no fraction between min and 2^53 - 1. A missing key gives an
    // undefined value, which fails the isDouble test. For example 3.0 passes, 3.5 fails, and -1
    // fails when min is 0.
    static qint64 integer(const QJsonObject &o, const QString &key, const QString &where, qint64 min = -LargestExactInteger)
    {
        const QJsonValue v = o.value(key);
        const double d = v.toDouble();
        if (!v.isDouble() || std::floor(d) != d || d < double(min) || d > LargestExactInteger)
            fail(where + u'.' + key, QStringLiteral("应为整数"));
        return static_cast<qint64>(d);
    }
    // Fails on a non-string, on more than TextLimit characters, or on an empty string when
    // mayBeEmpty is false; a missing key fails like a non-string.
    static QString text(const QJsonObject &o, const QString &key, const QString &where, bool mayBeEmpty = true)
    {
        const QJsonValue v = o.value(key);
        if (!v.isString() || v.toString().size() > TextLimit || (!mayBeEmpty && v.toString().isEmpty()))
            fail(where + u'.' + key, QStringLiteral("应为文本（不超过 %1 个字符）").arg(TextLimit));
        return v.toString();
    }
};

// Guards and quotes one CSV cell. A leading =, +, -, @, tab or carriage return gets an apostrophe
// first. A cell holding a comma, quote, line break or apostrophe is then wrapped in quotes, with
// inner quotes doubled. For example =SUM(A1) becomes '=SUM(A1) and is then quoted, while plain
// text passes unchanged.
QString csvCell(QString text)
{
    // A cell starting like a formula would be run by a spreadsheet.
    if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.at(0)))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\''))) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

} // namespace

qint64 Progress::eventCount() const
{
    qint64 n = 0;
    for (const MarkingRecord &m : markings)
        n += m.events.size();
    return n;
}

bool MergeReport::changedAnything() const
{
    // An import that only found events or counters without a question counts as no change.
    return newMarkings || newEvents || countersChanged || plansMarked || examDateChanged;
}

// Each part of the bank is read only when its table exists, so a bank without that table leaves
// the field at its default. Markings are indexed by uid first so each answer row can be placed in
// its marking; an answer whose marking uid is not among the markings is dropped.
Progress Collect(TSQLiteDatabase &db)
{
    Progress p;
    if (hasTable(db, QStringLiteral("ParamConfig")))
        p.examDate = Bank::ReadExamDateValue(db);
    if (hasTable(db, QStringLiteral("studyplan")))
        p.planDone = Bank::ReadPlansDone(db);
    if (hasTable(db, QStringLiteral("MedicalOPHistory"))) {
        for (const Bank::CounterRow &c : Bank::ReadPractisedCounters(db))
            p.counters << Counter{c.questionId, c.subCategory, c.right, c.wrong, c.last};
    }
    QHash<QString, qsizetype> index;
    for (const Bank::MarkingRow &row : Bank::ReadMarkings(db)) {
        MarkingRecord m;
        m.uid = row.uid;
        m.markedAt = QDateTime::fromString(row.markedAtUtc, Qt::ISODateWithMs);
        m.studyDay = QDate::fromString(row.studyDay, Qt::ISODate);
        m.module = row.module;
        m.item = row.item;
        // If two rows share a uid, the later index replaces the earlier one, and the earlier
        // marking receives no answers.
        index.insert(m.uid, p.markings.size());
        p.markings << m;
    }
    for (const Bank::AnswerRow &row : Bank::ReadAnswers(db)) {
        const auto at = index.constFind(row.markingUid);
        if (at == index.constEnd())
            continue;
        // Outcome code 1 is right, 2 is wrong, and any other value is read as unanswered.
        p.markings[*at].events << AnswerEvent{row.questionId, row.subCategory,
                                              row.outcome == 1 ? Outcome::Right : row.outcome == 2 ? Outcome::Wrong : Outcome::Unanswered,
                                              row.answer};
    }
    return p;
}

// Writes the fields in a fixed order, each on its own line, with the markings array last.
QByteArray ToJson(const Progress &progress, const QDateTime &exportedAt)
{
    QJsonArray plans;
    for (qint64 id : progress.planDone)
        plans.append(double(id));
    QJsonArray counters;
    for (const Counter &c : progress.counters)
        counters.append(QJsonObject{{QStringLiteral("question"), double(c.questionId)},
                                    {QStringLiteral("subCategory"), double(c.subCategory)},
                                    {QStringLiteral("right"), double(c.right)},
                                    {QStringLiteral("wrong"), double(c.wrong)},
                                    {QStringLiteral("last"), double(c.last)}});
    // The markings are written one by one: a large record never becomes one
    // document in memory twice.
    QByteArray out = "{\n";
    // Writes one field and its comma. An array is serialised directly. Any other value is wrapped
    // in a one-element array, since QJsonDocument only holds objects and arrays, then serialised
    // compactly and stripped of its brackets: the string x becomes ["x"] and then "x".
    auto field = [&out](const char *name, const QJsonValue &value) {
        out += QByteArray("  \"") + name + "\": ";
        if (value.isArray())
            out += QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
        else
            out += QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
        out += ",\n";
    };
    field("format", Format);
    field("version", FormatVersion);
    field("exportedAtUtc", exportedAt.toUTC().toString(Qt::ISODateWithMs));
    field("examDate", progress.examDate);
    field("planDone", plans);
    field("counters", counters);
    // The markings close the object without a trailing comma, which is why they are written here
    // and not through field.
    out += "  \"markings\": [";
    for (qsizetype i = 0; i < progress.markings.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        out += QJsonDocument(markingObject(progress.markings.at(i))).toJson(QJsonDocument::Compact);
    }
    out += "\n  ]\n}\n";
    return out;
}

// Each answer becomes one CRLF line that repeats its marking's columns, so a marking without
// answers gives no line. The text starts with a byte order mark and is encoded as UTF-8. The ISO
// times and numbers skip csvCell, since they hold no comma or quote and do not start with a
// formula sign.
QByteArray ToCsv(const Progress &progress)
{
    QString out = QStringLiteral("\uFEFFmarking,answered_at_utc,study_day,module,item,question,sub_category,outcome,answer\r\n");
    for (const MarkingRecord &m : progress.markings) {
        const QString head = csvCell(m.uid) + u',' + m.markedAt.toUTC().toString(Qt::ISODateWithMs) + u','
                             + m.studyDay.toString(Qt::ISODate) + u',' + csvCell(m.module) + u',' + csvCell(m.item) + u',';
        for (const AnswerEvent &e : m.events)
            out += head + QString::number(e.questionId) + u',' + QString::number(e.subCategory) + u','
                   + OutcomeName(e.outcome) + u',' + csvCell(e.answer) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

// Reads the document top-down and throws at the first fault, so a Progress is returned only when
// the whole file has been read.
Progress FromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        Reader::fail(QStringLiteral("第 %1 个字节处").arg(error.offset), QStringLiteral("不是有效的 JSON（%1）").arg(error.errorString()));
    if (!doc.isObject())
        Reader::fail(QStringLiteral("文件"), QStringLiteral("应为对象"));
    const QJsonObject root = doc.object();
    // A missing or non-string format reads as empty text and fails this check just like a wrong
    // name.
    if (root.value(QStringLiteral("format")).toString() != Format)
        Reader::fail(QStringLiteral("format"), QStringLiteral("应为 \"%1\"：这不是学习进度文件").arg(Format));
    // The version must be a whole number of at least 1; anything newer than FormatVersion is
    // refused rather than partly read.
    const qint64 version = Reader::integer(root, QStringLiteral("version"), QString(), 1);
    if (version > FormatVersion)
        Reader::fail(QStringLiteral("version"), QStringLiteral("为 %1：文件来自更新版本的程序").arg(version));

    Progress p;
    // examDate must be present as text but may be empty, which Merge takes as no date to write.
    p.examDate = Reader::text(root, QStringLiteral("examDate"), QString());
    const QJsonArray plans = Reader::array(root, QStringLiteral("planDone"), QString());
    for (qsizetype i = 0; i < plans.size(); ++i) {
        const QJsonValue v = plans.at(i);
        // Plan ids may be negative; only whole numbers of magnitude up to 2^53 - 1 pass.
        if (!v.isDouble() || std::floor(v.toDouble()) != v.toDouble() || std::fabs(v.toDouble()) > LargestExactInteger)
            Reader::fail(QStringLiteral("planDone[%1]").arg(i), QStringLiteral("应为整数"));
        p.planDone << static_cast<qint64>(v.toDouble());
    }
    const QJsonArray counters = Reader::array(root, QStringLiteral("counters"), QString());
    for (qsizetype i = 0; i < counters.size(); ++i) {
        const QString where = QStringLiteral("counters[%1]").arg(i);
        const QJsonObject c = Reader::object(counters.at(i), where);
        Counter counter{Reader::integer(c, QStringLiteral("question"), where), Reader::integer(c, QStringLiteral("subCategory"), where),
                        Reader::integer(c, QStringLiteral("right"), where, 0), Reader::integer(c, QStringLiteral("wrong"), where, 0),
                        Reader::integer(c, QStringLiteral("last"), where, 0)};
        // right, wrong and last are read with a minimum of 0, so with this check last can only be
        // 0, 1 or 2.
        if (counter.last > 2)
            Reader::fail(where + QStringLiteral(".last"), QStringLiteral("应为 0、1 或 2"));
        p.counters << counter;
    }
    const QJsonArray markings = Reader::array(root, QStringLiteral("markings"), QString());
    for (qsizetype i = 0; i < markings.size(); ++i) {
        const QString where = QStringLiteral("markings[%1]").arg(i);
        const QJsonObject o = Reader::object(markings.at(i), where);
        MarkingRecord m;
        // The uid is the only text that must not be empty, since Merge looks markings up by it.
        m.uid = Reader::text(o, QStringLiteral("uid"), where, false);
        // The time and the day must parse in the same ISO formats that markingObject writes; any
        // other text gives an invalid value and a fault.
        m.markedAt = QDateTime::fromString(Reader::text(o, QStringLiteral("markedAtUtc"), where), Qt::ISODateWithMs);
        if (!m.markedAt.isValid())
            Reader::fail(where + QStringLiteral(".markedAtUtc"), QStringLiteral("应为时间（ISO 8601）"));
        m.studyDay = QDate::fromString(Reader::text(o, QStringLiteral("studyDay"), where), Qt::ISODate);
        if (!m.studyDay.isValid())
            Reader::fail(where + QStringLiteral(".studyDay"), QStringLiteral("应为日期（YYYY-MM-DD）"));
        m.module = Reader::text(o, QStringLiteral("module"), where);
        m.item = Reader::text(o, QStringLiteral("item"), where);
        const QJsonArray answers = Reader::array(o, QStringLiteral("answers"), where);
        for (qsizetype j = 0; j < answers.size(); ++j) {
            const QString at = where + QStringLiteral(".answers[%1]").arg(j);
            const QJsonObject a = Reader::object(answers.at(j), at);
            AnswerEvent e;
            e.questionId = Reader::integer(a, QStringLiteral("question"), at);
            e.subCategory = Reader::integer(a, QStringLiteral("subCategory"), at);
            if (!OutcomeFromName(Reader::text(a, QStringLiteral("outcome"), at), &e.outcome))
                Reader::fail(at + QStringLiteral(".outcome"), QStringLiteral("应为 right、wrong 或 unanswered"));
            e.answer = Reader::text(a, QStringLiteral("answer"), at);
            m.events << e;
        }
        p.markings << m;
    }
    return p;
}

// Markings are merged first, then counters, plans and the exam date, and each step touches only
// tables that exist. Questions are looked up only when MedicalInfo exists; without that table
// every event and counter counts as without a question.
MergeReport Merge(TSQLiteDatabase &db, const Progress &progress)
{
    MergeReport report;
    const bool hasQuestions = hasTable(db, QStringLiteral("MedicalInfo"));
    auto questionExists = [&](qint64 id, qint64 sub, bool anySub) {
        if (!hasQuestions)
            return false;
        return anySub ? Bank::BankHoldsQuestion(db, id) : Bank::BankHoldsQuestionInSet(db, id, sub);
    };

    // Caches, per question id, whether the bank holds that question in any set, so each id is
    // looked up once however many answers name it.
    QHash<qint64, bool> known;
    for (const MarkingRecord &m : progress.markings) {
        // Read before RecordMarking, so a marking counts as new only if it was absent before and
        // brings at least one answer.
        const bool onRecord = Bank::MarkingOnRecord(db, m.uid);
        // Counted by marking rather than by the connection's changes, which include
        // the running totals the learner file's trigger keeps.
        const qint64 before = Bank::EventsOfMarking(db, m.uid);
        // What is already on record (by marking and question) is left as it is.
        RecordMarking(db, m);
        if (!onRecord && !m.events.isEmpty())
            ++report.newMarkings;
        report.newEvents += Bank::EventsOfMarking(db, m.uid) - before;
        for (const AnswerEvent &e : m.events) {
            auto it = known.constFind(e.questionId);
            if (it == known.constEnd())
                it = known.insert(e.questionId, questionExists(e.questionId, e.subCategory, true));
            if (!*it)
                ++report.eventsWithoutQuestion;
        }
    }

    if (hasTable(db, QStringLiteral("MedicalOPHistory"))) {
        for (const Counter &c : progress.counters) {
            // A counter needs its exact question and sub-category in the bank, unlike an answer
            // event, which only needs the question id.
            if (!questionExists(c.questionId, c.subCategory, false)) {
                ++report.countersWithoutQuestion;
                continue;
            }
            const std::optional<Bank::CounterRow> row = Bank::ReadCounter(db, c.questionId, c.subCategory);
            if (!row) {
                Bank::InsertCounter(db, Bank::CounterRow{c.questionId, c.subCategory, c.right, c.wrong, c.last});
                ++report.countersChanged;
                continue;
            }
            // Each count takes the larger side. last follows the file only when the file's right
            // plus wrong is strictly greater than the bank's; a tie keeps the bank's. For example,
            // bank 3 right, 1 wrong, last 1 and file 2, 4, last 2 give 3, 4 and last 2, since 6 >
            // 4.
            const qint64 yd = row->right, cd = row->wrong, last = row->last;
            const qint64 newYd = std::max(yd, c.right), newCd = std::max(cd, c.wrong);
            const qint64 newLast = c.right + c.wrong > yd + cd ? c.last : last;
            // Nothing is written or counted when the merge leaves the row as it was, so a second
            // import of the same file reports no counter change.
            if (newYd == yd && newCd == cd && newLast == last)
                continue;
            Bank::UpdateCounter(db, Bank::CounterRow{c.questionId, c.subCategory, newYd, newCd, newLast});
            ++report.countersChanged;
        }
    } else {
        // Without the counter table no counter can be kept, so every counter is reported as left
        // out.
        report.countersWithoutQuestion += progress.counters.size();
    }
    if (hasTable(db, QStringLiteral("studyplan"))) {
        for (qint64 id : progress.planDone)
            report.plansMarked += Bank::MarkPlanDone(db, id);
    }
    // An empty exported date never clears the bank's date.
    if (!progress.examDate.isEmpty() && hasTable(db, QStringLiteral("ParamConfig")))
        report.examDateChanged = Bank::WriteExamDateValue(db, progress.examDate);
    return report;
}

// When nothing changed, the sentence of counts is replaced, but the notes on records without a
// question are appended in either case.
QString ReportText(const MergeReport &r)
{
    QString text = QStringLiteral("导入完成：新增练习 %1 次、答题记录 %2 条，更新练习计数 %3 题，新标记完成的学习计划 %4 项%5。")
                       .arg(r.newMarkings).arg(r.newEvents).arg(r.countersChanged).arg(r.plansMarked)
                       .arg(r.examDateChanged ? QStringLiteral("，考试日期已更新") : QString());
    if (!r.changedAnything())
        text = QStringLiteral("导入完成：文件中的学习进度都已在本机，没有任何改变。");
    if (r.eventsWithoutQuestion > 0)
        text += QStringLiteral("\n文件中有 %1 条答题记录的试题不在当前题库中，这些记录仍然保留。").arg(r.eventsWithoutQuestion);
    if (r.countersWithoutQuestion > 0)
        text += QStringLiteral("\n%1 题的练习计数因试题不在当前题库中而没有导入。").arg(r.countersWithoutQuestion);
    return text;
}

// Replaces a json suffix in any letter case and otherwise appends one, in the same directory.
// progress.json and progress.JSON give progress.csv, a.b.json gives a.b.csv, and notes.txt gives
// notes.txt.csv.
QString CsvPathFor(const QString &jsonPath)
{
    const QFileInfo info(jsonPath);
    const QString base = info.suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0 ? info.completeBaseName() : info.fileName();
    return info.dir().filePath(base + QStringLiteral(".csv"));
}

} // namespace Learner::Transfer
