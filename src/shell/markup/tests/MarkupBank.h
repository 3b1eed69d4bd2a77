#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class TSQLiteTable;

// A minimal encrypted question bank for the markup and history tests: the
// parameter rows the data module loads, MedicalInfo with options A to E and an
// empty MedicalOPHistory. Raises VellumError when it cannot be written.
namespace MarkupBank {

// Writes "Data/MedicalDB EN.DB" of the current program folder with the test key,
// then runs the extra statements (question rows) against it.
void create(const QStringList &extraStatements);

// Today's log entries (every log file of the program folder, in name order).
QString logText();

} // namespace MarkupBank
