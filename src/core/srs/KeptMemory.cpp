/*
 * Keeps the learner's replayed memory in the learner file and keeps it current. KeptLearnerMemory
 * uses the kept model row and per-question rows as they are when the kept event count equals the
 * answered events and no fit is due. Otherwise it replays every answer on record through
 * ReplayLearner and writes the result back inside WriteAlone. KeepMarkedAnswers advances only the
 * marked questions' rows. When those answers arrive out of order it sets the kept count to -1, and
 * the next read rebuilds.
 */
#include "core/srs/KeptMemory.h"

#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"
#include "core/bank/learner/MemoryStatements.h"
#include "core/srs/AnswersOnRecord.h"

namespace Srs {

namespace {

Bank::MemoryStateRow rowOf(qint64 id, const QuestionState &s)
{
    // Days are kept as ISO text. An invalid QDate becomes an empty string, and stateOf parses that
    // back to an invalid date.
    return {id, s.memory.stability, s.memory.difficulty, s.firstDay.toString(Qt::ISODate), s.lastDay.toString(Qt::ISODate),
            s.answers, s.lapses, s.lastRight};
}

QuestionState stateOf(const Bank::MemoryStateRow &r)
{
    QuestionState s;
    s.memory = {r.stability, r.difficulty};
    s.firstDay = QDate::fromString(r.firstDay, Qt::ISODate);
    s.lastDay = QDate::fromString(r.lastDay, Qt::ISODate);
    s.answers = r.answers;
    s.lapses = r.lapses;
    s.lastRight = r.lastRight;
    return s;
}

// Writes a rebuilt state in one transaction of its own, unless answers came in
// since they were read (the state would miss them).
void writeBack(TSQLiteDatabase &db, const LearnerMemory &memory, qint64 events, qint64 lastAtMs)
{
    // A failure leaves the state to be rebuilt next time.
    WriteAlone(db, [&] {
        // Writes nothing when the answered events no longer equal the count this replay used, so
        // the kept count never claims answers the rows lack.
        if (Bank::AnsweredEventCount(db) != events)
            return;
        // Every row is cleared first, so a question absent from the replay keeps no earlier state.
        Bank::ClearMemoryStates(db);
        for (auto it = memory.states.cbegin(); it != memory.states.cend(); ++it)
            Bank::WriteMemoryState(db, rowOf(it.key(), it.value()));
        // lastAtMs is the latest moment the rows cover. KeepMarkedAnswers compares new answers
        // with it to decide whether they can be applied in order.
        Bank::WriteMemoryModel(db, {events, lastAtMs, WeightsText(memory.model.weights()), memory.reviews, memory.reviewsAtFit});
    });
}

} // namespace

bool WriteAlone(TSQLiteDatabase &db, const std::function<void()> &writes)
{
    try {
        db.beginTransaction();
    } catch (const VellumError &) {
        return false;
    }
    try {
        // A VellumError from the writes or from commit ends in a rollback, so none of the writes
        // remain.
        writes();
        db.commit();
        return true;
    } catch (const VellumError &) {
        try {
            db.rollback();
        } catch (const VellumError &) {
            // Nothing open to roll back: the commit itself failed.
        }
        return false;
    }
}

QString WeightsText(const Weights &weights)
{
    QStringList parts;
    for (double w : weights)
        parts << QString::number(w, 'g', 17);
    return parts.join(u' ');
}

bool WeightsFromText(const QString &text, Weights *weights)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != WeightCount)
        return false;
    // Parsing goes into a local, so *weights changes only when every part parses. On false the
    // caller keeps its value, which here is the defaults.
    Weights out{};
    for (int i = 0; i < WeightCount; ++i) {
        bool ok = false;
        out[static_cast<size_t>(i)] = parts.at(i).toDouble(&ok);
        if (!ok)
            return false;
    }
    *weights = out;
    return true;
}

