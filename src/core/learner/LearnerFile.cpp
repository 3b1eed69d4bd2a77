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
        // 3: flagged questions, and timed exam attempts with the answers given so
        // far, saved as they change so that a closed window loses nothing.
        {
            QStringLiteral("create table if not exists %1.FlaggedQuestion (QuestionID INTEGER PRIMARY KEY, "
                           "FlaggedAtUtc TEXT NOT NULL)"),
            QStringLiteral("create table if not exists %1.ExamAttempt (AttemptID INTEGER PRIMARY KEY, "
                           "PaperID INTEGER NOT NULL, Paper TEXT NOT NULL, Mode INTEGER NOT NULL, "
                           "LimitMs INTEGER NOT NULL, UsedMs INTEGER NOT NULL DEFAULT 0, StartedAtUtc TEXT NOT NULL, "
                           "DeadlineUtc TEXT NOT NULL DEFAULT '', State INTEGER NOT NULL DEFAULT 0, "
                           "EndedAtUtc TEXT NOT NULL DEFAULT '', MarkingUid TEXT NOT NULL DEFAULT '', "
                           "Pauses TEXT NOT NULL DEFAULT '', SectionTimes TEXT NOT NULL DEFAULT '', "
                           "RightCount INTEGER NOT NULL DEFAULT 0, QuestionCount INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral("create index if not exists %1.ExamAttempt_Paper on ExamAttempt (PaperID, State)"),
            QStringLiteral("create table if not exists %1.ExamAttemptAnswer (AttemptID INTEGER NOT NULL, "
                           "QuestionID INTEGER NOT NULL, Answer TEXT NOT NULL, PRIMARY KEY (AttemptID, QuestionID))"),
        },
    };
    return steps;
}

const QByteArray PlainSQLiteHeader("SQLite format 3", 16); // with its closing NUL

bool isPlainSQLite(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == PlainSQLiteHeader;
}

} // namespace

int CurrentVersion()
{
    return static_cast<int>(migrations().size());
}

QStringList MigrationStatements(int to, const QString &schema)
{
    QStringList statements;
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
    const int target = upTo > 0 ? upTo : CurrentVersion();
    const int from = Version(db, schema);
    for (int to = from + 1; to <= target; ++to) {
        db.beginTransaction();
        try {
            for (const QString &statement : MigrationStatements(to, schema))
                db.execSQL(statement);
            db.execSQL(QStringLiteral("pragma %1.user_version = %2").arg(schema).arg(to));
            db.commit();
        } catch (const VellumError &error) {
            try {
                db.rollback();
            } catch (const VellumError &) {
                // A failed COMMIT may already have ended the transaction.
            }
            throw VellumError(QStringLiteral("Learner file migration to version %1 failed: %2").arg(to).arg(error.message()));
        }
    }
    return from;
}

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
    if (isPlainSQLite(path)) {
        result.state = FileState::Foreign;
        result.detail = QStringLiteral("an unencrypted SQLite database");
        return result;
    }
    try {
        TSQLiteDatabase db(path, key, TSQLiteDatabase::OpenMode::ExistingOnly);
        db.execSQL(QStringLiteral("pragma query_only = 1"));
        result.version = Version(db);
        const TSQLiteTable tables = db.getTable(
            QStringLiteral("select count(*) from sqlite_master where type='table' and name='LearnerInfo'"));
        bool identified = false;
        if (!tables.eof() && tables.value(0).toInt() == 1) {
            const TSQLiteTable format = db.getTable(QStringLiteral("select Value from LearnerInfo where Key=?"), {FormatKey});
            identified = !format.eof() && format.value(0).toString() == FormatValue;
        }
        if (!identified) {
            result.state = FileState::Foreign;
            result.detail = QStringLiteral("no learner-file identity");
            return result;
        }
        if (result.version > CurrentVersion()) {
            result.state = FileState::Newer;
            result.detail = QStringLiteral("schema version %1, this program knows up to %2").arg(result.version).arg(CurrentVersion());
            return result;
        }
        if (everyPage) {
            const TSQLiteTable check = db.getTable(QStringLiteral("pragma quick_check(1)"));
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
    return moment.toLocalTime().addSecs(-4 * 3600).date();
}

void Create(const QString &path, const QByteArray &key)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
    {
        TSQLiteDatabase db(temporary, key, TSQLiteDatabase::OpenMode::CreateIfMissing);
        db.getTable(QStringLiteral("pragma journal_mode = DELETE"));
        Migrate(db);
    }
    QFile done(temporary);
    if (!done.rename(path))
        throw VellumError(QStringLiteral("Cannot rename \"%1\" to \"%2\": %3").arg(temporary, path, done.errorString()));
}

CheckResult Prepare(const QString &path, const QByteArray &key, bool everyPage)
{
    CheckResult result = Check(path, key, everyPage);
    try {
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
    const TSQLiteTable t = db.getTable(QStringLiteral("select (select count(*) from %1.AnswerEvent), "
                                                      "(select count(*) from %1.Marking)").arg(schema));
    if (!t.eof()) {
        c.events = t.value(0).toLongLong();
        c.markings = t.value(1).toLongLong();
    }
    return c;
}

} // namespace Learner
