// Answering with the keyboard on the real engine: key events go into the view's
// input widget, as the learner's keys do, on a chapter page and an exam page.
#include "KeyboardBank.h"
#include "core/gui/HtmlView.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "shell/widgets/GroupBar.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

using GuiTest::elementValue;
using GuiTest::js;
using GuiTest::MessageWindowWatcher;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::pageText;
using GuiTest::TestProgram;
using GuiTest::waitFor;


// Each test gets a fresh session over fillKeyboardBank. m_frame starts as the frame under key "3",
// and openExam replaces it with module "4"'s frame, so frame() and view() always follow the
// current one.
class KeyboardTest : public QObject
{
    Q_OBJECT

public:
    // Set before the application object is built, as this Qt attribute must be.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();
    void cleanup();

    void chapter_keysChooseAndMoveAcrossSections();
    void checkBoxes_toggle();
    void textBox_keepsEveryKey();
    void ctrlEnter_marksThroughTheFrame_andAgainClears();
    void textSize_ctrlKeys();
    void flagKey_callsTheFlagOfTheQuestionWithTheAttention();
    void exam_keysChooseMoveThroughPassagesAndMark();

private:
    TfrmBaseTab *frame() const { return m_frame; }
    HtmlView *view() const { return m_frame->view(); }
    // Key events go to the view's focus proxy when it has one, since that widget is the one that
    // takes keyboard input; otherwise they go to the view itself.
    QWidget *keyTarget() const { return view()->focusProxy() ? view()->focusProxy() : view(); }
    // Gives the page the keyboard, as a click into it would.
    void focusPage() const;
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    void press(char key) const;
    // "key id" of the question with the attention ("" when none).
    QString attention() const;
    bool checked(const QString &inputId) const;
    bool waitAttention(const QString &expected) const;
    TfrmBaseTab *openExam();

    std::unique_ptr<ModuleSession> m_module;
    TfrmBaseTab *m_frame = nullptr;
};

// The test waits for both the load and the first question's div before giving focus, so every test
// begins on a page that is ready for keys.
void KeyboardTest::init()
{
    m_module = std::make_unique<ModuleSession>(fillKeyboardBank);
    m_frame = m_module->mainWindow()->frameForKey(QStringLiteral("3"));
    QVERIFY(m_frame);
    QVERIFY(waitFor([this] { return view()->readyState() == HtmlView::Complete; }));
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Div_Question_1_100101")); }));
    focusPage();
}

void KeyboardTest::cleanup()
{
    m_frame = nullptr;
    m_module.reset();
}

// The window is made active before setFocus, and the test waits up to 5000 ms for the key target
// to hold focus. The page's active element is then blurred so that no field inside the page
// swallows the keys.
void KeyboardTest::focusPage() const
{
    QWidget *window = m_module->mainWindow();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    view()->setFocus();
    QVERIFY(waitFor([this] { return keyTarget()->hasFocus(); }, 5000));
    js(view(), QStringLiteral("document.activeElement && document.activeElement.blur && document.activeElement.blur()"));
}

void KeyboardTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(keyTarget(), key, modifiers);
}

void KeyboardTest::press(char key) const
{
    QTest::keyClick(keyTarget(), key);
}

// When zero or several elements carry kb-attention, the count is returned instead (for example "0
// marked"), so a failure shows what went wrong.
QString KeyboardTest::attention() const
{
    return pageText(view(), QStringLiteral(
        "(function(){var d=document.querySelectorAll('.kb-attention'); if(d.length!==1) return d.length+' marked';"
        "var q=Vellum.answers.fromDiv(d[0]); return q.key+' '+q.id;})()"));
}

// A missing element gives false through the empty-object fallback instead of a script error.
bool KeyboardTest::checked(const QString &inputId) const
{
    return js(view(), QStringLiteral("!!(document.getElementById('%1')||{}).checked").arg(inputId)).toBool();
}

// On timeout, the last value seen and the expected one are logged before false is returned.
bool KeyboardTest::waitAttention(const QString &expected) const
{
    const bool ok = waitFor([&] { return attention() == expected; }, 5000);
    if (!ok)
        qWarning("attention: %s, expected %s", qPrintable(attention()), qPrintable(expected));
    return ok;
}

// m_frame is replaced before the checks, so after a null return view() points at whatever frame
// was found, or at nothing.
TfrmBaseTab *KeyboardTest::openExam()
{
    m_frame = GuiTest::openModule(m_module->mainWindow(), QStringLiteral("4"));
    if (!m_frame || !waitFor([this] { return pageHas(view(), QStringLiteral("Div_Question_7_410101")); }))
        return nullptr;
    focusPage();
    return m_frame;
}

