#pragma once

#include "core/ImageList.h"
#include "core/bank/BankRows.h"
#include "core/learner/AnswerEvents.h"
#include "services/ShowMessageFrm.h"

#include <QWidget>
#include <memory>

class BarGroup;
class BarItem;
class GroupBar;
class HtmlView;
class PictureSetLoader;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TSQLiteDatabase;
class QuestionPage;
class WordLookupBox;

// The frame every module of the main window specialises: a side bar of groups
// and items from the category tree with the word lookup below it, and a title bar
// with tool buttons above the HTML view that shows the module's page. Module
// frames override the virtual operations; what they leave alone behaves as here.
class TfrmBaseTab : public QWidget
{
    Q_OBJECT

public:
    // The page of a frame's template, as a file URL.
    static QUrl templateUrl(const QString &fileName);
    explicit TfrmBaseTab(QWidget *parent = nullptr);
    ~TfrmBaseTab() override;

    int ModuleCategoryID = 0;
    BarGroup *CurrentGroup = nullptr;
    BarItem *CurrentItem = nullptr;
    bool ShowFinishButtons = false;
    bool ShowToolButtons = true;
    bool AnswersShown = false;
    bool Marked = false;

    // Virtual operations, in the order the module frames know them.
    virtual void OpenGroup(BarGroup *group);
    virtual void LoadTemplate();
    virtual void InitFrame();
    virtual void GroupsLoaded();
    virtual void LoadGroupItems(BarGroup *group);
    virtual bool CanChangeItem(BarItem *item);
    virtual void ShowCurrentItem();
    virtual void ShowAnswers();
    virtual void MarkPaper();
    virtual void SendFeedback();

    void SetTitle(const QString &title);
    void LoadItemImages();
    void LoadTitleImage();
    void UpdateBottomButtons();
    // Tab goes side bar, page, tool buttons, lookup. Set again once the page
    // exists, as the engine creates the widget that takes its focus only then.
    virtual void ApplyTabOrder();
    // Shows the item's page, after CanChangeItem and HasPageFor agreed; a click
    // on the item whose page is shown changes nothing. A module whose
    // ShowCurrentItem reads first and returns before the base step when it cannot
    // build the page leaves the shown item current.
    void ItemClick(BarItem *item);
    // The item whose page is shown, as group caption and tag ("基础医学/311"), and
    // the way back to it (opening its group); false when the side bar has no such item.
    QString ShownItemKey() const;
    bool ShowItemByKey(const QString &key);
    // Whether the item has a page to show; a module says why when it has none.
    virtual bool HasPageFor(BarItem *item);
    // Shows the text as HTML in the message window; returns once it is closed.
    void ShowMessageWindow(TfrmShowMessage::Kind kind, const QString &text);
    QString GetInfoID(const QString &categoryId);

    // Question page markup.
    QString BuildQuestionHtml(const QString &key, const QString &type, const Bank::Question &question, const QString &number) const;
    QString BuildQuestionButton(const QString &key, const Bank::Question &question, const QString &number) const;
    QString BuildCategoryBlock(const QString &key, const QString &firstId, const QString &idList, const QString &typeText,
                               const QString &questions, const QString &subCategory) const;
    QString BuildCategoryButtons(const QString &key, const QString &buttons) const;
    QString BuildCategoryTypeButton(const QString &key, const QString &flag) const;
    QString BuildCategoryList(const QString &keys, const QString &texts) const;
    QString ExpandInlineImages(const QString &text) const;

    // Marking and practice history.
    void AddHistoryRows(const QString &subCategory);
    // Every set of a page in one transaction.
    void AddHistoryRows(const QStringList &subCategories);
    void UpdateHistoryRows(const QString &subCategory, const QString &ids, bool right);
    // `answers`: the page's MarkAnswers, recorded in the learner file with the counters.
    // True when the marking was committed (or had nothing to keep).
    bool SaveMarkResult(const QString &rightList, const QString &wrongList, const QString &answers = QString());
    QString BuildScoreTable(const QString &markResult) const;

    HtmlView *view() const { return wbHTMLContainer; }
    // A frame made ahead, while the program is idle, keeps its first page for the
    // learner's click: the first showing of some modules writes (the practice
    // history) or asks (an exam left open), which only the learner's choice may
    // start. Hold before InitFrame; Release runs what the loaded template would
    // have run, at once when it has loaded, else when it does.
    void HoldFirstShowing();
    void ReleaseFirstShowing();
    bool isFirstShowingHeld() const { return m_firstShowing != FirstShowing::Free; }
    // Held, and its template still loading.
    bool isTemplateLoadingHeld() const { return m_firstShowing == FirstShowing::Held; }
    // The frame's page, as the program writes to it and calls it.
    QuestionPage &page() const { return *m_page; }
    // The flagged questions of the learner file (none when it cannot be read).
    static QList<qint64> FlaggedQuestions();
    GroupBar *groupBar() const { return grbrLeft; }

protected:
    // Extension points of the module frames.
    // Fills the side bar with the module's groups (InitFrame calls it between
    // loading the pictures and GroupsLoaded); by default the category tree's
    // groups under ModuleCategoryID, with the first group's items.
    virtual void FillSideBar();
    // Puts the widget (the frame takes it over) between the title bar and the page.
    void setAbovePage(QWidget *widget);
    // Puts the widget below the side bar's groups, above the bottom panel; it
    // takes the room the groups leave.
    void setBelowSideBar(QWidget *widget);

