#pragma once

#include "core/ImageList.h"

#include <QMainWindow>
#include <QToolButton>
#include <array>

class QLabel;
class QStackedWidget;
class QTimer;
class QToolBar;
class TfrmBaseTab;
class TfrmContactUs;
class TfrmExamGuide;
class TfrmSimulationExam;
class TfrmSpecialPractice;
class TfrmStudyPlan;
class TfrmTeacher_Lecture;
class TfrmWordPractice;

// A toolbar button that shows a picture of the toolbar's image list: ImageIndex
// normally, HotIndex under the mouse; or its caption when it has no picture.
class MenuButton final : public QToolButton
{
    Q_OBJECT

public:
    MenuButton(const TImageList *images, QWidget *parent);

    int Tag = 0;
    QString Hint; // the button's key: the OrderIndex of its category row
    int ImageIndex() const { return m_imageIndex; }
    int HotIndex() const { return m_hotIndex; }
    void setImageIndex(int index);
    void setHotIndex(int index);

    QSize sizeHint() const override { return {100, 60}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TImageList *m_images;
    int m_imageIndex = -1;
    int m_hotIndex = -1;
};

// The main window: the module toolbar built from the top of the category tree,
// one page per module, and a status bar with a clock.
class TfrmMain final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    void InitMainForm();
    void BuildMainMenu();
    void MainMenuClick(MenuButton *button);
    void SelectMenuButton(MenuButton *button);
    void OpenModule(const QString &key);
    void MenuFeedback();

    MenuButton *menuButton(int index) const { return btnMenu.at(static_cast<size_t>(index)); }
    // Whether the button has a row of the category tree (buttons without one stay hidden).
    bool isMenuButtonShown(int index) const;
    MenuButton *CurrMenuButton = nullptr;
    // The frame shown on the page of a module key ("1" to "7"), or none.
    TfrmBaseTab *frameForKey(const QString &key) const;

    TfrmStudyPlan *StudyPlanFrame = nullptr;
    TfrmTeacher_Lecture *LectureFrame = nullptr;
    TfrmSpecialPractice *SpecialPracticeFrame = nullptr;
    TfrmSimulationExam *SimulationExamFrame = nullptr;
    TfrmWordPractice *WordPracticeFrame = nullptr;
    TfrmExamGuide *ExamGuideFrame = nullptr;
    TfrmContactUs *ContactUsFrame = nullptr;

    // The upgrade window opened by key "9", created at start and reused.
    QDialog *frmUpgrade = nullptr;

private:
    template <typename Frame>
    void openFrame(Frame *&field, int page);

    QToolBar *tbarMain = nullptr;
    TImageList ilMainMenu{100, 60};
    std::array<MenuButton *, 10> btnMenu{};
    QStackedWidget *pgctMain = nullptr;
    std::array<QWidget *, 10> tbstMain{};
    QLabel *tbclMain = nullptr;
    QTimer *clockTimer = nullptr;
};