void KeyboardTest::chapter_keysChooseAndMoveAcrossSections()
{
    // The first question has the attention, visibly, and is a named group.
    QVERIFY(waitAttention(QStringLiteral("1 100101")));
    // The role lets a screen reader treat the question's options as one named group.
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('Div_Question_1_100101').getAttribute('role')")),
             QStringLiteral("group"));
    QVERIFY(js(view(), QStringLiteral("getComputedStyle(document.querySelector('.kb-attention')).outlineStyle === 'solid'")).toBool());

    // Digits and letters choose; a radio button moves to the new choice.
    press('2');
    QVERIFY(waitFor([this] { return checked(QStringLiteral("Question_Radio_1_100101_B")); }, 5000));
    // IsAnswered is a page global that becomes 1 after the first choice.
    QCOMPARE(js(view(), QStringLiteral("IsAnswered")).toInt(), 1);
    press('c');
    QVERIFY(waitFor([this] { return checked(QStringLiteral("Question_Radio_1_100101_C")); }, 5000));
    QVERIFY(!checked(QStringLiteral("Question_Radio_1_100101_B")));
    // The hidden answer field holds the chosen letter.
    QCOMPARE(elementValue(view(), QStringLiteral("Question_Your_Ans_1_100101")), QStringLiteral("C"));
    // The screen reader hears the choice from the live region.
    QVERIFY(waitFor([this] { return pageText(view(), QStringLiteral("document.getElementById('kb_live').textContent"))
                                        .contains(QStringLiteral("已选择 C.kidney")); }, 5000));
    QCOMPARE(pageText(view(), QStringLiteral("document.getElementById('kb_live').getAttribute('aria-live')")), QStringLiteral("polite"));
    // A key past the options of the question changes nothing.
    press('5');
    QCOMPARE(elementValue(view(), QStringLiteral("Question_Your_Ans_1_100101")), QStringLiteral("C"));

    // Down / N move on, into the next section; Up / P come back.
    const struct
    {
        char letter;
        Qt::Key key;
        QString expected;
    } moves[] = {
        {0, Qt::Key_Down, QStringLiteral("1 100102")},
        {'n', Qt::Key_unknown, QStringLiteral("1 100103")},
        {0, Qt::Key_Down, QStringLiteral("2 100201")}, // across into the text-answer section
        {0, Qt::Key_Down, QStringLiteral("2 100201")}, // the last question stays
        {'p', Qt::Key_unknown, QStringLiteral("1 100103")},
        {0, Qt::Key_Up, QStringLiteral("1 100102")},
    };
    for (const auto &move : moves) {
        if (move.letter)
            press(move.letter);
        else
            press(move.key);
        QVERIFY(waitAttention(move.expected));
        // The section key is the first word of the expected text, for example "2 100201" gives
        // "2", compared with the page's CurCataID.
        const QString key = move.expected.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(pageText(view(), QStringLiteral("CurCataID")), key);
        // The question is the one on screen.
        QVERIFY(js(view(), QStringLiteral("getComputedStyle(document.getElementById('Div_Question_%1')).display !== 'none'")
                               .arg(QString(move.expected).replace(QLatin1Char(' '), QLatin1Char('_'))))
                    .toBool());
    }
    // The question that takes the attention is announced by its text.
    QVERIFY(waitFor([this] { return pageText(view(), QStringLiteral("document.getElementById('kb_live').textContent"))
                                        .contains(QStringLiteral("Insulin is made in the")); }, 5000));
    // After the moves, the attention is on 100102, so this '2' chooses B there.
    press('2');
    QVERIFY(waitFor([this] { return checked(QStringLiteral("Question_Radio_1_100102_B")); }, 5000));
    QVERIFY(checked(QStringLiteral("Question_Radio_1_100101_C"))); // the earlier answer stays
}

