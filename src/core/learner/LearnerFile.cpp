/*
 * Keeps the learner file's schema and health. A fixed list of migrations, whose count is the
 * current version, is applied one transaction per step with SQLite's user_version. A check sorts a
 * file into Missing, Damaged, Foreign, Newer or Good, and a new file is created under a temporary
 * name. Prepare chains these at start: Check first, then Create for a missing file or Migrate for
 * a good older one, turning any error into Damaged. Attach joins the file to the bank's connection
 * under the `learner` schema, and ReadContent counts its rows over any connection.
 */
#include "core/learner/LearnerFile.h"

#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"

#include <QFile>
#include <QFileInfo>

namespace Learner {

namespace {

// Each migration is a list of statements with "%1" standing for the schema name.
// Never change a migration once released: add the next one.
const QList<QStringList> &migrations()
{
    // Built once, on the first call. In migration 3 an answer counts as answered when its Outcome
    // is 1 or 2, and as correct when it is 1: outcomes 1, 2 and 0 give Answered 2 and Correct 1.
    // The trigger's UPDATE reads LastDay as it was before the row changed. A first event, meeting
    // the inserted LastDay of '', therefore always sets LastCorrect and LastDay. A later event of
    // an earlier study day changes neither, and one of the same day overwrites LastCorrect.
    static const QList<QStringList> steps{
        // 1: the file's identity, the markings and one event per question marked.
        {
            QStringLiteral("create table %1.LearnerInfo (Key TEXT PRIMARY KEY, Value TEXT NOT NULL)"),
            QStringLiteral("insert into %1.LearnerInfo (Key, Value) values ('Format', 'vellum-learner')"),
            QStringLiteral("create table %1.Marking (MarkingID INTEGER PRIMARY KEY, Uid TEXT NOT NULL UNIQUE, "
                           "MarkedAtUtc TEXT NOT NULL, StudyDay TEXT NOT NULL, Module TEXT NOT NULL, Item TEXT NOT NULL)"),
            QStringLiteral("create table %1.AnswerEvent (EventID INTEGER PRIMARY KEY, MarkingUid TEXT NOT NULL, "
                           "QuestionID INTEGER NOT NULL, SubCategory INTEGER NOT NULL, AnsweredAtUtc TEXT NOT NULL, "
                           "StudyDay TEXT NOT NULL, Module TEXT NOT NULL, Item TEXT NOT NULL, "
                           "Outcome INTEGER NOT NULL, Answer TEXT NOT NULL, UNIQUE (MarkingUid, QuestionID, SubCategory))"),
            QStringLiteral("create index %1.AnswerEvent_Question on AnswerEvent (QuestionID, AnsweredAtUtc)"),
        },
        // 2: settings kept with the learner, and events by study day (statistics).
        {
            QStringLiteral("create table %1.Setting (Key TEXT PRIMARY KEY, Value TEXT NOT NULL)"),
            QStringLiteral("create index %1.AnswerEvent_Day on AnswerEvent (StudyDay)"),
        },
        // 3: running totals of the answers on record, by study day and set and by
        // question, kept by a trigger at every event written (a marking, an import),
        // so that the statistics read a few rows a day instead of every event; the
        // exam-day forecast of each day; the markings by day and by module. Events
        // already on record are totalled here.
        {
            QStringLiteral("create table if not exists %1.DayTally (StudyDay TEXT NOT NULL, SubCategory INTEGER NOT NULL, "
                           "Answered INTEGER NOT NULL, Correct INTEGER NOT NULL, PRIMARY KEY (StudyDay, SubCategory)) without rowid"),
            QStringLiteral("create table if not exists %1.QuestionTally (QuestionID INTEGER NOT NULL, SubCategory INTEGER NOT NULL, "
                           "Answered INTEGER NOT NULL, Correct INTEGER NOT NULL, LastDay TEXT NOT NULL, LastCorrect INTEGER NOT NULL, "
                           "PRIMARY KEY (QuestionID, SubCategory)) without rowid"),
            QStringLiteral("create index if not exists %1.QuestionTally_Sub on QuestionTally (SubCategory)"),
            // One exam-day forecast a study day, kept as it was computed that day.
            QStringLiteral("create table if not exists %1.ForecastDay (StudyDay TEXT PRIMARY KEY, ExamDay TEXT NOT NULL, "
                           "Score REAL NOT NULL, SeenShare REAL NOT NULL)"),
            QStringLiteral("create index if not exists %1.Marking_Day on Marking (StudyDay)"),
            QStringLiteral("create index if not exists %1.Marking_Module on Marking (Module, MarkedAtUtc)"),
            QStringLiteral("delete from %1.DayTally"),
            QStringLiteral("insert into %1.DayTally select StudyDay, SubCategory, sum(Outcome in (1, 2)), sum(Outcome = 1) "
                           "from %1.AnswerEvent group by StudyDay, SubCategory"),
            QStringLiteral("delete from %1.QuestionTally"),
            QStringLiteral("insert into %1.QuestionTally select QuestionID, SubCategory, sum(Outcome in (1, 2)), "
                           "sum(Outcome = 1), max(StudyDay), 0 from %1.AnswerEvent group by QuestionID, SubCategory"),
            QStringLiteral("update %1.QuestionTally set LastCorrect = coalesce((select e.Outcome = 1 from %1.AnswerEvent e "
                           "where e.QuestionID = QuestionTally.QuestionID and e.SubCategory = QuestionTally.SubCategory "
                           "order by e.StudyDay desc, e.AnsweredAtUtc desc, e.EventID desc limit 1), 0)"),
            // An "insert or ignore" that finds the event on record inserts no row
            // and so fires nothing: an import done twice adds nothing twice.
            QStringLiteral("create trigger if not exists %1.AnswerEvent_Tally after insert on AnswerEvent begin "
                           "insert or ignore into DayTally values (new.StudyDay, new.SubCategory, 0, 0); "
                           "update DayTally set Answered = Answered + (new.Outcome in (1, 2)), Correct = Correct + (new.Outcome = 1) "
                           "where StudyDay = new.StudyDay and SubCategory = new.SubCategory; "
                           "insert or ignore into QuestionTally values (new.QuestionID, new.SubCategory, 0, 0, '', 0); "
                           "update QuestionTally set Answered = Answered + (new.Outcome in (1, 2)), Correct = Correct + (new.Outcome = 1), "
                           "LastCorrect = case when new.StudyDay >= LastDay then new.Outcome = 1 else LastCorrect end, "
                           "LastDay = max(LastDay, new.StudyDay) "
                           "where QuestionID = new.QuestionID and SubCategory = new.SubCategory; "
                           "end"),
        },
    };
    return steps;
}

const QByteArray PlainSQLiteHeader("SQLite format 3", 16); // with its closing NUL

// An unreadable file gives false here, and the keyed open below then decides.
bool isPlainSQLite(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == PlainSQLiteHeader;
}

} // namespace

int CurrentVersion()
{
    // One migration per version: with three steps listed the current version is 3.
    return static_cast<int>(migrations().size());
}

QStringList MigrationStatements(int to, const QString &schema)
{
    QStringList statements;
    // value() gives an empty list for a `to` outside 1 .. CurrentVersion(), so such a call returns
    // no statements. arg() fills every %1 of a statement with the schema name.
    for (const QString &s : migrations().value(to - 1))
        statements << s.arg(schema);
    return statements;
}

int Version(TSQLiteDatabase &db, const QString &schema)
{
    const TSQLiteTable t = db.getTable(QStringLiteral("pragma %1.user_version").arg(schema));
    return t.eof() ? 0 : t.value(0).toInt();
}

int Migrate(TSQLiteDatabase &db, const QString &schema, int upTo)
{
    // An `upTo` of 0 or below means the current version.
    const int target = upTo > 0 ? upTo : CurrentVersion();
    const int from = Version(db, schema);
    // A file already at or past the target runs no step. A file at version 1 brought to 3 runs
    // migration 2, then 3, each committed on its own, so a failure in 3 leaves the file at version
    // 2.
    for (int to = from + 1; to <= target; ++to) {
        db.beginTransaction();
        try {
            for (const QString &statement : MigrationStatements(to, schema))
                db.execSQL(statement);
            // The version is written inside the same transaction as the statements, so both commit
            // or neither does.
            db.execSQL(QStringLiteral("pragma %1.user_version = %2").arg(schema).arg(to));
            db.commit();
        } catch (const VellumError &error) {
            try {
                db.rollback();
            } catch (const VellumError &) {
                // A failed COMMIT may already have ended the transaction.
            }
            // The original error is rethrown with the version that failed. Versions before it stay
            // committed.
            throw VellumError(QStringLiteral("Learner file migration to version %1 failed: %2").arg(to).arg(error.message()));
        }
    }
    return from;
}

// The steps run from cheapest to dearest and stop at the first verdict: existence, size, plain
// header, keyed open, identity, version, then the page check. Any VellumError from opening or
// reading counts as Damaged, which is how a wrong key shows.
CheckResult Check(const QString &path, const QByteArray &key, bool everyPage)
{
    CheckResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.state = FileState::Missing;
        return result;
    }
    // A learner file is made complete under another name, then renamed: one of
    // no bytes was emptied afterwards.
    if (info.size() == 0) {
        result.state = FileState::Damaged;
        result.detail = QStringLiteral("the file is empty");
        return result;
    }
    // A plain SQLite file is told apart before the keyed open, so it is reported as Foreign
    // instead of as a failed decryption.
    if (isPlainSQLite(path)) {
        result.state = FileState::Foreign;
        result.detail = QStringLiteral("an unencrypted SQLite database");
        return result;
    }
    try {
        TSQLiteDatabase db(path, key, TSQLiteDatabase::OpenMode::ExistingOnly);
        // The check never writes to the file it judges.
        db.execSQL(QStringLiteral("pragma query_only = 1"));
        // The version is read before the identity, so a Foreign result can still carry a version.
        result.version = Version(db);
        const TSQLiteTable tables = db.getTable(
            QStringLiteral("select count(*) from sqlite_master where type='table' and name='LearnerInfo'"));
        bool identified = false;
        // The identity needs exactly one LearnerInfo table and a Format row holding FormatValue; a
        // bank opened with the same key has neither.
        if (!tables.eof() && tables.value(0).toInt() == 1) {
            const TSQLiteTable format = db.getTable(QStringLiteral("select Value from LearnerInfo where Key=?"), {FormatKey});
            identified = !format.eof() && format.value(0).toString() == FormatValue;
        }
        if (!identified) {
            result.state = FileState::Foreign;
            result.detail = QStringLiteral("no learner-file identity");
            return result;
        }
        // A newer file is refused before its pages are read, and it is never migrated.
        if (result.version > CurrentVersion()) {
            result.state = FileState::Newer;
            result.detail = QStringLiteral("schema version %1, this program knows up to %2").arg(result.version).arg(CurrentVersion());
            return result;
        }
        if (everyPage) {
            // quick_check(1) reports at most one problem, and the single row "ok" when it finds
            // none.
            const TSQLiteTable check = db.getTable(QStringLiteral("pragma quick_check(1)"));
            // No row at all leaves an empty verdict, which is not "ok" and so counts as Damaged.
            const QString verdict = check.eof() ? QString() : check.value(0).toString();
            if (verdict != QLatin1String("ok")) {
                result.state = FileState::Damaged;
                result.detail = verdict;
                return result;
            }
        }
    } catch (const VellumError &error) {
        result.state = FileState::Damaged;
        result.detail = error.message();
        return result;
    }
    result.state = FileState::Good;
    return result;
}

