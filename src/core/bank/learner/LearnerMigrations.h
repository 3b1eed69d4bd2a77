#pragma once

#include <QList>
#include <QStringList>

// The learner file's schema, one migration per version (Data/Learner.db; the
// code that applies them is Learner::Migrate in core/learner).
namespace Bank {

// Entry n - 1 holds the statements of the migration to version n, "%1" standing
// for the schema the file is reached under ("main", or "learner" when attached).
const QList<QStringList> &LearnerMigrations();

} // namespace Bank
