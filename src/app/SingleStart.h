#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// One run of the program per program folder. Two runs on one folder would race
// to install a downloaded bank and write over each other's history; a learner who
// starts the program again while it runs (the window hidden behind others) wants
// the running one. The first start holds a lock file named after the folder for
// its whole run and listens on a local socket of the same name; a later start
// finds the lock held, asks the running one through the socket to come to the
// front, and ends. A lock left by a run that was killed is taken over (its
// process is gone). Both live in the temporary folder, beside each other: the
// program folder holds only what the learner installed and the learner's data.
class SingleStart final : public QObject
{
    Q_OBJECT

public:
    explicit SingleStart(const QString &programDir);
    ~SingleStart() override;

    // True when this process is the run of the folder (or no lock can be made at
    // all: then the start goes on unguarded). False when
    // another run holds the folder: it has been asked to come to the front.
    bool claim();

    // The window that comes to the front when a later start asks; a request that
    // arrives before there is one is kept until then.
    void setWindow(QWidget *window);

    // How long a later start keeps trying to reach a run that holds the lock
    // but does not listen yet.
    static constexpr int ReachTimeoutMs = 20000;

private:
    void listen();
    void onRequest();
    void bringToFront();
    bool askRunningToComeForward();

    QString m_serverName;
    QLockFile m_lock;
    QLocalServer m_server;
    QPointer<QWidget> m_window;
    bool m_frontWanted = false;
};
