#pragma once

#include <QList>
#include <QtGlobal>

class TdmMain;
class TSQLiteDatabase;

// The writes of the practice history (table MedicalOPHistory). Values reach SQL
// only as bound parameters. A write that fails has been shown by the data module
// and changed nothing.
namespace Bank {

// One outcome of a marking for some questions of a set.
struct HistoryUpdate
{
    qint64 subCategory = 0; // the set; -1: whichever set the questions are in
    QList<qint64> ids;      // MedicalID
    bool right = false;     // right adds to YD and sets Ext2 to 1, wrong adds to CD and sets Ext2 to 2
};

// Applies every outcome of one marking in one transaction: all of them or, when
// any statement fails, none. True when committed (also for no outcome at all).
bool SaveMarking(TdmMain &dm, const QList<HistoryUpdate> &updates);
// The same statements inside a transaction the caller holds (a marking that also
// writes the learner file); a failing statement raises VellumError.
void ApplyMarking(TSQLiteDatabase &db, const QList<HistoryUpdate> &updates);

// Gives every question of the set an all-zero history row, unless the set
// already has history rows. True when committed.
bool SeedHistoryRows(TdmMain &dm, qint64 subCategory);
// The same for every set of a page in one transaction: one commit of the bank
// and the learner file instead of one per set, and all sets or none.
bool SeedHistoryRows(TdmMain &dm, const QList<qint64> &subCategories);

} // namespace Bank
