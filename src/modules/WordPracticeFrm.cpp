/*
 * Drives the vocabulary practice frame, where side-bar groups, a letter strip and a page chooser
 * pick which slice of a group's words the page shows, each word drawn as a meaning quiz. Choosing
 * a group (SelectGroup) or a letter (lblChrAClick) runs BuildLetterGroups, which reads the
 * letter's word count, refills the chooser and then calls cbbWordGroupListChange; that goes
 * through GoToGroup to ShowGroupPage, which reads one page of words and builds a quiz for each.
 * These steps share m_rebuilding: while it is set, group, letter and chooser events are dropped or
 * undone. The page is filled only after its document loads, when wbHTMLContainerDocumentComplete
 * selects the current group again.
 */
#include "modules/WordPracticeFrm.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/gui/HtmlView.h"
#include "modules/widgets/LetterLabel.h"
#include "modules/widgets/LetterStrip.h"
#include "shell/markup/WordPage.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"
#include "shell/widgets/PictureSets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>


TfrmWordPractice::TfrmWordPractice(QWidget *parent)
    : TfrmBaseTab(parent), m_drawnWordIds([](qint64 id) { return Bank::WordIdExists(*dmMain, id); })
{
    setObjectName(QStringLiteral("frmWordPractice"));
    buildControls();
}

TfrmWordPractice::~TfrmWordPractice() = default;

void TfrmWordPractice::buildControls()
{
    // Side bar: the groups as a strip 60 pixels high, the page chooser below it.
    grbrLeft->setFixedHeight(60);
    grbrLeft->setAccessibleName(QStringLiteral("词汇分组"));

    panlGroupShow = new QWidget(rsplBaseMain);
    panlGroupShow->setObjectName(QStringLiteral("panlGroupShow"));
    panlGroupShow->setAttribute(Qt::WA_StyledBackground);
    auto *grid = new QGridLayout(panlGroupShow);
    grid->setContentsMargins(12, 14, 12, 14);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    auto addPair = [&](int row, const QString &caption, const char *name) {
        auto *captionLabel = new QLabel(caption, panlGroupShow);
        // Each value shows "1" until BuildLetterGroups writes the counts.
        auto *value = new QLabel(QStringLiteral("1"), panlGroupShow);
        value->setObjectName(QString::fromLatin1(name));
        grid->addWidget(captionLabel, row, 0);
        grid->addWidget(value, row, 1);
        return value;
    };
    lblCurrGroup = addPair(0, QStringLiteral("当前组数"), "lblCurrGroup");
    lblTotalGroup = addPair(1, QStringLiteral("本组总数"), "lblTotalGroup");
    lblTotalWords = addPair(2, QStringLiteral("本组单词数"), "lblTotalWords");
    auto *chooserCaption = new QLabel(QStringLiteral("请选择组"), panlGroupShow);
    cbbWordGroupList = new QComboBox(panlGroupShow);
    cbbWordGroupList->setObjectName(QStringLiteral("cbbWordGroupList"));
    cbbWordGroupList->setEditable(false);
    cbbWordGroupList->setAccessibleName(QStringLiteral("请选择组"));
    chooserCaption->setBuddy(cbbWordGroupList);
    grid->addWidget(chooserCaption, 3, 0);
    grid->addWidget(cbbWordGroupList, 3, 1);
    // Only column 1 and the empty row 4 stretch, so the values take the spare width and rows 0 to
    // 3 stay packed at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    setBelowSideBar(panlGroupShow);
    // BuildLetterGroups blocks these signals while it refills the list, then calls the handler
    // once itself.
    connect(cbbWordGroupList, &QComboBox::currentIndexChanged, this, [this] { cbbWordGroupListChange(); });

    // Above the page: the letters A to Z, 31 pixels high.
    panlLetters = new LetterStrip(this);
    setAbovePage(panlLetters);
    connect(panlLetters, &LetterStrip::letterChosen, this,
            [this](const QString &letter) { lblChrAClick(panlLetters->label(letter)); });
    ApplyTabOrder();
}

