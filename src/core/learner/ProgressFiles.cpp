/*
 * Moves the learner's progress between the open bank and export files, returning an empty text on
 * success and otherwise a message for the learner. Export collects the progress over the bank's
 * connection and writes a JSON file and its CSV companion. Import reads and parses the JSON,
 * writes a backup set of the present state, merges in one transaction, and logs the counts of what
 * the merge added.
 */
#include "core/learner/ProgressFiles.h"

#include "core/AppSettings.h"
#include "core/Clock.h"
#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/learner/Backups.h"

#include <QFile>
#include <QSaveFile>

namespace Learner::Transfer {

namespace {

// Export files above this size are not read (a learner file of a million answers
// exports to about 150 MB).
constexpr qint64 ReadLimit = qint64(1) << 30;

// QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed write
// leaves any earlier file at `path` as it was.
bool writeWhole(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        *error = QStringLiteral("无法写入文件：%1（%2）").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

QString ExportToFile(TdmMain &dm, const QString &jsonPath)
{
    if (!dm.SQLiteDB)
        return QStringLiteral("题库没有打开，无法导出学习进度。");
    Progress progress;
    try {
        progress = Collect(*dm.SQLiteDB);
    } catch (const VellumError &error) {
        return QStringLiteral("无法读取学习进度：") + error.message();
    }
    QString error;
    // The `||` writes the CSV only after the JSON was written, and returns the first error met.
    if (!writeWhole(jsonPath, ToJson(progress, Clock::now()), &error) || !writeWhole(CsvPathFor(jsonPath), ToCsv(progress), &error))
        return error;
    return QString();
}

QString ImportFromFile(TdmMain &dm, const QString &jsonPath, MergeReport *report)
{
    if (!dm.SQLiteDB)
        return QStringLiteral("题库没有打开，无法导入学习进度。");
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法打开文件：%1（%2）").arg(jsonPath, file.errorString());
    // The size is checked before readAll, so a file over 1 GiB is never loaded.
    if (file.size() > ReadLimit)
        return QStringLiteral("文件太大，不是学习进度文件：") + jsonPath;
    Progress progress;
    try {
        progress = FromJson(file.readAll());
    } catch (const VellumError &error) {
        return error.message() + QStringLiteral("\n文件：") + jsonPath;
    }
    // The state before the import is kept: an import the learner regrets can be undone.
    try {
        // A backup that fails stops the import before anything is merged.
        Backups::Write(DataDir(), AppSettings::databaseKey(), Clock::now().toUTC());
    } catch (const VellumError &error) {
        TryWriteLog(error.message());
        return QStringLiteral("导入前无法备份当前的学习进度，没有导入：") + error.message();
    }
    MergeReport merged;
    const bool done = dm.RunInTransaction([&](TSQLiteDatabase &db) { merged = Merge(db, progress); });
    // False means the merge's transaction did not commit, so neither file changed.
    if (!done)
        return QStringLiteral("导入没有完成，题库和学习记录都保持原样。");
    *report = merged;
    TryWriteLog(QStringLiteral("Progress imported from \"%1\": %2 new marking(s), %3 new answer(s), %4 counter(s), %5 plan mark(s); "
                               "%6 answer(s) of questions the bank does not hold")
                    .arg(jsonPath).arg(merged.newMarkings).arg(merged.newEvents).arg(merged.countersChanged)
                    .arg(merged.plansMarked).arg(merged.eventsWithoutQuestion));
    return QString();
}

} // namespace Learner::Transfer
