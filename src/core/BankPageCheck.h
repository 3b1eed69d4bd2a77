#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;
class TSQLiteDatabase;

// Reads every page of a question bank once (pragma quick_check) to find damage
// that the start's test write does not touch. The read takes time in proportion
// to the bank (about a quarter of a second for 35 MB), so it can run on a thread
// of its own, over its own connection, at a low priority: the start shows its
// first page meanwhile, and nothing is written to the bank before the verdict.
class BankPageCheck final
{
public:
    BankPageCheck();
    ~BankPageCheck(); // waits for a check still running
    BankPageCheck(const BankPageCheck &) = delete;
    BankPageCheck &operator=(const BankPageCheck &) = delete;

    // The damage found in the bank: empty when every page reads. The first form
    // reads over a connection of its own, the second over an open one.
    static QString Run(const QString &bankPath, const QByteArray &key);
    static QString Run(TSQLiteDatabase &db);
    // What a start would find wrong with the bank file before taking it into use:
    // empty when it opens with the key, its parameter table reads and every page
    // reads. Over a connection of its own; nothing is written.
    static QString ReadAsStart(const QString &bankPath, const QByteArray &key);

    // Starts Run on its own thread. `finished` is called afterwards on the thread
    // that started the check, from its event loop, unless the check was collected
    // or this object is gone by then.
    void start(const QString &bankPath, const QByteArray &key, std::function<void()> finished);
    // Started and not yet collected.
    bool pending() const { return m_thread != nullptr; }
    // Waits for the check and returns what Run returned; empty when none is pending.
    QString collect();

private:
    QObject m_receiver; // lives on the starting thread: the finished call arrives here
    QThread *m_thread = nullptr;
    std::shared_ptr<QString> m_damage;
};
