#include "BankSource.h"

#include "core/VellumError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace VellumBank {

namespace {

const QString HeredocOpen = QStringLiteral(" <<<");
const QString HeredocClose = QStringLiteral(">>>");

[[noreturn]] void fail(const QString &fileName, int line, const QString &what)
{
    throw VellumError(QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(what));
}

bool isColumnName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 0x7f)
            return false;
    }
    return true;
}

} // namespace

const SourceField *SourceRecord::field(const QString &column) const
{
    for (const SourceField &f : fields) {
        if (f.column == column)
            return &f;
    }
    return nullptr;
}

QString SourceRecord::value(const QString &column) const
{
    const SourceField *f = field(column);
    return f ? f->value : QString();
}

SourceTable readSourceFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw VellumError(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    QByteArray data = file.readAll();
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));

    SourceTable table;
    table.name = QFileInfo(fileName).completeBaseName();
    table.fileName = fileName;

    SourceRecord record;
    auto finishRecord = [&]() {
        if (!record.fields.isEmpty())
            table.records << record;
        record = SourceRecord();
    };

    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QString &line = lines.at(i);
        if (line.trimmed().isEmpty()) {
            finishRecord();
            continue;
        }
        if (line.startsWith(QLatin1Char('#')))
            continue;

        SourceField field;
        if (line.endsWith(HeredocOpen) && isColumnName(line.left(line.size() - HeredocOpen.size()))) {
            field.column = line.left(line.size() - HeredocOpen.size());
            QStringList body;
            int j = i + 1;
            for (; j < lines.size() && lines.at(j) != HeredocClose; ++j)
                body << lines.at(j);
            if (j >= lines.size())
                fail(fileName, lineNo, QStringLiteral("multi-line value of %1 has no closing \">>>\"").arg(field.column));
            field.value = body.join(QLatin1Char('\n'));
            i = j;
        } else {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon <= 0)
                fail(fileName, lineNo, QStringLiteral("expected \"Column: value\" or \"Column <<<\""));
            field.column = line.left(colon);
            if (!isColumnName(field.column))
                fail(fileName, lineNo, QStringLiteral("\"%1\" is not a column name").arg(field.column));
            QString rest = line.mid(colon + 1);
            if (!rest.isEmpty()) {
                if (!rest.startsWith(QLatin1Char(' ')))
                    fail(fileName, lineNo, QStringLiteral("expected a blank after \"%1:\"").arg(field.column));
                rest.remove(0, 1);
            }
            field.value = rest;
        }
        if (record.fields.isEmpty())
            record.line = lineNo;
        if (record.field(field.column))
            fail(fileName, lineNo, QStringLiteral("column %1 is set twice in one record").arg(field.column));
        record.fields << field;
    }
    finishRecord();
    return table;
}

QList<SourceTable> readSourceDir(const QString &dir)
{
    const QDir folder(dir);
    if (!folder.exists())
        throw VellumError(QStringLiteral("Source folder %1 does not exist").arg(dir));
    QList<SourceTable> tables;
    const QStringList names = folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        tables << readSourceFile(folder.filePath(name));
    return tables;
}

QByteArray formatSourceTable(const SourceTable &table)
{
    QString text = QStringLiteral(
                       "# Question bank of vellum, table %1.\n"
                       "# One record per block, blocks separated by blank lines. \"Column: value\" sets a\n"
                       "# one-line text, \"Column <<<\" up to \">>>\" a text of several lines; a column\n"
                       "# that a record leaves out is NULL.\n")
                       .arg(table.name);
    for (const SourceRecord &record : table.records) {
        text += QLatin1Char('\n');
        for (const SourceField &field : record.fields) {
            const QString &v = field.value;
            const bool multiLine = v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r'))
                                   || (!v.isEmpty() && v.back().isSpace());
            if (!multiLine) {
                text += field.column + QLatin1Char(':');
                if (!v.isEmpty())
                    text += QLatin1Char(' ') + v;
                text += QLatin1Char('\n');
                continue;
            }
            if (v.split(QLatin1Char('\n')).contains(HeredocClose))
                throw VellumError(QStringLiteral("Table %1: a value of %2 holds a line \">>>\", which the source format cannot carry")
                                      .arg(table.name, field.column));
            text += field.column + HeredocOpen + QLatin1Char('\n') + v + QLatin1Char('\n') + HeredocClose + QLatin1Char('\n');
        }
    }
    return text.toUtf8();
}

void writeSourceFile(const SourceTable &table, const QString &fileName)
{
    const QByteArray data = formatSourceTable(table);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw VellumError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
}

} // namespace VellumBank
