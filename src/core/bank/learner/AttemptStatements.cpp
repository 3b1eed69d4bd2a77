/*
 * Writes and reads timed exam attempts and the answers saved for them in the learner file attached
 * as learner. An attempt is inserted open (state 0), and its clock and answers are saved while it
 * runs. It is then ended, and the clock and end updates match only open rows, so an ended attempt
 * is not changed again. Times are stored as ISO 8601 UTC text with milliseconds, empty for an
 * invalid time, and are read back as UTC.
 */
#include "core/bank/learner/AttemptStatements.h"

#include "core/SQLiteDatabase.h"

namespace Bank {

namespace {

// readRow reads these columns by position, so a new column must be appended here and read at the
// matching index there.
const QString Columns = QStringLiteral(
    "AttemptID, PaperID, Paper, Mode, LimitMs, UsedMs, StartedAtUtc, DeadlineUtc, State, EndedAtUtc, MarkingUid, "
    "Pauses, SectionTimes, RightCount, QuestionCount");

QString utcText(const QDateTime &at)
{
    // An invalid time becomes an empty string, which matches the columns' '' defaults.
    return at.isValid() ? at.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime fromUtcText(const QString &text)
{
    if (text.isEmpty())
        return {};
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Stored text is UTC, so forcing the spec keeps text without a zone suffix from being read as
    // local time.
    at.setTimeSpec(Qt::UTC);
    return at;
}

ExamAttemptRow readRow(const TSQLiteTable &t)
{
    ExamAttemptRow r;
    r.id = t.value(0).toLongLong();
    r.paperId = t.value(1).toLongLong();
    r.paper = t.value(2).toString();
    r.mode = t.value(3).toInt();
    r.limitMs = t.value(4).toLongLong();
    r.usedMs = t.value(5).toLongLong();
    // An empty start, deadline or end time reads back as an invalid QDateTime.
    r.startedAt = fromUtcText(t.value(6).toString());
    r.deadline = fromUtcText(t.value(7).toString());
    r.state = static_cast<AttemptState>(t.value(8).toInt());
    r.endedAt = fromUtcText(t.value(9).toString());
    r.markingUid = t.value(10).toString();
    r.pauses = t.value(11).toString();
    r.sectionTimes = t.value(12).toString();
    r.rightCount = t.value(13).toInt();
    r.questionCount = t.value(14).toInt();
    return r;
}

} // namespace

qint64 InsertExamAttempt(TSQLiteDatabase &db, const ExamAttemptRow &row)
{
    // State is written as a literal 0, so every new attempt starts open whatever row.state holds.
    db.execSQL(QStringLiteral("insert into learner.ExamAttempt (PaperID, Paper, Mode, LimitMs, UsedMs, StartedAtUtc, "
                              "DeadlineUtc, State) values (?, ?, ?, ?, ?, ?, ?, 0)"),
               {row.paperId, row.paper, row.mode, row.limitMs, row.usedMs, utcText(row.startedAt), utcText(row.deadline)});
    // The new id is read back as the largest AttemptID, the value an integer primary key is
    // assigned one above on insert.
    const TSQLiteTable t = db.getTable(QStringLiteral("select max(AttemptID) from learner.ExamAttempt"));
    return t.eof() ? 0 : t.value(0).toLongLong();
}

void WriteAttemptAnswer(TSQLiteDatabase &db, qint64 attemptId, qint64 questionId, const QString &answer)
{
    // An empty answer deletes the row, so ReadAttemptAnswers returns only answered questions.
    // insert or replace on the (AttemptID, QuestionID) key overwrites the earlier answer.
    if (answer.isEmpty())
        db.execSQL(QStringLiteral("delete from learner.ExamAttemptAnswer where AttemptID=? and QuestionID=?"),
                   {attemptId, questionId});
    else
        db.execSQL(QStringLiteral("insert or replace into learner.ExamAttemptAnswer (AttemptID, QuestionID, Answer) "
                                  "values (?, ?, ?)"),
                   {attemptId, questionId, answer});
}

void WriteAttemptClock(TSQLiteDatabase &db, const ExamAttemptRow &row)
{
    // State=0 in the where clause makes a save that arrives after the attempt ended change
    // nothing.
    db.execSQL(QStringLiteral("update learner.ExamAttempt set UsedMs=?, DeadlineUtc=?, Pauses=?, SectionTimes=? "
                              "where AttemptID=? and State=0"),
               {row.usedMs, utcText(row.deadline), row.pauses, row.sectionTimes, row.id});
}

void EndExamAttempt(TSQLiteDatabase &db, const ExamAttemptRow &row)
{
    // This matches only an open attempt, so a second end, such as a timeout after a submit,
    // updates no row.
    db.execSQL(QStringLiteral("update learner.ExamAttempt set State=?, EndedAtUtc=?, MarkingUid=?, UsedMs=?, Pauses=?, "
                              "SectionTimes=?, RightCount=?, QuestionCount=? where AttemptID=? and State=0"),
               {static_cast<int>(row.state), utcText(row.endedAt), row.markingUid, row.usedMs, row.pauses,
                row.sectionTimes, row.rightCount, row.questionCount, row.id});
}

std::optional<ExamAttemptRow> ReadOpenExamAttempt(TSQLiteDatabase &db, qint64 paperId)
{
    // paperId is bound twice so that 0 means any paper. With 0, ?=0 holds and every open attempt
    // qualifies; with 7, only paper 7's attempts qualify. The newest is chosen by AttemptID.
    const TSQLiteTable t = db.getTable(QStringLiteral("select %1 from learner.ExamAttempt where State=0 and (?=0 or PaperID=?) "
                                                      "order by AttemptID desc limit 1")
                                           .arg(Columns),
                                       {paperId, paperId});
    if (t.eof())
        return std::nullopt;
    return readRow(t);
}

std::optional<double> ReadMinutesPerQuestion(TSQLiteDatabase &db)
{
    const TSQLiteTable t =
        db.getTable(QStringLiteral("select Value from learner.Setting where Key='ExamMinutesPerQuestion'"));
    bool ok = false;
    // A missing row, text that is not a number, zero, a negative value or more than 60 minutes all
    // give no value. For example, '1.5' gives 1.5, while 'abc' and '90' give none.
    const double minutes = t.eof() ? 0 : t.value(0).toString().toDouble(&ok);
    if (!ok || minutes <= 0 || minutes > 60)
        return std::nullopt;
    return minutes;
}

QHash<qint64, QString> ReadAttemptAnswers(TSQLiteDatabase &db, qint64 attemptId)
{
    TSQLiteTable t = db.getTable(
        QStringLiteral("select QuestionID, Answer from learner.ExamAttemptAnswer where AttemptID=?"), {attemptId});
    QHash<qint64, QString> answers;
    // The (AttemptID, QuestionID) primary key allows one row per question, so no insert here
    // overwrites another.
    for (; !t.eof(); t.next())
        answers.insert(t.value(0).toLongLong(), t.value(1).toString());
    return answers;
}

QList<ExamAttemptRow> ReadMarkedAttempts(TSQLiteDatabase &db, qint64 paperId)
{
    // States 1 and 3 are submitted and timed out, so open (0) and abandoned (2) attempts are left
    // out.
    TSQLiteTable t = db.getTable(QStringLiteral("select %1 from learner.ExamAttempt where PaperID=? and State in (1, 3) "
                                                "order by AttemptID")
                                     .arg(Columns),
                                 {paperId});
    QList<ExamAttemptRow> rows;
    for (; !t.eof(); t.next())
        rows << readRow(t);
    return rows;
}

} // namespace Bank
