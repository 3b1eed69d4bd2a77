#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class TSQLiteDatabase;

// Carrying the learner's progress from the previous bank into a newly installed
// one. Values reach SQL only as bound parameters.
namespace Bank {

// What a carry-over did, for the log.
struct CarryOverReport
{
    qint64 carried = 0;  // history rows taken over from the previous bank
    qint64 seeded = 0;   // all-zero rows given to questions of practised sets
    qint64 dropped = 0;  // history rows of questions the new bank no longer has
    qint64 plans = 0;    // study-plan entries whose done mark was taken over
    QString examDate;    // what became of the exam date
    QStringList skipped; // tables left alone, each with the reason

    QString summary() const;
};

// Copies the progress of the previous bank (opened with the same key) into the
// open one, in one transaction:
// - the practice history of every question the new bank still has, under the
//   set the question has there; then every question of a set with history but
//   without a row of its own gets an all-zero row, so that its markings count and
//   it can reach the review;
// - the done marks of the study plan;
// - the exam date, when the old value is a date that has not passed.
// Running it again gives the same rows. `step` is called with a short name before
// the steps that change a file. Raises VellumError on failure, leaving the open
// bank as it was.
CarryOverReport CarryOverProgress(TSQLiteDatabase &db, const QString &previousBank, const QByteArray &key,
                                  const std::function<void(const char *)> &step);

} // namespace Bank
