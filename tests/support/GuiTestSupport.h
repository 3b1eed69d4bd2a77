#pragma once

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>

class HtmlView;
class QWidget;
class ProgramSession;
class TfrmMain;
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

// A started program over a test bank, with a prompter that records its message
// boxes. The session ends before the prompter it answers through and before the
// program folder it reads; the bridge observer a test set is cleared first, so it
// never outlives the variables it captured.
class ModuleSession final
{
public:
    // fillBank inserts the test's rows into the bank before the program starts.
    explicit ModuleSession(const std::function<void(TestProgram &)> &fillBank);
    ~ModuleSession();
    ModuleSession(const ModuleSession &) = delete;
    ModuleSession &operator=(const ModuleSession &) = delete;

    TestProgram &program() { return *m_program; }
    RecordingPrompter &prompter() { return *m_prompter; }
    TfrmMain *mainWindow() const;
    // Ends the session and starts the program again on the same bank.
    void restart();

private:
    // Made in this order; the destructor ends them in the reverse order.
    std::unique_ptr<TestProgram> m_program;
    std::unique_ptr<RecordingPrompter> m_prompter;
    std::unique_ptr<ProgramSession> m_session;
};

// A question's row in the practice history of the running program's bank, as
// "YD CD Ext2"; "none" when it has none.
QString practiceHistory(qint64 medicalId);
// Clicks the frame's mark button and returns the caption and the message area of
// the message window it showed, on two lines; empty when none showed.
QString markAndReadScore(QWidget *frame);

// Evaluates a JavaScript expression in the page and returns its value.
QVariant js(HtmlView *view, const QString &expression);
// The expression's value as text.
QString pageText(HtmlView *view, const QString &expression);
// Whether the page holds an element with this id.
bool pageHas(HtmlView *view, const QString &elementId);
// The value of the page's input with this id.
QString elementValue(HtmlView *view, const QString &elementId);
// Clicks the element with this id; false when the page has none.
bool clickElement(HtmlView *view, const QString &elementId);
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
    QElapsedTimer m_visibleFor;
    bool m_busy = false;
};

} // namespace GuiTest
