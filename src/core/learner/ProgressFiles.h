#pragma once

#include "core/learner/ProgressTransfer.h"

#include <QString>

class TdmMain;

// Export and import of the learner's progress as files, over the run's data
// module (the bank with the learner file attached).
namespace Learner::Transfer {

// Writes the export file and, beside it, the CSV of the answers (CsvPathFor);
// each file appears complete or not at all. Returns an empty text, or what went
// wrong in the learner's words.
QString ExportToFile(TdmMain &dm, const QString &jsonPath);

// Reads an export file and merges it in one transaction over both files, after
// a backup set of both. Returns an empty text and fills *report, or what went
// wrong in the learner's words (then nothing was changed).
QString ImportFromFile(TdmMain &dm, const QString &jsonPath, MergeReport *report);

} // namespace Learner::Transfer
