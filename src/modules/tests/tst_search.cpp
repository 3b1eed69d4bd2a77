// The search box of the main window on a running program over a real encrypted
// bank: the index is built beside the bank, results appear as the learner
// types, and a result opens its chapter, lesson or word with the question in view.

#include "GuiTestSupport.h"
#include "app/ModuleFrames.h"
#include "core/gui/HtmlView.h"
#include "core/search/SearchService.h"
#include "modules/SpecialPracticeFrm.h"
#include "modules/TeacherLectureFrm.h"
#include "shell/MainFrm.h"
#include "shell/search/SearchBox.h"
#include "shell/search/SearchNavigator.h"
#include "shell/widgets/GroupBar.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using GuiTest::js;
using GuiTest::ModuleSession;
using GuiTest::TestProgram;
using GuiTest::waitFor;

namespace {

// The lecture module first (one lesson), then chapter practice (two chapters,
// one with a passage) and the vocabulary.
void fillSearchBank(TestProgram &program)
{
    // ParamConfig rows go in first, as in the exam bank, before any category rows.
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'搜索测试','ITEM'),(2,12,'','images/LeftMenu/Item_')"));
    // CategoryInfo rows form a tree through their second column, the parent id: module 2 holds
    // unit 21 and lesson 211, module 3 holds 31 with chapters 311 and 312, and module 5 holds 51.
    // The tests later wait for CurrentItem->Tag to equal 311 or 312, so these ids are the chapters
    // a result must open.
    program.exec(QStringLiteral(
        "insert into CategoryInfo values (2,0,'2','课堂讲解',''),(21,2,'1','第一单元',''),(211,21,'1','第一课',''),"
        "(3,0,'3','章节练习',''),(31,3,'1','基础医学',''),(311,31,'1','感染',''),(312,31,'2','阅读',''),"
        "(5,0,'5','词汇练习',''),(51,5,'1','常用词汇','')"));
    // The type ids 1 and 4 come back in the page's element ids: a single-choice question in
    // chapter 311 is Div_Question_1_100113, and a passage question in 312 is
    // Div_Question_4_100401.
    program.exec(QStringLiteral("insert into CategoryType values (1,'单项选择',1),(4,'阅读理解',4)"));
    // Each detail row binds a category and type to a sub-category. Only 1004 carries a passage,
    // and that passage mixes markup, a picture marker and Chinese text; the Chinese test expects
    // the snippet taken from it to have the tags and the marker removed.
    program.exec(QStringLiteral(
        "insert into CategoryDetail values (311,1,1001,'','0'),"
        "(312,4,1004,'Passage: the <b>electrocardiogram</b> [~ecgtrace.jpg] showed 心肌梗死.','1'),(211,1,2001,'','0')"));
    // The five placeholders are bound in the order MedicalID, SubCategory, OrderIndex,
    // QuestionText, Prompt. Every question shares the two answers yes/no, with A as the right one.
    const QString question = QStringLiteral(
        "insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, Answer, Prompt) "
        "values (?,?,?,?,2,'yes','no','A',?)");
    // Enough questions before the wanted one that it starts below the fold.
    for (int i = 1; i <= 12; ++i)
        program.exec(question, {100100 + i, 1001, i, QStringLiteral("Filler question number %1 about anatomy.").arg(i), QString()});
    // This is the only hit the English test expects for "infections". It sits at OrderIndex 13,
    // after twelve fillers, so that opening it must scroll the page, leaving filler 100101 out of
    // view.
    program.exec(question, {100113, 1001, 13, QStringLiteral("Which infection is caused by bacteria?"), QStringLiteral("细菌感染")});
    // The lesson test opens this question first, so that chapter practice is showing when the
    // lecture result is opened.
    program.exec(question, {100114, 1001, 14, QStringLiteral("What follows deep vein thrombosis?"),
                            QStringLiteral("术后发生肺动脉栓塞是常见的并发症")});
    // The passage result is expected to open with this first question of sub-category 1004 in
    // view.
    program.exec(question, {100401, 1004, 1, QStringLiteral("What did the trace show?"), QString()});
    program.exec(question, {100402, 1004, 2, QStringLiteral("Was the patient treated?"), QString()});
    program.exec(question, {200101, 2001, 1, QStringLiteral("Lesson exercise on the heart."), QString()});
    // The last column, 心脏泵血。, is the text the query 泵血 finds. It is listed as "译文：心脏泵血。" and opens
    // the lecture on its Trans tab.
    program.exec(QStringLiteral("insert into ClassHead values (211, 'The heart pumps blood.', 'pump: 泵', "
                                "'Notes on cardiac output.', '心脏泵血。')"));
    // The restart test finds this word through its 'necrosis' column and expects the title
    // 'infarction'. Its example sentence contains 心肌梗, so the Chinese query also lists a 单词
    // heading.
    program.exec(QStringLiteral("insert into Words values (1, 'infarction', '梗死', 'necrosis', "
                                "'Myocardial infarction is common.', '心肌梗死很常见。', 51)"));
}

