/*
 * Runs Search::UpdateIndex on a worker thread at a lowered priority and hands its outcome back to
 * the service's own thread through a queued call to finishBuild, which joins the worker and
 * publishes the new state. The worker shares only the atomics m_cancel and m_schemaReady with the
 * service; m_cancel both stops a build and makes finishBuild drop the result of a stopped one.
 * find opens its IndexReader lazily on the calling thread.
 */
#include "core/search/SearchService.h"

#include "core/GlobaUnit.h"
#include "core/VellumError.h"


#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

SearchService::SearchService(QObject *parent) : QObject(parent) {}

SearchService::~SearchService()
{
    stop();
}

void SearchService::stop()
{
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

void SearchService::start(const QString &bankPath, const QByteArray &key)
{
    // A running build is cancelled and joined before m_cancel is cleared, so it cannot go on
    // writing the index once the new build starts.
    stop();
    // The reader may point at the previous bank's index; find reopens it for the new m_indexPath.
    m_reader.reset();
    m_cancel = false;
    m_schemaReady = false;
    m_indexPath = Search::IndexPathFor(bankPath);
    m_key = key;
    m_state = State::Building;
    m_failure.clear();
    emit stateChanged();
    m_worker = std::thread([this, bankPath, indexPath = m_indexPath, key] {
        // The learner's pages come first: the build takes what the processors leave.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
        bool ok = true;
        bool rebuilt = false;
        QString failure;
        try {
            rebuilt = Search::UpdateIndex(bankPath, indexPath, key, m_cancel, [this] { m_schemaReady = true; }).rebuilt;
        } catch (const VellumError &error) {
            ok = false;
            failure = error.message();
        }
        // The object waits for this thread before it goes, so `this` is alive here;
        // a call still queued when it goes is dropped with it.
        QMetaObject::invokeMethod(this, [this, ok, rebuilt, failure] { finishBuild(ok, rebuilt, failure); }, Qt::QueuedConnection);
    });
}

void SearchService::finishBuild(bool ok, bool rebuilt, const QString &failure)
{
    // The worker queues this call as its very last step, so this join returns as soon as the
    // thread ends.
    if (m_worker.joinable())
        m_worker.join();
    // After stop the result is discarded and the state is left as the caller set it.
    if (m_cancel.load())
        return;
    m_state = ok ? State::Ready : State::Failed;
    m_rebuilt = rebuilt;
    m_failure = failure;
    if (!ok)
        TryWriteLog(QStringLiteral("搜索索引无法建立：") + failure);
    emit stateChanged();
}

Search::Results SearchService::find(const QString &typed, int perKind)
{
    // A build in progress is queried once its tables exist, over the texts written so far; before
    // that, or when Idle or Failed, there is nothing to read.
    if (m_state == State::Failed || (m_state == State::Building && !m_schemaReady.load()) || m_state == State::Idle)
        return {};
    try {
        if (!m_reader)
            m_reader = std::make_unique<Search::IndexReader>(m_indexPath, m_key);
        return m_reader->find(typed, perKind);
    } catch (const VellumError &error) {
        TryWriteLog(error.message());
        // Dropping the reader after an error makes the next query open the index again.
        m_reader.reset();
        return {};
    }
}
