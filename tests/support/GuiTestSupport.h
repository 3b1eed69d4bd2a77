#pragma once

#include "TestSupport.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>

class HtmlView;
class QWidget;
class ProgramSession;
class TSQLiteDatabase;

namespace GuiTest {

// A program folder with the built pages and pictures and a bank that holds the
// schema and the rows a test inserts before it starts the program.
class TestProgram
{
public:
    TestProgram();
    ~TestProgram();

    QString path(const QString &relative = QString()) const { return m_folder.path(relative); }
    // Runs a statement on the bank before the program starts.
    void exec(const QString &sql, const QVariantList &params = {});
    // Starts the program the way its entry does; the set-up connection is closed first.
    std::unique_ptr<ProgramSession> start();

private:
    TestSupport::ProgramFolder m_folder;
    std::unique_ptr<TSQLiteDatabase> m_db;
};

// Evaluates a JavaScript expression in the page and returns its value.
QVariant js(HtmlView *view, const QString &expression);
// The visible controls under root that a screen reader would not read out by what
// they show (a name may add to the shown text), and the controls without text
// (edit boxes, the page, picture buttons) that have no name; empty when all is well.
QStringList misnamedControls(QWidget *root);

// Processes events until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &condition, int milliseconds = 20000);

// Closes the message window whenever it is shown, recording its caption and the
// content of its message area.
class MessageWindowWatcher final : public QObject
{
public:
    MessageWindowWatcher();
    struct Seen
    {
        QString caption;
        QString html;
    };
    QList<Seen> seen;

private:
    void poll();
    QTimer m_timer;
    bool m_busy = false;
};

} // namespace GuiTest