// Whether the element is shown and at least partly inside the page's window.
bool inView(HtmlView *view, const QString &id)
{
    // getBoundingClientRect is measured against the window, so an element with top -20 and bottom
    // 10 counts as in view. A hidden element has height 0 and fails. Only the vertical extent is
    // checked.
    return js(view, QStringLiteral("(function(){var e=document.getElementById('%1'); if(!e) return false;"
                                   "var r=e.getBoundingClientRect(); return r.height>0 && r.bottom>0 && r.top<window.innerHeight;})()")
                        .arg(id))
        .toBool();
}

} // namespace

// Every test runs on a fresh program and bank: init builds the session and cleanup destroys it, so
// nothing such as an opened chapter or a typed query carries over.
class SearchTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it creates the application object, and Qt requires
    // AA_ShareOpenGLContexts to be set before that point.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();
    void cleanup();

    void typedEnglishQuery_listsResultsAndEnterOpensTheQuestion();
    void chineseQuery_clickOpensThePassageOfAnotherChapter();
    void lessonResult_opensTheLessonOnItsTab();
    void ctrlF_reachesTheBoxFromThePage();
    void indexFileIsBesideTheBankAndReusedAtTheNextStart();
    void resultWhosePlaceIsGone_isSaid();

private:
    TfrmMain *main() const { return m_module->mainWindow(); }
    // The box is looked up by object name on every call, so it can be null while the main window
    // is being rebuilt after a restart.
    SearchBox *box() const { return main()->findChild<SearchBox *>(QStringLiteral("SearchBox")); }
    void type(const QString &text);
    // Shots for the documentation, when VELLUM_SEARCH_SHOTS names a folder.
    void shot(const QString &name);

    // The session owns the running program and its bank. Resetting it ends both.
    std::unique_ptr<ModuleSession> m_module;
};

void SearchTest::init()
{
    // fillSearchBank is handed to the session, which runs it to fill the bank it starts the
    // program over.
    m_module = std::make_unique<ModuleSession>(fillSearchBank);
    QVERIFY(box());
    QVERIFY(LectureFrame(*main()));
    QVERIFY(waitFor([this] { return LectureFrame(*main())->view()->readyState() == HtmlView::Complete; }));
    // Searches are made only once the service reports Ready. Up to 60 seconds are allowed because
    // the first start builds the index.
    QVERIFY(waitFor([this] { return box()->service().state() == SearchService::State::Ready; }, 60000));
}

void SearchTest::cleanup()
{
    m_module.reset();
}

void SearchTest::type(const QString &text)
{
    box()->edit()->setFocus();
    // Select-all followed by Backspace clears the previous query, so the commit replaces it
    // instead of being appended to it.
    box()->edit()->selectAll();
    QTest::keyClick(box()->edit(), Qt::Key_Backspace);
    // Typed as an input method commits it: Chinese as a learner enters it.
    QInputMethodEvent commit;
    // A commit string inserts the whole text in one event, the way an input method hands over a
    // finished Chinese phrase, instead of key by key.
    commit.setCommitString(text);
    QApplication::sendEvent(box()->edit(), &commit);
    // The helper waits for at least one hit, so a query that finds nothing cannot go through it.
    // The "xylophone" case therefore sets the text and calls search() itself.
    QVERIFY(waitFor([this] { return box()->resultList()->isVisible() && !box()->hits().isEmpty(); }, 5000));
}