QDate StudyDay(const QDateTime &moment)
{
    // The day starts at 04:00 local. Example: 01:30 on the 5th becomes 21:30 on the 4th, so the
    // study day is the 4th; 04:00 on the 5th stays the 5th.
    return moment.toLocalTime().addSecs(-4 * 3600).date();
}

void Create(const QString &path, const QByteArray &key)
{
    const QString temporary = path + QStringLiteral(".new");
    // A .new file or journal left by an earlier failed attempt is removed so the file is built
    // from nothing.
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
    {
        // The inner block ends the connection before the file is renamed.
        TSQLiteDatabase db(temporary, key, TSQLiteDatabase::OpenMode::CreateIfMissing);
        // With the rollback journal, no journal file is left beside the new file once the
        // connection ends.
        db.getTable(QStringLiteral("pragma journal_mode = DELETE"));
        Migrate(db);
    }
    QFile done(temporary);
    // QFile::rename does not replace an existing file, so this fails when `path` already exists;
    // Prepare calls Create only when the check found no file.
    if (!done.rename(path))
        throw VellumError(QStringLiteral("Cannot rename \"%1\" to \"%2\": %3").arg(temporary, path, done.errorString()));
}

CheckResult Prepare(const QString &path, const QByteArray &key, bool everyPage)
{
    // Damaged, Foreign and Newer results pass through unchanged, and nothing is written to such a
    // file.
    CheckResult result = Check(path, key, everyPage);
    try {
        // The check runs first, so a file that is present is never overwritten by a new one.
        if (result.state == FileState::Missing) {
            Create(path, key);
            result.state = FileState::Good;
            result.version = CurrentVersion();
        } else if (result.good() && result.version < CurrentVersion()) {
            TSQLiteDatabase db(path, key, TSQLiteDatabase::OpenMode::ExistingOnly);
            Migrate(db);
            result.version = CurrentVersion();
        }
    } catch (const VellumError &error) {
        result.state = FileState::Damaged;
        result.detail = error.message();
    }
    return result;
}

