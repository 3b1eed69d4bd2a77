#pragma once

#include "core/srs/ExamForecast.h"

class TSQLiteDatabase;

namespace Srs {

// The chance a guess gives, as a number of equally likely options: a single
// choice of n options is one in n, a multiple choice any non-empty subset of
// them (one in 2^n - 1), a typed answer no guess (0).
int GuessOptions(const QString &typeId, int answerCount);

// The chapter module's questions as the plan sees them, in chapter order.
// Raises VellumError.
QList<BankQuestion> StudyBank(TSQLiteDatabase &bankDb);

} // namespace Srs