void KeyboardTest::checkBoxes_toggle()
{
    // Item 1 of the first group opens the page whose section 3 holds check boxes.
    BarItem *item = frame()->groupBar()->groups().at(0)->item(1);
    item->OnClick(item);
    QVERIFY(waitFor([this] { return pageHas(view(), QStringLiteral("Div_Question_3_100301")); }));
    focusPage();
    QVERIFY(waitAttention(QStringLiteral("3 100301")));
    press('1');
    press('3');
    // 1 and 3 tick A and C, which the answer field joins as "AC".
    QVERIFY(waitFor([this] { return elementValue(view(), QStringLiteral("Question_Your_Ans_3_100301")) == QLatin1String("AC"); }, 5000));
    press('a'); // A again: off
    QVERIFY(waitFor([this] { return elementValue(view(), QStringLiteral("Question_Your_Ans_3_100301")) == QLatin1String("C"); }, 5000));
    QVERIFY(!checked(QStringLiteral("Question_CheckBox_3_100301_A")));
    QVERIFY(checked(QStringLiteral("Question_CheckBox_3_100301_C")));
    QVERIFY(waitFor([this] { return pageText(view(), QStringLiteral("document.getElementById('kb_live').textContent"))
                                        .startsWith(QStringLiteral("已取消 A.")); }, 5000));
}

void KeyboardTest::textBox_keepsEveryKey()
{
    // Three Downs from 100101 pass 100102 and 100103 and land on the text question 100201.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QVERIFY(waitAttention(QStringLiteral("2 100201")));
    js(view(), QStringLiteral("document.getElementById('Question_Text_2_100201').focus()"));
    QCOMPARE(pageText(view(), QStringLiteral("document.activeElement.id")), QStringLiteral("Question_Text_2_100201"));
    // Letters that choose and move elsewhere, digits and F are typed here.
    QTest::keyClicks(keyTarget(), QStringLiteral("a1 nfp"));
    QVERIFY(waitFor([this] { return elementValue(view(), QStringLiteral("Question_Text_2_100201")) == QLatin1String("a1 nfp"); }, 5000));
    press(Qt::Key_Up);
    // qWait(0) lets queued events run before the check, so a move would already have shown.
    QTest::qWait(0);
    QCOMPARE(attention(), QStringLiteral("2 100201"));
    QCOMPARE(pageText(view(), QStringLiteral("CurCataID")), QStringLiteral("2"));
    QCOMPARE(elementValue(view(), QStringLiteral("Question_Your_Ans_2_100201")), QStringLiteral("a1 nfp"));
    // The 'a' typed into the box did not choose anything on 100103.
    QVERIFY(!checked(QStringLiteral("Question_Radio_1_100103_A")));
}