QString ProblemText(const QString &path, const CheckResult &result)
{
    QString what;
    switch (result.state) {
    // Good and Missing share a general message, for a caller that shows the text whatever the
    // state.
    case FileState::Good:
    case FileState::Missing:
        what = QStringLiteral("学习记录文件无法使用");
        break;
    case FileState::Damaged:
        what = QStringLiteral("学习记录文件已损坏，无法读取");
        break;
    case FileState::Foreign:
        what = QStringLiteral("这个文件不是本程序的学习记录文件");
        break;
    case FileState::Newer:
        what = QStringLiteral("学习记录文件来自更新版本的程序，本程序无法使用");
        break;
    }
    // The message is followed by a full-width colon, a new line and the path.
    return what + QStringLiteral("：\n") + path;
}

void Attach(TSQLiteDatabase &bank, const QString &path, const QByteArray &key)
{
    // The key is bound as a value, never part of a statement's text.
    bank.execSQL(QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(Schema), {path, QString::fromLatin1(key)});
    // One COMMIT spans both files only with the rollback journal on each.
    bank.getTable(QStringLiteral("pragma main.journal_mode = DELETE"));
    bank.getTable(QStringLiteral("pragma %1.journal_mode = DELETE").arg(Schema));
}

Content ReadContent(TSQLiteDatabase &db, const QString &schema)
{
    Content c;
    // Both counts come from one row of two subqueries, over the tables of `schema`.
    const TSQLiteTable t = db.getTable(QStringLiteral("select (select count(*) from %1.AnswerEvent), "
                                                      "(select count(*) from %1.Marking)").arg(schema));
    // When no row comes back, both counts stay at zero.
    if (!t.eof()) {
        c.events = t.value(0).toLongLong();
        c.markings = t.value(1).toLongLong();
    }
    return c;
}

} // namespace Learner
