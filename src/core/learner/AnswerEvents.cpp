/*
 * Turns a page's reported answers into answer events, stamps them as one marking, and writes that
 * marking with its events through the bank statements. EventsFromPage checks and converts the
 * page's JSON, NewMarking adds a fresh uid and the current UTC time, and RecordMarking writes rows
 * inside the caller's transaction. Right and wrong answers also go to the memory state, but only
 * the first time a uid is recorded. A process-wide hook is called at named steps so that tests can
 * interrupt RecordMarking.
 */
#include "core/learner/AnswerEvents.h"

#include "core/Clock.h"
#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"
#include "core/bank/learner/AnswerStatements.h"
#include "core/srs/KeptMemory.h"
#include "core/learner/LearnerFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace Learner {

namespace {

// Shared by the whole process with no lock; while null, MarkingStep does nothing.
MarkingStepHook g_markingHook = nullptr;

// Accepts a JSON number, written with no decimals (so 12.7 becomes "13"), or a string of ASCII
// digits with an optional leading minus; a lone "-" is refused because the minus needs a longer
// text. The 19-character cap and toLongLong's ok flag together refuse values outside qint64, such
// as "9999999999999999999".
bool plainInteger(const QJsonValue &value, qint64 *out)
{
    const QString text = value.isDouble() ? QString::number(value.toDouble(), 'f', 0) : value.toString();
    if (text.isEmpty() || text.size() > 19)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && c == QLatin1Char('-') && text.size() > 1))
            return false;
    }
    bool ok = false;
    *out = text.toLongLong(&ok);
    return ok;
}

// The longest answer kept: a text answer is a word or a phrase; anything longer
// is not an answer a learner typed for one question.
constexpr qsizetype AnswerLimit = 1000;

} // namespace

// Unanswered and any value outside the enum both fall through to "unanswered".
QString OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Right: return QStringLiteral("right");
    case Outcome::Wrong: return QStringLiteral("wrong");
    case Outcome::Unanswered: break;
    }
    return QStringLiteral("unanswered");
}

// Exact, case-sensitive match against the three names only.
bool OutcomeFromName(const QString &name, Outcome *outcome)
{
    for (Outcome o : {Outcome::Right, Outcome::Wrong, Outcome::Unanswered}) {
        if (name == OutcomeName(o)) {
            *outcome = o;
            return true;
        }
    }
    return false;
}

QList<AnswerEvent> EventsFromPage(const QString &markAnswers, int *refused)
{
    QList<AnswerEvent> events;
    int bad = 0;
    // Text that is not JSON, or JSON that is not an array, yields an empty array: no events and
    // nothing refused.
    const QJsonArray entries = QJsonDocument::fromJson(markAnswers.toUtf8()).array();
    for (const QJsonValue &entry : entries) {
        const QJsonObject o = entry.toObject();
        AnswerEvent e;
        const QString outcome = o.value(QStringLiteral("outcome")).toString();
        // The page's word for no answer is "skipped", which maps to Unanswered; the literal
        // "unanswered" is refused even though OutcomeFromName accepts it.
        const bool known = outcome == QLatin1String("skipped") || (outcome != QLatin1String("unanswered") && OutcomeFromName(outcome, &e.outcome));
        if (outcome == QLatin1String("skipped"))
            e.outcome = Outcome::Unanswered;
        // A refused entry is dropped whole, even when some fields already parsed.
        if (!known || !plainInteger(o.value(QStringLiteral("id")), &e.questionId)
            || !plainInteger(o.value(QStringLiteral("sub")), &e.subCategory)) {
            ++bad;
            continue;
        }
        // An unanswered event keeps an empty answer whatever the page sent; other answers are cut
        // to AnswerLimit characters.
        e.answer = e.outcome == Outcome::Unanswered ? QString() : o.value(QStringLiteral("answer")).toString().left(AnswerLimit);
        events << e;
    }
    if (refused)
        *refused = bad;
    return events;
}

MarkingRecord NewMarking(const QString &module, const QString &item, QList<AnswerEvent> events)
{
    MarkingRecord m;
    m.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m.markedAt = Clock::now().toUTC();
    m.module = module;
    m.item = item;
    m.events = std::move(events);
    return m;
}

MarkingStepHook SetMarkingStepHook(MarkingStepHook hook)
{
    // Returns the previous hook so a test can put it back.
    return std::exchange(g_markingHook, hook);
}

void MarkingStep(const char *step)
{
    if (g_markingHook)
        g_markingHook(step);
}

void RecordMarking(TSQLiteDatabase &db, const MarkingRecord &marking)
{
    // Fires before the early return, so a marking without events still reaches the hook.
    MarkingStep("before events");
    if (marking.events.isEmpty())
        return;
    const QDateTime utc = marking.markedAt.toUTC();
    const QString at = utc.toString(Qt::ISODateWithMs);
    // An invalid studyDay falls back to the day derived from the UTC marking moment.
    const QString day = (marking.studyDay.isValid() ? marking.studyDay : StudyDay(utc)).toString(Qt::ISODate);
    const Bank::MarkingRow row{marking.uid, at, day, marking.module, marking.item};
    // A marking on record (an import twice) adds nothing, to the memory state neither.
    const bool fresh = !Bank::MarkingOnRecord(db, marking.uid);
    Bank::InsertMarking(db, row);
    QList<Srs::Answer> answers;
    for (const AnswerEvent &e : marking.events) {
        Bank::InsertAnswer(db, row, Bank::AnswerRow{marking.uid, e.questionId, e.subCategory, static_cast<int>(e.outcome), e.answer});
        // Only right and wrong answers feed the memory state, each with the marking's day, its
        // moment in milliseconds and whether it was right.
        if (e.outcome != Outcome::Unanswered)
            answers.append({e.questionId, QDate::fromString(day, Qt::ISODate), utc.toMSecsSinceEpoch(), e.outcome == Outcome::Right});
    }
    if (fresh)
        Srs::KeepMarkedAnswers(db, answers);
    MarkingStep("events written");
}

} // namespace Learner
