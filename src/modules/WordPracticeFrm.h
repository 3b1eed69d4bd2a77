#pragma once

#include "core/bank/WordReads.h"
#include "shell/BaseTabFrm.h"
#include "shell/markup/OptionDraw.h"

#include <QList>
#include <QHash>

class LetterLabel;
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
    void InitFrame() override;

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

    void lblChrAClick(LetterLabel *label);
    void lblChrAMouseEnter(LetterLabel *label);
    void lblChrAMouseLeave(LetterLabel *label);

    // The label of a letter "A" to "Z", or none.
    LetterLabel *letterLabel(const QString &letter) const;
    // Replaces the quiz draws (tests draw from a fixed seed).
    void setOptionDraw(const Markup::OptionDraw &draw) { m_draw = draw; }

protected:
    void wbHTMLContainerDocumentComplete() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    // Moves the keyboard focus along the letter strip (and makes that letter its tab stop).
    void focusLetter(int index);
    void setLetterTabStop(LetterLabel *label);
    void markSelected(LetterLabel *label);

    QWidget *panlGroupShow = nullptr;
    QLabel *lblCurrGroup = nullptr;
    QLabel *lblTotalGroup = nullptr;
    QLabel *lblTotalWords = nullptr;
    QComboBox *cbbWordGroupList = nullptr;
    QWidget *panlLetters = nullptr;
    QList<LetterLabel *> m_letters;

    Markup::OptionDraw m_draw;
    // Whether the ids drawn for the current page's options belong to a word,
    // asked of the bank as the draw needs them: a letter's ids may span the
    // whole word table. Unreadable: every id counts as a word.
    QHash<qint64, bool> m_drawnWordIds;
    bool m_wordIdsUnreadable = false;
    // True while the page list or a page is being rebuilt: the bridge's waits
    // let clicks through, which must not start a second rebuild.
    bool m_rebuilding = false;
};
