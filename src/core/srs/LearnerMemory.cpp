#include "core/srs/LearnerMemory.h"

#include "core/srs/AnswersOnRecord.h"
#include "core/srs/StudyBank.h"

namespace Srs {

LearnerMemory ReplayLearner(const QList<Answer> &answers, const QList<BankQuestion> &bank, bool fit)
{
    OptionTable options;
    for (const BankQuestion &q : bank)
        options.byQuestion.insert(q.id, q.options);
    LearnerMemory out;
    if (fit) {
        const FitOutcome outcome = FitWeights(answers, options);
        out.model = Fsrs(outcome.weights);
        out.fitted = outcome.fitted;
    }
    MemoryReplay replay(out.model);
    for (const Answer &a : answers) {
        if (replay.apply(a).predicted)
            ++out.reviews;
    }
    out.states = replay.states();
    out.answers = static_cast<int>(answers.size());
    return out;
}

ExamDayForecast ForecastExamDay(TSQLiteDatabase &db, const QDate &examDay)
{
    const QList<BankQuestion> bank = StudyBank(db);
    const LearnerMemory memory = ReplayLearner(AnswersOnRecord(db), bank, true);
    return ForecastExamDay(memory.model, memory.states, bank, examDay);
}

} // namespace Srs