    // A new page starts unmarked: the mark button offers 批阅试卷 again, and the
    // answers a marking showed are hidden (answers the learner showed stay shown).
    void StartUnmarked();

    // While the page holds answers, asks the learner whether to discard them;
    // true when there is nothing to lose or the learner agrees.
    bool AskBeforeLosingAnswers(const QString &question);

    // Marking hooks of a module: the text of the result window (by default the
    // score table), and more to write in the marking's own transaction (by
    // default nothing), with the marking as it is recorded.
    virtual QString MarkingResultHtml(const QString &markResult);
    virtual void WriteAlongWithMarking(TSQLiteDatabase &db, const Learner::MarkingRecord &marking);

    // Handlers of the frame's controls.
    void chkbShowAnswerClick();
    virtual void bbtnShowMarkClick();
    void bbtnFontsizeBigClick();
    void bbtnFontSizeSmallClick();
    virtual void wbHTMLContainerDocumentComplete();
    // The page told of something the learner did there (HtmlView::pageReport);
    // the base keeps flags ("flag", "<id>:1|0") in the learner file.
    virtual void PageReported(const QString &name, const QString &value);
    void GroupMouseEnter(BarGroup *group);
    void GroupMouseLeave(BarGroup *group);
    void GroupMouseDown(BarGroup *group);
    // The word lookup's handlers, kept by their names; the box does the work.
    void bbtnSearchClick();
    void edtSearchClick();
    bool edtSearchKeyDown(int key);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Binds a group's open event to OpenGroup.
    void bindGroup(BarGroup *group);
    // Gives the group the 200 x 30 caption pictures of the set `prefix`, when the
    // set is complete; `pictures` loads into ilLeftMenu and numbers the sets.
    void LoadGroupPictures(BarGroup *group, const QString &prefix, PictureSetLoader &pictures);
    // Makes the group current, showing its pressed picture.
    void MakeGroupCurrent(BarGroup *group);
    // Binds the picture-caption mouse handlers of a picture group.
    void bindGroupMouse(BarGroup *group);

    // Controls (named as the tests and the accessibility tree see them).
    QWidget *rsplBaseMain = nullptr;
    GroupBar *grbrLeft = nullptr;
    TImageList ilLeftMenu{200, 30};
    TImageList ilSmallImage{16, 16};
    QWidget *pnelLeftButtom = nullptr;
    WordLookupBox *wordLookup = nullptr;
    QLineEdit *edtSearch = nullptr;    // the lookup's edit box
    QToolButton *bbtnSearch = nullptr; // the lookup's button
    QPushButton *bbtnFinish = nullptr;
    QPushButton *bbtnRedo = nullptr;
    QWidget *pnelRigthTop = nullptr;
    QLabel *imgTopTitle = nullptr;
    QLabel *panlTopTitle = nullptr;
    QWidget *panlShowToolBtns = nullptr;
    QCheckBox *chkbShowAnswer = nullptr;
    QPushButton *bbtnShowMark = nullptr;
    QLabel *lablfont = nullptr;
    QPushButton *bbtnFontsizeBig = nullptr;
    QPushButton *bbtnFontSizeSmall = nullptr;
    HtmlView *wbHTMLContainer = nullptr;

private:
    // Ctrl+Enter marks, Ctrl+= / Ctrl+- / Ctrl+0 set the text size.
    void addKeyboardCommands();
    static QString pageKey(const BarItem *item);
    // The template's load ended: the module fills the page, unless held.
    void documentCompleted();
    enum class FirstShowing { Free, Held, HeldAndLoaded };
    FirstShowing m_firstShowing = FirstShowing::Free;

    QVBoxLayout *m_sideColumn = nullptr; // side bar, bottom panel
    QVBoxLayout *m_pageColumn = nullptr; // title bar, page
    bool isShown(const BarItem *item) const;
    void selectShownItem();

    std::unique_ptr<QuestionPage> m_page;
    // True while 显示答案 is ticked because a marking ticked it, not the learner.
    bool m_answersShownByMarking = false;
    QString m_shownPage; // group caption and tag of the item whose page is shown
};