LearnerMemory KeptLearnerMemory(TSQLiteDatabase &db, const QList<BankQuestion> &bank, bool fit, StopFlag stop)
{
    const qint64 events = Bank::AnsweredEventCount(db);
    const std::optional<Bank::MemoryModelRow> kept = Bank::ReadMemoryModel(db);
    Weights weights = DefaultWeights();
    // This is false when there is no model row or its text does not parse; weights then stay at
    // the defaults.
    const bool keptWeights = kept && WeightsFromText(kept->weights, &weights);
    // The fast path needs the kept count to equal the events exactly, so the -1 left by an
    // out-of-order marking forces a rebuild. With `fit`, a due refit forces one too.
    if (kept && keptWeights && kept->events == events && !(fit && FitIsDue(kept->reviewsAtFit, kept->reviews))) {
        LearnerMemory memory;
        memory.model = Fsrs(weights);
        const QList<Bank::MemoryStateRow> rows = Bank::ReadMemoryStates(db);
        memory.states.reserve(rows.size());
        for (const Bank::MemoryStateRow &r : rows) {
            memory.states.insert(r.questionId, stateOf(r));
            memory.answers += r.answers;
        }
        memory.reviews = kept->reviews;
        memory.reviewsAtFit = kept->reviewsAtFit;
        // fitted follows reviewsAtFit > 0, the same rule ReplayLearner applies.
        memory.fitted = kept->reviewsAtFit > 0;
        return memory;
    }
    // Rebuilt from the answers on record: the kept parameters carry over, a fit
    // replaces them when due.
    const QList<Answer> answers = AnswersOnRecord(db);
    // The fit count carries over only with parseable kept weights. Otherwise the replay counts as
    // never fitted, and a fit is due once 200 reviews exist.
    const LearnerMemory memory = ReplayLearner(answers, bank, fit, weights, keptWeights ? kept->reviewsAtFit : 0, stop);
    // The last answer holds the latest moment because the replay takes answers in replay order. An
    // empty record stores 0.
    writeBack(db, memory, static_cast<qint64>(answers.size()), answers.isEmpty() ? 0 : answers.constLast().atMs);
    return memory;
}

void KeepMarkedAnswers(TSQLiteDatabase &db, QList<Answer> answers)
{
    // An empty marking changes nothing, and constFirst and constLast below need at least one
    // answer.
    if (answers.isEmpty())
        return;
    std::optional<Bank::MemoryModelRow> kept = Bank::ReadMemoryModel(db);
    Weights weights = DefaultWeights();
    // Without a kept model row there is no state to extend, and the first KeptLearnerMemory call
    // builds it.
    if (!kept || !WeightsFromText(kept->weights, &weights))
        return;
    SortForReplay(answers);
    QList<qint64> ids;
    for (const Answer &a : answers)
        ids << a.questionId;
    const QHash<qint64, Bank::MemoryStateRow> rows = Bank::ReadMemoryStatesOf(db, ids);
    MemoryReplay replay{Fsrs(weights)};
    StateTable before;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        before.insert(it.key(), stateOf(it.value()));
    // Seeding with the kept rows makes apply continue each question's state instead of treating
    // these as first answers.
    replay.seed(before);
    for (const Answer &a : answers) {
        // reviews grows by the answers that predicted a recall, just as a full replay counts them.
        if (replay.apply(a).predicted)
            ++kept->reviews;
    }
    for (auto it = replay.states().cbegin(); it != replay.states().cend(); ++it)
        Bank::WriteMemoryState(db, rowOf(it.key(), it.value()));
    // In the replay's order only if these answers come after every one applied
    // before; otherwise the state stays marked for a rebuild.
    const bool inOrder = answers.constFirst().atMs > kept->lastAtMs;
    // Example: kept events 500 and lastAtMs 1000, with answers at 1200 and 1300, give 502. A first
    // answer at 900 sets -1, and -1 stays through later markings until a rebuild.
    if (kept->events >= 0 && inOrder)
        kept->events += answers.size();
    else
        kept->events = -1;
    // lastAtMs only moves forward, even when the state is marked for a rebuild.
    kept->lastAtMs = std::max(kept->lastAtMs, answers.constLast().atMs);
    Bank::WriteMemoryModel(db, *kept);
}

} // namespace Srs
