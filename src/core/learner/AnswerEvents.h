#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class TSQLiteDatabase;

// Every answer on record: one event per question of a marked page, written to
// the learner file inside the transaction that updates the bank's counters.
namespace Learner {

enum class Outcome { Right = 1, Wrong = 2, Unanswered = 3 };

QString OutcomeName(Outcome outcome);                       // "right", "wrong", "unanswered"
bool OutcomeFromName(const QString &name, Outcome *outcome); // false for any other text

struct AnswerEvent
{
    qint64 questionId = 0;
    qint64 subCategory = 0;
    Outcome outcome = Outcome::Unanswered;
    QString answer; // as given: option letters ("AC") or the text typed; empty when unanswered
};

// One marking of one page.
struct MarkingRecord
{
    QString uid;       // unique across computers, so that imports merge
    QDateTime markedAt; // the moment of marking (stored in UTC)
    QString module;    // the toolbar module ("章节练习", ...)
    QString item;      // the chapter, paper or lesson marked
    QDate studyDay;    // the learner's study day; when invalid, the one of markedAt here
    QList<AnswerEvent> events;
};

// The events of a page as the page reports them (MarkAnswers: a JSON array of
// {"id", "sub", "outcome": "right"|"wrong"|"skipped", "answer"}). Entries whose id
// or sub-category is not a plain integer or whose outcome is unknown are left
// out and counted in *refused.
QList<AnswerEvent> EventsFromPage(const QString &markAnswers, int *refused = nullptr);

// A record stamped now (Clock) with a fresh uid.
MarkingRecord NewMarking(const QString &module, const QString &item, QList<AnswerEvent> events);

// Test seam: called by RecordMarking after the bank's counters were written and
// before the events are. A test raises from it to prove the marking atomic.
using MarkingStepHook = void (*)(const char *step);
MarkingStepHook SetMarkingStepHook(MarkingStepHook hook);
void MarkingStep(const char *step);

// Writes the marking and its events into the learner file attached to `db` as
// `learner`. Runs inside the caller's transaction; writes nothing for a
// marking without events. A uid already on record is left as it is (an import
// twice). Raises VellumError.
void RecordMarking(TSQLiteDatabase &db, const MarkingRecord &marking);

} // namespace Learner
