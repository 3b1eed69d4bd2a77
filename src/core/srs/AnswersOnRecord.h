#pragma once

#include "core/srs/MemoryReplay.h"

class TSQLiteDatabase;

namespace Srs {

// The right and wrong answers of the learner file attached to `db` as `schema`,
// in replay order. Raises VellumError.
QList<Answer> AnswersOnRecord(TSQLiteDatabase &db, const QString &schema = QStringLiteral("learner"));

// Milliseconds since the epoch of a stored UTC moment ("2026-12-15T04:00:00.000Z");
// -1 for any other text.
qint64 StoredMomentMs(const QString &utc);

} // namespace Srs
