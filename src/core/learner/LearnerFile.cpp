#include "core/learner/LearnerFile.h"

#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"
#include "core/bank/QuickCheck.h"
#include "core/bank/learner/LearnerFileStatements.h"
#include "core/bank/learner/LearnerMigrations.h"

#include <QFile>
#include <QFileInfo>

namespace Learner {

namespace {

const QByteArray PlainSQLiteHeader("SQLite format 3", 16); // with its closing NUL

bool isPlainSQLite(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == PlainSQLiteHeader;
}

} // namespace

int CurrentVersion()
{
    return static_cast<int>(Bank::LearnerMigrations().size());
}

QStringList MigrationStatements(int to, const QString &schema)
{
    QStringList statements;
    for (const QString &s : Bank::LearnerMigrations().value(to - 1))
        statements << s.arg(schema);
    return statements;
}

int Version(TSQLiteDatabase &db, const QString &schema)
{
    return Bank::ReadLearnerVersion(db, schema);
}

int Migrate(TSQLiteDatabase &db, const QString &schema, int upTo)
{
    const int target = upTo > 0 ? upTo : CurrentVersion();
    const int from = Version(db, schema);
    for (int to = from + 1; to <= target; ++to) {
        db.beginTransaction();
        try {
            Bank::ApplyLearnerMigration(db, schema, to);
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
        Bank::MakeConnectionReadOnly(db);
        result.version = Version(db);
        if (Bank::ReadLearnerFormat(db) != FormatValue) {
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
            const QString verdict = Bank::QuickCheckVerdict(db);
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
        Bank::UseRollbackJournal(db, QStringLiteral("main"));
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
    Bank::AttachEncrypted(bank, path, key, Schema);
    // One COMMIT spans both files only with the rollback journal on each.
    Bank::UseRollbackJournal(bank, QStringLiteral("main"));
    Bank::UseRollbackJournal(bank, Schema);
}

Content ReadContent(TSQLiteDatabase &db, const QString &schema)
{
    const Bank::LearnerCounts counts = Bank::ReadLearnerCounts(db, schema);
    return Content{counts.events, counts.markings};
}

} // namespace Learner
