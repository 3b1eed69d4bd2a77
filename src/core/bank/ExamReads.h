#pragma once

#include "core/bank/QuestionReads.h"

// The reads of a simulated exam paper. Values reach SQL only as bound parameters.
namespace Bank {

// The sections of a paper in the order of their category type's OrderIndex,
// each with its sets (as the bank returns them) and their questions in MedicalID
// order. `before` (when set) is called for each set just before its questions
// are read. No value when a query failed (already shown by the data module).
std::optional<QList<ExamSection>> ExamPaper(TdmMain &dm, qint64 paperId, const BeforeQuestions &before = {});

} // namespace Bank
