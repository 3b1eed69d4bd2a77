#pragma once

#include "core/bank/WordReads.h"
#include "shell/BaseTabFrm.h"
#include "shell/markup/OptionDraw.h"

#include <QList>

class LetterLabel;
class LetterStrip;
class QComboBox;

// The vocabulary module: a group's words by initial letter, in pages of 24 with a
// meaning quiz. The side bar is a strip of vocabulary groups above the page
// chooser; a strip of the letters A to Z stands above the page.
class TfrmWordPractice : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmWordPractice(QWidget *parent = nullptr);
    ~TfrmWordPractice() override;

    QString CurrentLetter;
    int CurrentGroupNo = 0;
    LetterLabel *SelectedLetterLabel = nullptr;
    qint64 LetterMinWordID = 0;
    qint64 LetterMaxWordID = 0;
    qint64 MinWordID = 0;
    qint64 MaxWordID = 0;

    void LoadTemplate() override;
    void ApplyTabOrder() override;

    void SelectGroup(BarGroup *group);
    void BuildLetterGroups();
    void cbbWordGroupListChange();
    void GoToGroup(int page);
    void ShowGroupPage();
    // One question of the current page: the word with its running number.
    QString BuildWordQuiz(const Bank::Word &word, int number);
    // The options of the question on word `right` of a letter spanning lo..hi.
    Markup::OptionDraw::Options ChooseOptionIDs(qint64 lo, qint64 right, qint64 hi);
    bool IsWordId(qint64 id);

    // Chooses the letter: builds its page list unless its pages are shown.
    void lblChrAClick(LetterLabel *label);

    // The label of a letter "A" to "Z", or none.
    LetterLabel *letterLabel(const QString &letter) const;
    // Replaces the quiz draws (tests draw from a fixed seed).
    void setOptionDraw(const Markup::OptionDraw &draw) { m_draw = draw; }

protected:
    void wbHTMLContainerDocumentComplete() override;
    // The vocabulary groups, as a strip without items.
    void FillSideBar() override;

private:
    void buildControls();
    void markSelected(LetterLabel *label);

    QWidget *panlGroupShow = nullptr;
    QLabel *lblCurrGroup = nullptr;
    QLabel *lblTotalGroup = nullptr;
    QLabel *lblTotalWords = nullptr;
    QComboBox *cbbWordGroupList = nullptr;
    LetterStrip *panlLetters = nullptr;

    Markup::OptionDraw m_draw;
    // Whether the ids drawn for the current page's options belong to a word.
    Markup::WordIdCache m_drawnWordIds;
    // True while the page list or a page is being rebuilt: the bridge's waits
    // let clicks through, which must not start a second rebuild.
    bool m_rebuilding = false;
};
