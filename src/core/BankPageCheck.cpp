#include "core/BankPageCheck.h"

#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"
#include "core/bank/QuickCheck.h"
#include "core/bank/StartReads.h"

#include <QThread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const QString DamagedBank = QStringLiteral("题库文件已损坏：");

// A nice value of 10 gives the thread about a tenth of a busy processor: the
// first page is drawn first, and a write that has to wait for the verdict still
// gets it soon. (Idle scheduling could starve such a wait, and an ordinary user
// cannot raise a thread back from it.)
void yieldToTheStart()
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
}

} // namespace

BankPageCheck::BankPageCheck() = default;

BankPageCheck::~BankPageCheck()
{
    collect();
}

QString BankPageCheck::Run(TSQLiteDatabase &db)
{
    try {
        // The main file only: the learner file attached to the same connection has a check of its own.
        const QString verdict = Bank::QuickCheckVerdict(db, QStringLiteral("main"));
        return verdict == QLatin1String("ok") ? QString() : DamagedBank + verdict;
    } catch (const VellumError &error) {
        return error.message();
    }
}

QString BankPageCheck::Run(const QString &bankPath, const QByteArray &key)
{
    try {
        TSQLiteDatabase db(bankPath, key, TSQLiteDatabase::OpenMode::ExistingOnly);
        return Run(db);
    } catch (const VellumError &error) {
        return error.message();
    }
}

QString BankPageCheck::ReadAsStart(const QString &bankPath, const QByteArray &key)
{
    try {
        TSQLiteDatabase db(bankPath, key, TSQLiteDatabase::OpenMode::ExistingOnly);
        Bank::ReadParameterTable(db);
        return Run(db);
    } catch (const VellumError &error) {
        return error.message();
    }
}

void BankPageCheck::start(const QString &bankPath, const QByteArray &key, std::function<void()> finished)
{
    collect();
    auto damage = std::make_shared<QString>();
    m_damage = damage;
    QObject *receiver = &m_receiver;
    m_thread = QThread::create([bankPath, key, damage, receiver, finished = std::move(finished)] {
        yieldToTheStart();
        *damage = Run(bankPath, key);
        // Posted to the receiver: dropped if the receiver is destroyed first, which
        // only happens after collect() has waited for this thread.
        if (finished)
            QMetaObject::invokeMethod(receiver, finished, Qt::QueuedConnection);
    });
    m_thread->start();
}

QString BankPageCheck::collect()
{
    if (!m_thread)
        return QString();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    QString damage = std::move(*m_damage);
    m_damage.reset();
    return damage;
}