void SearchTest::shot(const QString &name)
{
    const QString folder = qEnvironmentVariable("VELLUM_SEARCH_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // The short wait lets the window repaint after the last step before grab() copies it.
    QTest::qWait(300);
    main()->grab().save(folder + QLatin1Char('/') + name);
}

void SearchTest::typedEnglishQuery_listsResultsAndEnterOpensTheQuestion()
{
    // The plural query still matches the singular "infection" of question 100113, and that
    // question is the only hit.
    type(QStringLiteral("infections"));
    QListWidget *list = box()->resultList();
    // Heading of the kind, heading of the place, then the result.
    QCOMPARE(list->item(0)->text(), QStringLiteral("题目"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("章节练习 › 基础医学 › 感染"));
    QCOMPARE(box()->hits().size(), 1);
    QCOMPARE(box()->hits().at(0).target, QStringLiteral("100113"));
    QVERIFY(list->item(2)->text().startsWith(QStringLiteral("Which infection is caused by bacteria?")));
    const QString spoken = list->item(2)->data(Qt::AccessibleTextRole).toString();
    // The spoken text puts the chapter name 感染 before the question, joined by a full-width colon.
    QVERIFY2(spoken.contains(QStringLiteral("感染：Which infection")), qPrintable(spoken));
    QCOMPARE(box()->stateLabel()->text(), QStringLiteral("找到 1 条结果。"));
    // Every control of the main window is expected to pass misnamedControls, which must return an
    // empty list.
    QCOMPARE(GuiTest::misnamedControls(main()), QStringList{});
    shot(QStringLiteral("search-english.png"));

    // ↓ chooses the result while the box keeps the focus; Enter opens it.
    QTest::keyClick(box()->edit(), Qt::Key_Down);
    // One Down from the box skips both headings and lands on row 2, the first result.
    QCOMPARE(list->currentRow(), 2);
    QVERIFY(box()->edit()->hasFocus());
    QTest::keyClick(box()->edit(), Qt::Key_Return);
    QVERIFY(!list->isVisible());

    TfrmSpecialPractice *frame = SpecialPracticeFrame(*main());
    QVERIFY(frame);
    // Tag 311 is chapter 感染, which holds sub-category 1001.
    QVERIFY(waitFor([frame] { return frame->CurrentItem && frame->CurrentItem->Tag == 311; }));
    QVERIFY(waitFor([frame] { return inView(frame->view(), QStringLiteral("Div_Question_1_100113")); }));
    // The opened question carries the found-flash class at the moment it is in view.
    QVERIFY(js(frame->view(), QStringLiteral("document.getElementById('Div_Question_1_100113').classList.contains('found-flash')")).toBool());
    // The first filler is out of view, which shows that the page scrolled down to question 13.
    QVERIFY(!inView(frame->view(), QStringLiteral("Div_Question_1_100101")));
    shot(QStringLiteral("search-opened.png"));

    // No results: said, nothing listed.
    box()->edit()->setText(QStringLiteral("xylophone"));
    box()->search();
    QVERIFY(box()->hits().isEmpty());
    QCOMPARE(box()->stateLabel()->text(), QStringLiteral("没有找到“xylophone”。"));
}

void SearchTest::chineseQuery_clickOpensThePassageOfAnotherChapter()
{
    type(QStringLiteral("心肌梗"));
    QStringList kinds;
    for (int i = 0; i < box()->resultList()->count(); ++i)
        kinds << box()->resultList()->item(i)->text();
    // The passage kind heads the list. The word heading also appears because the example sentence
    // of 'infarction' contains the query.
    QCOMPARE(kinds.first(), QStringLiteral("阅读短文"));
    QVERIFY2(kinds.contains(QStringLiteral("单词")), qPrintable(kinds.join(QLatin1Char('|'))));
    // Tags and the [~ecgtrace.jpg] marker are dropped, the match is bolded, and the text before
    // the match is cut to a leading ellipsis.
    QCOMPARE(box()->hits().at(0).snippetHtml, QStringLiteral("…electrocardiogram showed <b>心肌梗</b>死."));
    shot(QStringLiteral("search-chinese.png"));

    // A click on the passage opens its chapter with the passage's first question.
    QListWidget *list = box()->resultList();
    // Row 2 is the first result, below the kind and place headings.
    const QRect row = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    TfrmSpecialPractice *frame = SpecialPracticeFrame(*main());
    QVERIFY(frame);
    QVERIFY(waitFor([frame] { return frame->CurrentItem && frame->CurrentItem->Tag == 312; }));
    QVERIFY(waitFor([frame] { return inView(frame->view(), QStringLiteral("Div_Question_4_100401")); }));
    // The passage area itself is shown along with its first question.
    QVERIFY(inView(frame->view(), QStringLiteral("div_Essay")));
}

void SearchTest::lessonResult_opensTheLessonOnItsTab()
{
    // First away from the lecture, so that the result has to come back to it.
    type(QStringLiteral("thrombosis"));
    // openRow(2) opens the first result directly, without the keyboard.
    box()->openRow(2);
    QVERIFY(waitFor([this] {
        TfrmSpecialPractice *frame = SpecialPracticeFrame(*main());
        return frame && inView(frame->view(), QStringLiteral("Div_Question_1_100114"));
    }));

    type(QStringLiteral("泵血"));
    QCOMPARE(box()->hits().size(), 1);
    // A hit in the lesson's translation is prefixed with 译文：.
    QCOMPARE(box()->resultList()->item(2)->text(), QStringLiteral("译文：心脏泵血。"));
    box()->openRow(2);
    TfrmTeacher_Lecture *lecture = LectureFrame(*main());
    QVERIFY(waitFor([lecture] { return lecture->isVisible(); }));
    // The lecture page reports its chosen tab in body.dataset.tab. The result must switch it to
    // Trans.
    QVERIFY(waitFor([lecture] { return js(lecture->view(), QStringLiteral("document.body.dataset.tab")).toString() == QLatin1String("Trans"); }));
    QVERIFY(inView(lecture->view(), QStringLiteral("div_Trans")));
}

void SearchTest::ctrlF_reachesTheBoxFromThePage()
{
    TfrmTeacher_Lecture *lecture = LectureFrame(*main());
    main()->activateWindow();
    // With the page holding the focus, Ctrl+F has to be handled by the main window, not by the
    // box.
    lecture->view()->setFocus();
    QVERIFY(!box()->edit()->hasFocus());
    QTest::keyClick(main(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(waitFor([this] { return box()->edit()->hasFocus(); }, 5000));
    // Esc closes the list and leaves the text.
    type(QStringLiteral("heart"));
    // Escape hides the list but keeps the query, so the learner can reopen it.
    QTest::keyClick(box()->edit(), Qt::Key_Escape);
    QVERIFY(!box()->resultList()->isVisible());
    QCOMPARE(box()->edit()->text(), QStringLiteral("heart"));
}

void SearchTest::indexFileIsBesideTheBankAndReusedAtTheNextStart()
{
    // The index file is Data/Search.db under the program's own folder, beside the bank.
    const QString index = m_module->program().path(QStringLiteral("Data/Search.db"));
    QVERIFY(QFile::exists(index));
    QCOMPARE(box()->service().indexPath(), QFileInfo(index).absoluteFilePath());
    // The first start has no index yet, so the service reports that it built one.
    QVERIFY(box()->service().rebuilt());
    m_module->restart();
    // box() is checked first because it can be null until the restarted window is built.
    QVERIFY(waitFor([this] { return box() && box()->service().state() == SearchService::State::Ready; }, 60000));
    // The first run wrote history into the bank, but its texts did not change.
    QVERIFY(!box()->service().rebuilt());
    type(QStringLiteral("necrosis"));
    QCOMPARE(box()->hits().at(0).title, QStringLiteral("infarction"));
}

void SearchTest::resultWhosePlaceIsGone_isSaid()
{
    // The hit names chapter 999, which has no row in CategoryInfo, while its question 100113 does
    // exist.
    Search::Hit gone;
    gone.kind = Bank::SearchKind::Question;
    gone.place = Bank::SearchPlace{QStringLiteral("3"), QStringLiteral("章节练习"), 31, QStringLiteral("基础医学"), 999,
                                   QStringLiteral("旧章节")};
    gone.target = QStringLiteral("100113");
    const qsizetype before = m_module->prompter().texts().size();
    // Opening returns false and says so through exactly one new prompt.
    QVERIFY(!OpenSearchHit(*main(), gone));
    QCOMPARE(m_module->prompter().texts().size(), before + 1);
    QVERIFY2(m_module->prompter().texts().last().contains(QStringLiteral("找不到这条结果所在的页面")),
             qPrintable(m_module->prompter().texts().join(QLatin1Char('|'))));
}

QTEST_MAIN(SearchTest)
#include "tst_search.moc"
