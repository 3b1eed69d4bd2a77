#pragma once

#include "core/srs/LearnerMemory.h"

#include <functional>

class TSQLiteDatabase;

namespace Srs {

// The learner's memory state kept in the learner file (MemoryState), so that a
// plan or a forecast reads one row per question answered instead of replaying
// every answer. The replay stays the truth: the kept state is what a replay of
// the answers on record with the kept parameters gives, and it is rebuilt by
// one when it does not cover exactly the answers on record (none yet, an
// import of older answers, a write that failed) or when a fit changes the
// parameters.

// The learner's memory from the kept state of the file attached to `db` as
// "learner", rebuilt (and, with `fit`, the parameters fitted again when that is
// due) when needed; the rebuilt state is written back when the answers did not
// change meanwhile. Raises VellumError on a failed read; a failed write back only
// leaves the state to be rebuilt next time. `stop` stops a rebuild (VellumError)
// before anything is written.
LearnerMemory KeptLearnerMemory(TSQLiteDatabase &db, const QList<BankQuestion> &bank, bool fit, StopFlag stop = nullptr);

// At a marking, inside its transaction, after its answers were written:
// applies them (right and wrong ones, of one moment) to the kept state. A kept
// state that does not exist yet is left to its first reader; answers older than
// the state's last ones mark it to be rebuilt. Raises VellumError.
void KeepMarkedAnswers(TSQLiteDatabase &db, QList<Answer> answers);

// Runs `writes` in a transaction of its own on `db`: false, with nothing
// written, when a statement failed (another connection holding the file).
bool WriteAlone(TSQLiteDatabase &db, const std::function<void()> &writes);

// The parameters as kept in the file, and back; false for text that is not 21 numbers.
QString WeightsText(const Weights &weights);
bool WeightsFromText(const QString &text, Weights *weights);

} // namespace Srs
