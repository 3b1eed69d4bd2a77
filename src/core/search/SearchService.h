#pragma once

#include "core/search/SearchIndex.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

// The search of a run: keeps the index up to date on a thread of its own and
// answers queries on the thread that made it. Queries work while the index is
// being built (over what is written so far), and the state says so.
class SearchService final : public QObject
{
    Q_OBJECT

public:
    enum class State { Idle, Building, Ready, Failed };

    explicit SearchService(QObject *parent = nullptr);
    ~SearchService() override; // stops a build still running and waits for it

    // Starts bringing the index of the bank up to date (at a low priority).
    void start(const QString &bankPath, const QByteArray &key);
    State state() const { return m_state; }
    // What went wrong, when Failed.
    QString failure() const { return m_failure; }
    QString indexPath() const { return m_indexPath; }
    // Whether the last build that ended had to make the index again (false when
    // the index already matched the bank).
    bool rebuilt() const { return m_rebuilt; }

    // Results of a query; none before the index's tables exist or after a failure.
    Search::Results find(const QString &typed, int perKind = 30);

signals:
    void stateChanged();

private:
    void finishBuild(bool ok, bool rebuilt, const QString &failure);
    void stop();

    QString m_indexPath;
    QByteArray m_key;
    State m_state = State::Idle;
    bool m_rebuilt = false;
    QString m_failure;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_schemaReady{false};
    std::thread m_worker;
    std::unique_ptr<Search::IndexReader> m_reader;
};
