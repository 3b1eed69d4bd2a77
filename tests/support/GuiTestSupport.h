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
class TfrmBaseTab;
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

// One question of a test bank: the options fill A, B, ... and set AnswerCount
// (none: a text answer).
struct Question
{
    qint64 id = 0;
    qint64 sub = 0;
    int order = 0;
    QString text;
    QStringList options;
    QString answer;
    QString prompt;
};

// The rows of a test bank by what they are, not by their column positions: each
// statement names its columns and binds its values.
//   BankRows(program).category(3, 0, "3", "章节练习").set(311, 1, 1001).question({100101, 1001, 1, ...});
class BankRows
{
public:
    explicit BankRows(TestProgram &program);
    explicit BankRows(TSQLiteDatabase &db);

    // ParamConfig: the ids follow in the order of the calls, from 1.
    BankRows &parameter(int key, const QString &description, const QString &value);
    // CategoryInfo: a toolbar row (parent 0), a group or an item.
    BankRows &category(qint64 id, qint64 parent, const QString &orderIndex, const QString &text);
    // CategoryType.
    BankRows &type(qint64 id, const QString &text, int orderIndex);
    // CategoryDetail: a set of an item, of one type, with its passage.
    BankRows &set(qint64 category, qint64 type, qint64 sub, const QString &passage = QString(),
                  const QString &typeId = QStringLiteral("0"));
    // ClassHead: one text row of a lesson.
    BankRows &lessonText(qint64 category, const QString &essay, const QString &words = QString(),
                         const QString &notes = QString(), const QString &translation = QString());
    // MedicalInfo.
    BankRows &question(const Question &question);
    // Words: one word of a vocabulary group.
    BankRows &word(qint64 id, const QString &word, const QString &explanation, qint64 group,
                   const QString &similar = QString(), const QString &exampleEn = QString(), const QString &exampleCn = QString());

private:
    std::function<void(const QString &, const QVariantList &)> m_exec;
    int m_parameters = 0;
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
// Waits until the view's current content is painted; false on time-out.
bool waitPainted(HtmlView *view, int milliseconds = 30000);

// Clicks the toolbar button of the module key ("1" study plan ... "7" contact) and
// returns its frame once its page is painted; nullptr when the bank has no such
// module. The one place that knows how the main window holds its buttons.
TfrmBaseTab *openModule(TfrmMain *main, const QString &key);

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
