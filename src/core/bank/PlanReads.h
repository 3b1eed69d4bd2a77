#pragma once

#include <QList>
#include <QString>

#include <optional>

class TdmMain;

// The study plan (table studyplan) and the exam date (ParamConfig key 10). Values
// reach SQL only as bound parameters. A failed read or write (a query, a statement
// or a row the field readers cannot take) has been shown by the data module and
// gives no value (or false).
namespace Bank {

// One entry of the study plan as the side bar lists it.
struct PlanEntry
{
    int id = 0;       // StudyPlanID
    QString title;    // Title
    bool done = false; // IsEnd read as an integer equals 1
    QString isEnd;    // IsEnd read as text
};

// What the study page shows of an entry, as plain text.
struct PlanDetails
{
    QString purpose, hard, content, focus, suggest;
};

// Every entry in StudyPlanID order.
std::optional<QList<PlanEntry>> PlanEntries(TdmMain &dm);

// The details of one entry; no value when the query failed or the entry is gone.
std::optional<PlanDetails> PlanDetailsOf(TdmMain &dm, int studyPlanId);

// Sets IsEnd of the entry to the value (1 done, 0 not done). True when committed.
bool SetPlanDone(TdmMain &dm, int studyPlanId, int value);

// The stored exam date text; empty when the row is missing or holds nothing, no
// value when the query failed.
std::optional<QString> ExamDateText(TdmMain &dm);

// Stores the exam date text, adding the row when the bank has none. True when
// committed.
bool WriteExamDateText(TdmMain &dm, const QString &text);

} // namespace Bank