// Keyboard order: groups, page chooser, word lookup, tool buttons, letters, page.
// The engine creates the widget that takes the page's focus once the page is
// shown: the order is set again then, or Tab from the letters misses the page.
void TfrmWordPractice::ApplyTabOrder()
{
    QList<QWidget *> chain;
    for (BarGroup *group : grbrLeft->groups())
        chain << group->captionButton();
    chain << cbbWordGroupList << edtSearch << bbtnSearch << chkbShowAnswer << bbtnShowMark << bbtnFontsizeBig
          << bbtnFontSizeSmall;
    for (LetterLabel *label : panlLetters->labels())
        chain << label;
    // The container's focus proxy ends the chain when it exists, since that widget takes the
    // page's focus; otherwise the container itself does.
    chain << (wbHTMLContainer->focusProxy() ? wbHTMLContainer->focusProxy() : wbHTMLContainer);
    // Linking each widget to the next makes the chain's order the Tab order; a chain of one entry
    // makes no call.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

LetterLabel *TfrmWordPractice::letterLabel(const QString &letter) const
{
    return panlLetters->label(letter);
}

// ---- set-up -------------------------------------------------------------------

void TfrmWordPractice::LoadTemplate()
{
    TfrmBaseTab::LoadTemplate();
    // When the range cannot be read, MinWordID and MaxWordID keep their earlier values (0 on a new
    // frame), and the option draws use them as the bank-wide bounds.
    if (const auto range = Bank::WordTableRange(*dmMain)) {
        MaxWordID = range->max;
        MinWordID = range->min;
    }
    // The letter is set here and not on a group change, so a newly opened group keeps the letter
    // last chosen.
    CurrentLetter = QStringLiteral("A");
}

void TfrmWordPractice::FillSideBar()
{
    // A picture that cannot be read is reported and ends the strip there; the
    // frame stays usable. A failed read has been reported by the read itself.
    const auto groups = Bank::VocabularyGroups(*dmMain, ModuleCategoryID);
    try {
        PictureSetLoader pictures(ilLeftMenu);
        // A failed group read gives no groups: the loop runs over an empty list.
        for (const Bank::VocabularyGroup &row : groups ? *groups : QList<Bank::VocabularyGroup>{}) {
            BarGroup *group = grbrLeft->addGroup(row.caption);
            // Hint carries the group's bank id, by which BuildLetterGroups and ShowGroupPage read
            // its words.
            group->Hint = row.id;
            group->DividerVisible = false;
            // Vocabulary groups have no items: the list takes neither room nor a keyboard stop.
            group->itemList()->setFocusPolicy(Qt::NoFocus);
            group->itemList()->setMaximumHeight(0);
            connect(group, &BarGroup::opened, this, [this](BarGroup *g) { SelectGroup(g); });
            LoadGroupPictures(group, row.picture, pictures);
            // Only the first group added becomes current; the others wait for their opened signal.
            if (!CurrentGroup)
                MakeGroupCurrent(group);
        }
    } catch (const VellumError &error) {
        MsgBox(error.message());
    }
}

void TfrmWordPractice::wbHTMLContainerDocumentComplete()
{
    ApplyTabOrder();
    // The base markup goes in first; SelectGroup then writes the group's letter pages into it.
    page().write(Markup::WordPracticeContent());
    if (CurrentGroup)
        SelectGroup(CurrentGroup);
}

// ---- groups, letters and pages --------------------------------------------------

void TfrmWordPractice::SelectGroup(BarGroup *group)
{
    // A group opened during a rebuild is ignored, so CurrentGroup and the title stay on the group
    // being built.
    if (m_rebuilding || !group)
        return;
    CurrentGroup = group;
    SetTitle(group->Caption());
    BuildLetterGroups();
    // Only the first selection marks a label, the strip's first one; later group changes keep the
    // chosen letter's label.
    if (!SelectedLetterLabel)
        markSelected(panlLetters->labels().first());
}

void TfrmWordPractice::BuildLetterGroups()
{
    if (!CurrentGroup)
        return;
    // The count covers only the current group and CurrentLetter; its id range bounds the quiz
    // draws of every page of this letter.
    const std::optional<Bank::LetterWords> letter = Bank::LetterWordCount(*dmMain, CurrentGroup->Hint, CurrentLetter);
    if (!letter)
        return; // reported by the read; the page stays as it was

    {
        // The rollback puts m_rebuilding back when the block ends, so clicks let through by the
        // page writes are dropped until the list is complete.
        const QScopedValueRollback rebuilding(m_rebuilding, true);
        LetterMinWordID = letter->ids.min;
        LetterMaxWordID = letter->ids.max;
        const int pages = Markup::WordPageCount(letter->total);
        lblCurrGroup->setText(QStringLiteral("1"));
        lblTotalGroup->setText(QString::number(pages));
        lblTotalWords->setText(QString::number(letter->total));

        Markup::PageSteps steps = Markup::LetterPagesReset(CurrentLetter);
        // A letter without words gets its own page and an empty chooser with no current entry.
        if (pages == 0)
            steps << Markup::NoWordsPage(CurrentLetter);
        StartUnmarked();
        page().write(steps);

        // While blocked, clear and addItem raise no index change; the call after the block does
        // that work once.
        const QSignalBlocker quiet(cbbWordGroupList);
        cbbWordGroupList->clear();
        for (int n = 1; n <= pages; ++n)
            cbbWordGroupList->addItem(Markup::WordPageCaption(n));
        cbbWordGroupList->setCurrentIndex(pages > 0 ? 0 : -1);
    }
    // Called after the rollback so the guard no longer holds: entry 0 becomes page 1, while an
    // empty list (index -1) gives page 0 and ShowGroupPage then draws no words.
    cbbWordGroupListChange();
}

void TfrmWordPractice::cbbWordGroupListChange()
{
    if (m_rebuilding) {
        // A page is being built: the chooser goes back to the page being shown.
        const QSignalBlocker quiet(cbbWordGroupList);
        // With no pages CurrentGroupNo is 0, so the index goes to -1, an empty choice.
        cbbWordGroupList->setCurrentIndex(CurrentGroupNo - 1);
        return;
    }
    const QScopedValueRollback rebuilding(m_rebuilding, true);
    // The index becomes a page number from 1: entry 2 is page 3, and index -1 is page 0.
    CurrentGroupNo = cbbWordGroupList->currentIndex() + 1;
    int shown = -1;
    try {
        shown = page().shownWordPage();
    } catch (const VellumError &error) {
        // A page that cannot say what it shows is built again.
        TryWriteLog(error.message());
    }
    // A page already showing the chosen number is not rebuilt; after a failed read shown stays -1,
    // which no page number equals.
    if (shown == CurrentGroupNo)
        return;
    page().write(Markup::WordPageChosen(CurrentGroupNo));
    GoToGroup(CurrentGroupNo);
}

void TfrmWordPractice::GoToGroup(int page)
{
    // The label shows the number as passed, 0 included.
    lblCurrGroup->setText(QString::number(page));
    ShowGroupPage();
}

void TfrmWordPractice::ShowGroupPage()
{
    const int g = CurrentGroupNo;
    // Page 0, a letter without words, and a frame without a group draw nothing.
    if (!CurrentGroup || g < 1)
        return;
    // The offset is computed in qint64: page g skips (g - 1) × WordsPerPage words, so page 3
    // starts two full pages in.
    const std::optional<QList<Bank::Word>> words = Bank::LetterWordPage(
        *dmMain, CurrentGroup->Hint, CurrentLetter, qint64(g - 1) * Markup::WordsPerPage, Markup::WordsPerPage);
    // A failed read leaves the page as it was.
    if (!words)
        return;

    // Cleared before the draws, so this page's option checks do not reuse answers gathered for the
    // previous page.
    m_drawnWordIds.clear();
    QStringList quizzes;
    quizzes.reserve(words->size());
    // Questions are numbered from 1 on each page, not across pages.
    int number = 1;
    for (const Bank::Word &word : std::as_const(*words))
        quizzes << BuildWordQuiz(word, number++);
    StartUnmarked();
    page().write(Markup::WordGroupPage(g, *words, quizzes));
    // While the box is checked, the answers are revealed again on every new page.
    if (chkbShowAnswer->isChecked())
        ShowAnswers();
}

QString TfrmWordPractice::BuildWordQuiz(const Bank::Word &word, int number)
{
    // The right option is the word's own id; the other draws stay within the letter's ids lo..hi
    // and the bank's MinWordID..MaxWordID, and each is checked through IsWordId.
    const Markup::OptionDraw::Options drawn = ChooseOptionIDs(LetterMinWordID, word.id.toLongLong(), LetterMaxWordID);
    Markup::QuizOptions options;
    options.right = drawn.right;
    // When the meanings cannot be read, the quiz is built with an empty meaning list and only the
    // drawn right position.
    if (const auto meanings = Bank::WordMeanings(*dmMain, drawn.ids))
        options.meanings = QStringList(meanings->begin(), meanings->end());
    return Markup::BuildWordQuiz(CurrentGroupNo, word, number, options);
}

Markup::OptionDraw::Options TfrmWordPractice::ChooseOptionIDs(qint64 lo, qint64 right, qint64 hi)
{
    return m_draw.ChooseOptionIDs(lo, right, hi, MinWordID, MaxWordID, [this](qint64 id) { return IsWordId(id); });
}

bool TfrmWordPractice::IsWordId(qint64 id)
{
    return m_drawnWordIds.hasWord(id);
}

// ---- the letter strip -------------------------------------------------------------

void TfrmWordPractice::lblChrAClick(LetterLabel *label)
{
    // Letter clicks during a rebuild are dropped.
    if (m_rebuilding || !label)
        return;
    // CurrentLetter changes before the check, so it holds the clicked letter even when the page
    // already shows it and nothing is rebuilt.
    CurrentLetter = label->text();
    QString shown;
    try {
        // A failed read leaves shown empty, which no letter equals, so the letter's pages are
        // built again.
        shown = page().shownLetter();
    } catch (const VellumError &error) {
        TryWriteLog(error.message());
    }
    if (shown == CurrentLetter)
        return;
    BuildLetterGroups();
    // The label is marked even when BuildLetterGroups returned early on a failed count read.
    markSelected(label);
}

void TfrmWordPractice::markSelected(LetterLabel *label)
{
    panlLetters->select(label);
    // Once set, SelectGroup no longer falls back to the strip's first label.
    SelectedLetterLabel = label;
}
