/*
 * Computes one question's outlook from its own answers only. It reads the question's kind for its
 * guess options and the kept weights, which default when absent or unparseable. It replays the
 * question's right and wrong answers, then evaluates recall and the chance of a right answer at
 * days from today to the exam day. OutlookDays chooses those days.
 */
#include "core/srs/QuestionOutlook.h"

#include "core/bank/StudyBankReads.h"
#include "core/bank/learner/MemoryStatements.h"
#include "core/srs/AnswersOnRecord.h"
#include "core/srs/KeptMemory.h"
#include "core/srs/MemoryReplay.h"
#include "core/srs/Prediction.h"
#include "core/srs/StudyBank.h"

namespace Srs {

QList<QDate> OutlookDays(const QDate &today, const QDate &examDay, int steps)
{
    QList<QDate> days{today};
    const qint64 span = today.daysTo(examDay);
    // An exam day that is today or already past gives a single point, today.
    if (span <= 0)
        return days;
    // Steps are capped by the days left, so each step spans at least one day. Example: span 20
    // with 6 steps gives offsets 3, 6, 10, 13, 16 and 20.
    const int count = static_cast<int>(std::min<qint64>(span, std::max(1, steps)));
    for (int i = 1; i <= count; ++i) {
        const QDate day = today.addDays(span * i / count);
        if (day != days.constLast())
            days << day;
    }
    return days;
}

QuestionOutlook OutlookOf(TSQLiteDatabase &db, qint64 questionId, const QDate &today, const QDate &examDay)
{
    QuestionOutlook out;
    out.questionId = questionId;
    if (const auto kind = Bank::QuestionKind(db, questionId))
        out.options = GuessOptions(kind->typeId, kind->answerCount);
    Weights weights = DefaultWeights();
    if (const auto kept = Bank::ReadMemoryModel(db))
        WeightsFromText(kept->weights, &weights);

    QList<Answer> answers;
    for (const Bank::QuestionAnswerRow &row : Bank::QuestionAnswers(db, questionId)) {
        out.answers.append({row.studyDay, row.outcome, row.module});
        const QDate day = QDate::fromString(row.studyDay, Qt::ISODate);
        // Only outcomes 1 and 2 with a valid study day are replayed, with 1 counted as right.
        // Every row is still listed in out.answers.
        if ((row.outcome == 1 || row.outcome == 2) && day.isValid())
            answers.append({questionId, day, StoredMomentMs(row.answeredAtUtc), row.outcome == 1});
    }
    SortForReplay(answers);
    const Fsrs model(weights);
    MemoryReplay replay(model);
    replay.applyAll(answers);
    const QuestionState state = replay.states().value(questionId);
    out.seen = state.answers > 0;
    for (const QDate &day : OutlookDays(today, examDay)) {
        const double recall = RecallOn(model, state, day);
        // A question never replayed gets the bare guess chance.
        out.points.append({day, recall, out.seen ? RightChance(recall, out.options) : GuessChance(out.options)});
    }
    return out;
}

} // namespace Srs
