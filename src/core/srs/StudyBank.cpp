/*
 * Turns the bank's chapter questions into plan entries, each carrying its number of equally likely
 * guess options.
 */
#include "core/srs/StudyBank.h"

#include "core/bank/StudyBankReads.h"

#include <algorithm>

namespace Srs {

int GuessOptions(const QString &typeId, int answerCount)
{
    // answerCount is clamped to 1..5. Under type "2", four answers give 15 options; under "3"
    // there is no guess.
    const int n = std::clamp(answerCount, 1, 5); // options A..E
    if (typeId == QLatin1String("3"))
        return 0;
    if (typeId == QLatin1String("2"))
        return (1 << n) - 1;
    return n;
}

QList<BankQuestion> StudyBank(TSQLiteDatabase &bankDb)
{
    QList<BankQuestion> bank;
    for (const Bank::ChapterQuestion &q : Bank::ChapterQuestions(bankDb))
        bank.append({q.medicalId, GuessOptions(q.typeId, q.answerCount)});
    return bank;
}

} // namespace Srs
