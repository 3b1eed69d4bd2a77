#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Readable source files of a question bank.
//
// A source folder holds one file per table, named after the table ("Words.txt").
// A file is a list of records separated by blank lines; each line of a record
// sets one column:
//
//     # a comment line (outside a multi-line value)
//     WordID: 12
//     Word: Alzheimer's disease
//     Remark:
//     Content <<<
//     <html>
//       ...
//     </html>
//     >>>
//
// "Column: value" sets a one-line text (everything after ": ", kept verbatim);
// "Column:" an empty text; "Column <<<" starts a multi-line text that runs up to
// a line that is exactly ">>>" (the lines between are joined with "\n"). A column
// a record leaves out is NULL. Values are texts here; the schema's declared type
// decides how they are stored (see BankTool.h). Files are UTF-8.
namespace VellumBank {

struct SourceField
{
    QString column;
    QString value;
};

struct SourceRecord
{
    int line = 0; // first line of the record in its file, for messages
    QList<SourceField> fields;

    // The field of a column (exact name), or nullptr when the record leaves it out.
    const SourceField *field(const QString &column) const;
    // The value of a column; empty when the record leaves it out.
    QString value(const QString &column) const;
};

struct SourceTable
{
    QString name;     // table name (file base name)
    QString fileName; // where it was read from (empty for a table made in memory)
    QList<SourceRecord> records;
};

// Reads one source file. Raises VellumError naming the file and line on a
// malformed line or an unterminated multi-line value.
SourceTable readSourceFile(const QString &fileName);

// Reads every "*.txt" file of a folder, in file-name order.
QList<SourceTable> readSourceDir(const QString &dir);

// Text of a source file for the records, fields in the order given. Raises VellumError for a value that the format cannot
// carry (a multi-line value holding a line ">>>").
QByteArray formatSourceTable(const SourceTable &table);

// Writes formatSourceTable(table) to fileName.
void writeSourceFile(const SourceTable &table, const QString &fileName);

} // namespace VellumBank
