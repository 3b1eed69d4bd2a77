// The bank tool's source reader. Whatever it accepts must survive being written
// out and read back unchanged.
#include "FuzzSupport.h"

#include "BankSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;

VellumBank::SourceTable readBytes(const QByteArray &bytes)
{
    const QString fileName = g_dir->filePath(QStringLiteral("Words.txt"));
    QFile file(fileName);
    Fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the source file");
    file.write(bytes);
    file.close();
    return VellumBank::readSourceFile(fileName);
}

QString describe(const VellumBank::SourceTable &table)
{
    QString text;
    for (const VellumBank::SourceRecord &record : table.records) {
        text += QStringLiteral("record\n");
        for (const VellumBank::SourceField &field : record.fields)
            text += field.column + QStringLiteral(" = [") + field.value + QStringLiteral("]\n");
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_dir = std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    VellumBank::SourceTable table;
    QByteArray written;
    try {
        table = readBytes(bytes);
        written = VellumBank::formatSourceTable(table);
    } catch (const VellumError &) {
        return 0; // refused when reading, or a value the format cannot carry when writing
    }
    // What was written must read back: a refusal here escapes as a finding.
    const VellumBank::SourceTable again = readBytes(written);
    Fuzz::require(describe(again) == describe(table), "source table changed on a round trip",
                  describe(table) + QStringLiteral("---\n") + describe(again));
    return 0;
}
