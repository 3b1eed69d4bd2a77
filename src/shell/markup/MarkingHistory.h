#pragma once

#include "core/learner/AnswerEvents.h"

#include <QString>

#include <functional>

class TdmMain;
class TSQLiteDatabase;

// Marking results and the practice history (table MedicalOPHistory).
//
// The lists handed to SaveMarkResult and UpdateHistoryRows come back from the web
// page, so nothing of them reaches a statement unchecked: a sub-category must be
// a plain integer (an optional leading "-" and decimal digits, within 64 bits),
// an id list one or more such integers joined by ",", and an entry of a marking
// list exactly "sub-category:ids". Whatever fails is rejected whole - no
// statement runs for it - and written to the log; the other entries still count.
namespace History {

// True for an optional leading "-" followed by one or more ASCII digits that fit
// a signed 64-bit integer.
bool IsPlainInteger(const QString &text);
// True for one or more plain integers joined by single ",".
bool IsIdList(const QString &text);

// The score table of a MarkResult text ("type:count:right|" per category type),
// one row per entry and the total row "合计". A rate is right / count as a
// percentage, rounded half up to two decimals with at least two digits before
// the point ("05.00%", "66.67%", "100.00%"); a count of 0, or a count or right
// that is not an integer, shows "--" instead (such values add 0 to the totals).
QString BuildScoreTable(const QString &markResult);

// Walks the RigthList and WrongList of a marked page in step, right entry first,
// and stops at the first empty right entry or after the last one. The accepted
// entries (Bank::ApplyMarking) and the marking's answers on record (learner file)
// are one transaction over both files: when any write fails, the marking leaves
// no trace in either.
// `alongside` (when set) writes more in the same transaction (a timed attempt
// ending with its marking). True when the marking was committed.
bool SaveMarkResult(TdmMain &dm, const QString &rightList, const QString &wrongList,
                    const Learner::MarkingRecord &answers = {},
                    const std::function<void(TSQLiteDatabase &)> &alongside = {});

// Adds one marking outcome to the listed questions: right adds to YD and sets
// Ext2 to 1, wrong adds to CD and sets Ext2 to 2. Sub-category "0" or ids "-1"
// change nothing; sub-category "-1" does not restrict the questions to one set.
void UpdateHistoryRows(TdmMain &dm, const QString &subCategory, const QString &ids, bool right);

// Gives every question of the sub-category an all-zero history row, unless the
// sub-category already has history rows.
void AddHistoryRows(TdmMain &dm, const QString &subCategory);
// The same for every sub-category of a page, in one transaction: all of them or,
// when a write fails, none. A sub-category that is not an integer is logged and
// left out.
void AddHistoryRows(TdmMain &dm, const QStringList &subCategories);

} // namespace History
