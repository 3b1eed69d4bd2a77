#include "modules/WordPracticeFrm.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/gui/HtmlView.h"
#include "core/gui/Theme.h"
#include "modules/widgets/LetterLabel.h"
#include "shell/markup/WordPage.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"
#include "shell/widgets/PictureSets.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// "A" is lblChrA, "N" to "T" are lbl10 to lbl16, the others lbl + letter.
QString letterObjectName(QChar letter)
{
    if (letter == QLatin1Char('A'))
        return QStringLiteral("lblChrA");
    if (letter >= QLatin1Char('N') && letter <= QLatin1Char('T'))
        return QStringLiteral("lbl") + QString::number(10 + (letter.unicode() - u'N'));
    return QStringLiteral("lbl") + letter;
}

// Keeps a flag raised for the lifetime of the guard.
class FlagScope
{
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

TfrmWordPractice::TfrmWordPractice(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmWordPractice"));
    buildControls();
}

TfrmWordPractice::~TfrmWordPractice() = default;

void TfrmWordPractice::buildControls()
{
    // Side bar: the groups as a strip 60 pixels high, the page chooser below it.
    auto *left = static_cast<QVBoxLayout *>(rsplBaseMain->layout());
    grbrLeft->setFixedHeight(60);
    grbrLeft->setAccessibleName(QStringLiteral("词汇分组"));
    left->setStretchFactor(grbrLeft, 0);

    panlGroupShow = new QWidget(rsplBaseMain);
    panlGroupShow->setObjectName(QStringLiteral("panlGroupShow"));
    panlGroupShow->setAttribute(Qt::WA_StyledBackground);
    auto *grid = new QGridLayout(panlGroupShow);
    grid->setContentsMargins(12, 14, 12, 14);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    auto addPair = [&](int row, const QString &caption, const char *name) {
        auto *captionLabel = new QLabel(caption, panlGroupShow);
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
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    left->insertWidget(left->indexOf(grbrLeft) + 1, panlGroupShow, 1);
    connect(cbbWordGroupList, &QComboBox::currentIndexChanged, this, [this] { cbbWordGroupListChange(); });

    // Above the page: the letters A to Z, 31 pixels high.
    panlLetters = new QWidget(this);
    panlLetters->setObjectName(QStringLiteral("panlLetters"));
    panlLetters->setFixedHeight(31);
    panlLetters->setAccessibleName(QStringLiteral("单词首字母"));
    auto *strip = new QHBoxLayout(panlLetters);
    strip->setContentsMargins(6, 0, 6, 0);
    strip->setSpacing(0);
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        auto *label = new LetterLabel(QString(QChar(c)), panlLetters);
        label->setObjectName(letterObjectName(QChar(c)));
        label->installEventFilter(this);
        connect(label, &LetterLabel::clicked, this, &TfrmWordPractice::lblChrAClick);
        connect(label, &LetterLabel::mouseEntered, this, &TfrmWordPractice::lblChrAMouseEnter);
        connect(label, &LetterLabel::mouseLeft, this, &TfrmWordPractice::lblChrAMouseLeave);
        strip->addWidget(label);
        m_letters << label;
    }
    strip->addStretch(1);
    for (int i = 0; i < layout()->count(); ++i) {
        auto *column = qobject_cast<QVBoxLayout *>(layout()->itemAt(i)->layout());
        if (column && column->indexOf(wbHTMLContainer) >= 0)
            column->insertWidget(column->indexOf(wbHTMLContainer), panlLetters);
    }
    setLetterTabStop(m_letters.first());

    // Keyboard order: groups, page chooser, word lookup, tool buttons, letters, page.
    setTabOrder(grbrLeft, cbbWordGroupList);
    setTabOrder(cbbWordGroupList, edtSearch);
    QWidget *previous = bbtnFontSizeSmall;
    for (LetterLabel *label : std::as_const(m_letters)) {
        setTabOrder(previous, label);
        previous = label;
    }
    setTabOrder(previous, wbHTMLContainer);
}

LetterLabel *TfrmWordPractice::letterLabel(const QString &letter) const
{
    for (LetterLabel *label : m_letters) {
        if (label->text() == letter)
            return label;
    }
    return nullptr;
}

// ---- set-up -------------------------------------------------------------------

void TfrmWordPractice::LoadTemplate()
{
    TfrmBaseTab::LoadTemplate();
    if (const auto range = Bank::WordTableRange(*dmMain)) {
        MaxWordID = range->max;
        MinWordID = range->min;
    }
    CurrentLetter = QStringLiteral("A");
}

void TfrmWordPractice::InitFrame()
{
    LoadTemplate();
    LoadItemImages();
    LoadTitleImage();
    UpdateBottomButtons();
    ilLeftMenu.setSize(200, 30);
    ilLeftMenu.clear();

    // A picture that cannot be read is reported and ends the strip there; the
    // frame stays usable. A failed read has been reported by the read itself.
    const auto groups = Bank::VocabularyGroups(*dmMain, ModuleCategoryID);
    try {
        PictureSetLoader pictures(ilLeftMenu);
        for (const Bank::VocabularyGroup &row : groups ? *groups : QList<Bank::VocabularyGroup>{}) {
            BarGroup *group = grbrLeft->addGroup(row.caption);
            group->Hint = row.id;
            group->DividerVisible = false;
            // Vocabulary groups have no items: the list takes neither room nor a keyboard stop.
            group->itemList()->setFocusPolicy(Qt::NoFocus);
            group->itemList()->setMaximumHeight(0);
            connect(group, &BarGroup::opened, this, [this](BarGroup *g) { SelectGroup(g); });
            LoadGroupPictures(group, row.picture, pictures);
            if (!CurrentGroup)
                MakeGroupCurrent(group);
        }
    } catch (const VellumError &error) {
        MsgBox(error.message());
    }
    GroupsLoaded();
}

void TfrmWordPractice::wbHTMLContainerDocumentComplete()
{
    page().write(Markup::WordPracticeContent());
    if (CurrentGroup)
        SelectGroup(CurrentGroup);
}

// ---- groups, letters and pages --------------------------------------------------

void TfrmWordPractice::SelectGroup(BarGroup *group)
{
    if (m_rebuilding || !group)
        return;
    CurrentGroup = group;
    SetTitle(group->Caption());
    BuildLetterGroups();
    if (!SelectedLetterLabel)
        markSelected(m_letters.first());
}

void TfrmWordPractice::BuildLetterGroups()
{
    if (!CurrentGroup)
        return;
    const std::optional<Bank::LetterWords> letter = Bank::LetterWordCount(*dmMain, CurrentGroup->Hint, CurrentLetter);
    if (!letter)
        return; // reported by the read; the page stays as it was

    {
        FlagScope rebuilding(m_rebuilding);
        LetterMinWordID = letter->ids.min;
        LetterMaxWordID = letter->ids.max;
        const int pages = Markup::WordPageCount(letter->total);
        lblCurrGroup->setText(QStringLiteral("1"));
        lblTotalGroup->setText(QString::number(pages));
        lblTotalWords->setText(QString::number(letter->total));

        Markup::PageSteps steps = Markup::LetterPagesReset(CurrentLetter);
        if (pages == 0)
            steps << Markup::NoWordsPage(CurrentLetter);
        page().write(steps);

        const QSignalBlocker quiet(cbbWordGroupList);
        cbbWordGroupList->clear();
        for (int n = 1; n <= pages; ++n)
            cbbWordGroupList->addItem(Markup::WordPageCaption(n));
        cbbWordGroupList->setCurrentIndex(pages > 0 ? 0 : -1);
    }
    cbbWordGroupListChange();
}

void TfrmWordPractice::cbbWordGroupListChange()
{
    if (m_rebuilding) {
        // A page is being built: the chooser goes back to the page being shown.
        const QSignalBlocker quiet(cbbWordGroupList);
        cbbWordGroupList->setCurrentIndex(CurrentGroupNo - 1);
        return;
    }
    FlagScope rebuilding(m_rebuilding);
    CurrentGroupNo = cbbWordGroupList->currentIndex() + 1;
    int shown = -1;
    try {
        shown = page().shownWordPage();
    } catch (const VellumError &error) {
        // A page that cannot say what it shows is built again.
        TryWriteLog(error.message());
    }
    if (shown == CurrentGroupNo)
        return;
    page().write(Markup::WordPageChosen(CurrentGroupNo));
    GoToGroup(CurrentGroupNo);
}

void TfrmWordPractice::GoToGroup(int page)
{
    lblCurrGroup->setText(QString::number(page));
    ShowGroupPage();
}

void TfrmWordPractice::ShowGroupPage()
{
    const int g = CurrentGroupNo;
    if (!CurrentGroup || g < 1)
        return;
    const std::optional<QList<Bank::Word>> words = Bank::LetterWordPage(
        *dmMain, CurrentGroup->Hint, CurrentLetter, qint64(g - 1) * Markup::WordsPerPage, Markup::WordsPerPage);
    if (!words)
        return;

    m_drawnWordIds.clear();
    m_wordIdsUnreadable = false;
    QStringList quizzes;
    quizzes.reserve(words->size());
    int number = 1;
    for (const Bank::Word &word : std::as_const(*words))
        quizzes << BuildWordQuiz(word, number++);
    page().write(Markup::WordGroupPage(g, *words, quizzes));
    if (chkbShowAnswer->isChecked())
        ShowAnswers();
}

QString TfrmWordPractice::BuildWordQuiz(const Bank::Word &word, int number)
{
    const Markup::OptionDraw::Options drawn = ChooseOptionIDs(LetterMinWordID, word.id.toLongLong(), LetterMaxWordID);
    Markup::QuizOptions options;
    options.right = drawn.right;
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
    if (m_wordIdsUnreadable)
        return true;
    const auto known = m_drawnWordIds.constFind(id);
    if (known != m_drawnWordIds.cend())
        return *known;
    const std::optional<bool> exists = Bank::WordIdExists(*dmMain, id);
    if (!exists) {
        m_wordIdsUnreadable = true;
        return true;
    }
    m_drawnWordIds.insert(id, *exists);
    return *exists;
}

// ---- the letter strip -------------------------------------------------------------

void TfrmWordPractice::lblChrAClick(LetterLabel *label)
{
    if (m_rebuilding || !label)
        return;
    CurrentLetter = label->text();
    QString shown;
    try {
        shown = page().shownLetter();
    } catch (const VellumError &error) {
        TryWriteLog(error.message());
    }
    if (shown == CurrentLetter)
        return;
    BuildLetterGroups();
    markSelected(label);
}

void TfrmWordPractice::markSelected(LetterLabel *label)
{
    if (SelectedLetterLabel) {
        SelectedLetterLabel->setFontColor(Theme::LetterOther);
        SelectedLetterLabel->setAccessibleDescription(QString());
    }
    label->setFontColor(Theme::LetterChosen);
    label->setAccessibleDescription(QStringLiteral("当前字母"));
    SelectedLetterLabel = label;
    if (!panlLetters->isAncestorOf(focusWidget()))
        setLetterTabStop(label);
}

void TfrmWordPractice::lblChrAMouseEnter(LetterLabel *label)
{
    label->setFontColor(Theme::LetterChosen);
}

void TfrmWordPractice::lblChrAMouseLeave(LetterLabel *label)
{
    if (label->text() != CurrentLetter)
        label->setFontColor(Theme::LetterOther);
}

void TfrmWordPractice::setLetterTabStop(LetterLabel *label)
{
    // The strip is one stop of the Tab chain: the letter last reached (or the
    // selected one); the arrow keys move along the strip.
    for (LetterLabel *other : std::as_const(m_letters))
        other->setFocusPolicy(other == label ? Qt::StrongFocus : Qt::ClickFocus);
}

void TfrmWordPractice::focusLetter(int index)
{
    LetterLabel *label = m_letters.value(std::clamp(index, 0, int(m_letters.size()) - 1));
    setLetterTabStop(label);
    label->setFocus(Qt::OtherFocusReason);
}

bool TfrmWordPractice::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<LetterLabel *>(watched);
    if (label && m_letters.contains(label)) {
        if (event->type() == QEvent::FocusIn) {
            setLetterTabStop(label);
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const int index = int(m_letters.indexOf(label));
            switch (key->key()) {
            case Qt::Key_Left:
            case Qt::Key_Up:
                focusLetter(index - 1);
                return true;
            case Qt::Key_Right:
            case Qt::Key_Down:
                focusLetter(index + 1);
                return true;
            case Qt::Key_Home:
                focusLetter(0);
                return true;
            case Qt::Key_End:
                focusLetter(int(m_letters.size()) - 1);
                return true;
            default:
                break;
            }
            // Typing a letter chooses it.
            if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                const int typed = key->key() - Qt::Key_A;
                focusLetter(typed);
                lblChrAClick(m_letters.at(typed));
                return true;
            }
        }
    }
    return TfrmBaseTab::eventFilter(watched, event);
}
