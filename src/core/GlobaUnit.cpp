#include "core/GlobaUnit.h"

#include "core/Prompter.h"

#include "core/DataLocation.h"

#include "core/ImageList.h"
#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

RDGlobaParam GlobaParam;
RDWebService WebServiceParam;

namespace {
QString g_programDir;
}

QString ProgramDir()
{
    if (g_programDir.isEmpty() && QCoreApplication::instance())
        return QCoreApplication::applicationDirPath() + QLatin1Char('/');
    return g_programDir;
}

void SetProgramDir(const QString &dir)
{
    g_programDir = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    if (!g_programDir.endsWith(QLatin1Char('/')))
        g_programDir += QLatin1Char('/');
}

void WriteLog(const QString &text)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString folder = DataDir() + QStringLiteral("log");
    // A missing log folder is created: the one caller that matters, the start-up
    // failure path, must leave a trace even in a freshly unpacked program folder.
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw VellumError(QStringLiteral("Cannot write the log file %1: %2").arg(file.fileName(), file.errorString()));
    const QString entry = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QString(42, QLatin1Char('-'))
                          + QStringLiteral("\r\n") + text + QStringLiteral("\r\n\r\n");
    const QByteArray bytes = entry.toUtf8();
    if (file.write(bytes) != bytes.size())
        throw VellumError(QStringLiteral("Cannot write the log file %1: %2").arg(file.fileName(), file.errorString()));
}

bool TryWriteLog(const QString &text) noexcept
{
    try {
        WriteLog(text);
        return true;
    } catch (...) {
        return false;
    }
}

static bool isIntegerType(const QString &type)
{
    static const QStringList numeric{QStringLiteral("INTEGER"), QStringLiteral("BOOLEAN"), QStringLiteral("NUMERIC"),
                                     QStringLiteral("FLOAT"),   QStringLiteral("DOUBLE"),  QStringLiteral("REAL")};
    return numeric.contains(type); // compared exactly, upper case
}

qint64 GetFieldInt(const TSQLiteTable &table, const QString &column)
{
    const int index = table.fieldIndex(column);
    const QVariant value = table.value(index);
    if (!isIntegerType(table.fieldType(index)))
        throw VellumError(QStringLiteral("Not an integer or numeric field"));
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::Double)
        return static_cast<qint64>(value.toDouble());
    return value.toLongLong();
}

QString GetFieldStr(const TSQLiteTable &table, const QString &column)
{
    const QVariant value = table.value(table.fieldIndex(column));
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

QString GetSubStr(const QString &text, int n, const QString &separator)
{
    if (separator.isEmpty())
        return text;
    QString rest = text;
    QString result;
    int count = 0;
    for (qsizetype at = rest.indexOf(separator); at >= 0; at = rest.indexOf(separator)) {
        if (++count == n) {
            result = rest.left(at);
            break;
        }
        rest = rest.mid(at + separator.size());
    }
    if (result.isEmpty())
        result = rest;
    return result;
}

static QString imagePath(const QString &prefix, int n)
{
    return ProgramDir() + prefix + QString::number(n) + QStringLiteral(".bmp");
}

bool CheckImageSet(const QString &prefix, int width, int height)
{
    if (prefix.isEmpty())
        return false;
    for (int n = 1; n <= 3; ++n) {
        if (!QFileInfo::exists(imagePath(prefix, n)))
            return false;
    }
    TImageList scratch(width, height);
    for (int n = 1; n <= 3; ++n) {
        QImage picture;
        if (!picture.load(imagePath(prefix, n), "BMP"))
            return false;
        // Cut or extend the canvas at the right and bottom; the picture is not scaled.
        if (picture.size() != QSize(width, height))
            picture = picture.copy(0, 0, width, height);
        try {
            scratch.add(picture);
        } catch (const VellumError &) {
            return false;
        }
    }
    return true;
}

bool LoadImageSet(const QString &prefix, TImageList &list)
{
    if (prefix.isEmpty())
        return false;
    for (int n = 1; n <= 3; ++n) {
        const QString path = imagePath(prefix, n);
        QImage picture;
        if (!picture.load(path, "BMP"))
            throw VellumError(QStringLiteral("Cannot load the picture %1").arg(path));
        try {
            list.add(picture);
        } catch (const VellumError &) {
            MsgBox(path);
        }
    }
    return true;
}

void MsgBox(const QString &text)
{
    // AppTitle is read at the moment of the call: before the parameters are loaded
    // the caption is empty.
    if (Prompter *prompter = CurrentPrompter())
        prompter->message(GlobaParam.AppTitle, text);
}

bool AskYesNo(const QString &text)
{
    Prompter *prompter = CurrentPrompter();
    return prompter && prompter->question(QString(), text);
}

bool AskChoice(const QString &text, const QString &first, const QString &second)
{
    Prompter *prompter = CurrentPrompter();
    return prompter && prompter->choose(QString(), text, first, second);
}