void KeyboardTest::ctrlEnter_marksThroughTheFrame_andAgainClears()
{
    auto *mark = frame()->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"));
    {
        // Nothing answered: the frame's own notice, as a click says it.
        MessageWindowWatcher watcher;
        press(Qt::Key_Return, Qt::ControlModifier);
        // Marking goes through the frame and can take time, so the test waits up to 10 seconds for
        // the message window.
        QVERIFY(waitFor([&watcher] { return !watcher.seen.isEmpty(); }, 10000));
        QVERIFY(watcher.seen.last().html.contains(QStringLiteral("还没有开始答题，不需要批阅!")));
        QVERIFY(!frame()->Marked);
    }
    focusPage();
    press('1');
    QVERIFY(waitFor([this] { return checked(QStringLiteral("Question_Radio_1_100101_A")); }, 5000));
    {
        MessageWindowWatcher watcher;
        press(Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(waitFor([&watcher] { return !watcher.seen.isEmpty(); }, 10000));
        QCOMPARE(watcher.seen.last().caption, QStringLiteral("批阅试卷结果"));
        QVERIFY(frame()->Marked);
        QCOMPARE(mark->text(), QStringLiteral("重新答题"));
        QCOMPARE(GuiTest::practiceHistory(100101), QStringLiteral("1 0 1")); // recorded by the program
        QCOMPARE(js(view(), QStringLiteral("IsMarked")).toInt(), 1);
    }
    // Marked: choosing is closed, and Ctrl+Enter (keypad Enter too) starts again.
    focusPage();
    // A choice after marking is refused; qWait(0) lets it be handled before B is checked.
    press('2');
    QTest::qWait(0);
    QVERIFY(!checked(QStringLiteral("Question_Radio_1_100101_B")));
    press(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY(waitFor([this] { return !frame()->Marked; }, 5000));
    QCOMPARE(mark->text(), QStringLiteral("批阅试卷"));
    QCOMPARE(js(view(), QStringLiteral("IsMarked")).toInt(), 0);
}

void KeyboardTest::textSize_ctrlKeys()
{
    const QString size = QStringLiteral("getComputedStyle(document.documentElement).getPropertyValue('--study-size').trim()");
    // The page starts at 16px. Ctrl+= gives 17, a second one 18, and three Ctrl+- bring it to 15;
    // Ctrl+0 sets it back to 16.
    QCOMPARE(pageText(view(), size), QStringLiteral("16px"));
    press(Qt::Key_Equal, Qt::ControlModifier);
    QVERIFY(waitFor([&] { return pageText(view(), size) == QLatin1String("17px"); }, 5000));
    press(Qt::Key_Equal, Qt::ControlModifier);
    press(Qt::Key_Minus, Qt::ControlModifier);
    press(Qt::Key_Minus, Qt::ControlModifier);
    press(Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(waitFor([&] { return pageText(view(), size) == QLatin1String("15px"); }, 5000));
    press(Qt::Key_0, Qt::ControlModifier);
    QVERIFY(waitFor([&] { return pageText(view(), size) == QLatin1String("16px"); }, 5000));
    // The key hint is on the page, above the questions.
    QVERIFY(pageText(view(), QStringLiteral("document.getElementById('kb_hint').textContent")).contains(QStringLiteral("Ctrl+Enter 批阅")));
    QVERIFY(js(view(), QStringLiteral("document.getElementById('pane_questions').contains(document.getElementById('kb_hint'))")).toBool());
}

void KeyboardTest::flagKey_callsTheFlagOfTheQuestionWithTheAttention()
{
    // Without flags in the program F does nothing (and breaks nothing).
    press('f');
    press(Qt::Key_Down);
    QVERIFY(waitAttention(QStringLiteral("1 100102")));
    // An empty Vellum.errors shows that F without ToggleFlag raised no error on the page.
    QCOMPARE(pageText(view(), QStringLiteral("Vellum.errors.join('\\n')")), QString());
    // With them, F flags the question that has the attention.
    js(view(), QStringLiteral("window.flagged = []; window.ToggleFlag = function (id) { window.flagged.push(String(id)); }"));
    press('f');
    QVERIFY(waitFor([this] { return pageText(view(), QStringLiteral("window.flagged.join()")) == QLatin1String("100102"); }, 5000));
}

void KeyboardTest::exam_keysChooseMoveThroughPassagesAndMark()
{
    QVERIFY(openExam());
    QVERIFY(waitAttention(QStringLiteral("7 410101")));
    press('b');
    QVERIFY(waitFor([this] { return checked(QStringLiteral("Question_Radio_7_410101_B")); }, 5000));
    // On through the second passage (its chooser follows) into the next section.
    press(Qt::Key_Down);
    QVERIFY(waitAttention(QStringLiteral("7 410201")));
    // Moving to the second passage switches the passage chooser ComBox_Select_7 to 4102 along with
    // it.
    QCOMPARE(elementValue(view(), QStringLiteral("ComBox_Select_7")), QStringLiteral("4102"));
    press('2');
    QVERIFY(waitFor([this] { return checked(QStringLiteral("Question_Radio_7_410201_B")); }, 5000));
    press('n');
    QVERIFY(waitAttention(QStringLiteral("2 410401")));
    QCOMPARE(pageText(view(), QStringLiteral("CurCataID")), QStringLiteral("2"));
    // The text box of the exam keeps its keys too.
    js(view(), QStringLiteral("document.getElementById('Question_Text_2_410401').focus()"));
    QTest::keyClicks(keyTarget(), QStringLiteral("kidneys"));
    QVERIFY(waitFor([this] { return elementValue(view(), QStringLiteral("Question_Text_2_410401")) == QLatin1String("kidneys"); }, 5000));
    QCOMPARE(attention(), QStringLiteral("2 410401"));
    press(Qt::Key_Up); // in the box: no move
    QTest::qWait(0);
    QCOMPARE(attention(), QStringLiteral("2 410401"));

    MessageWindowWatcher watcher;
    press(Qt::Key_Return, Qt::ControlModifier); // from inside the text box
    QVERIFY(waitFor([&watcher] { return !watcher.seen.isEmpty(); }, 10000));
    QCOMPARE(watcher.seen.last().caption, QStringLiteral("批阅试卷结果"));
    QVERIFY(frame()->Marked);
    QCOMPARE(GuiTest::practiceHistory(410401), QStringLiteral("1 0 1"));
    // The text answer of 410401 is recorded as "1 0 1", like the correct chapter answer, while
    // 410101, answered B, is recorded as "0 1 2".
    QCOMPARE(GuiTest::practiceHistory(410101), QStringLiteral("0 1 2"));
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
