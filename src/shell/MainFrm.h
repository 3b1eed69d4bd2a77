#pragma once

#include "core/ImageList.h"
#include "shell/ModuleRegistry.h"

#include <QHash>
#include <QMainWindow>
#include <QToolButton>
#include <array>
#include <vector>

class QLabel;
class QStackedWidget;
class QTimer;
class QToolBar;
class TfrmBaseTab;
class ViewReserve;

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
// one page per module, and a status bar with a clock. The module frames come from
// the registry the program hands in.
class TfrmMain final : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(ModuleRegistry modules, QWidget *parent = nullptr);
    ~TfrmMain() override;

    void InitMainForm();
    void BuildMainMenu();
    void MainMenuClick(MenuButton *button);
    void SelectMenuButton(MenuButton *button);
    void OpenModule(const QString &key);
    // Makes the frame of a module the learner has not opened, unseen, with its
    // side bar and its template loading; its first page waits for the learner's
    // click (TfrmBaseTab::HoldFirstShowing). None when the module has a frame or
    // is not on the toolbar.
    TfrmBaseTab *PrepareModule(const QString &key);
    // Whether the frames of the modules not yet opened are made ahead after the
    // first paint. Off: on a quiet machine every first opening takes 60-120 ms
    // without it, and the frames made ahead cost two renderer processes
    // (about 160 MB RSS) and stood in the way of the learner's first clicks on a
    // busy one (docs/bench/first-time.md).
    void setFramesAhead(bool on) { m_framesAhead = on; }
    // Chooses the toolbar button of the module key, as a click would; false when
    // the toolbar has no such module.
    bool ShowModule(const QString &key);
    void MenuFeedback();

    MenuButton *menuButton(int index) const { return btnMenu.at(static_cast<size_t>(index)); }
    // 设置, at the right end of the toolbar: opens the settings window.
    QToolButton *settingsButton() const { return btnSettings; }
    // Whether the button has a row of the category tree (buttons without one stay hidden).
    bool isMenuButtonShown(int index) const;
    MenuButton *CurrMenuButton = nullptr;
    // The frame of a module key, or none until the module is first opened.
    TfrmBaseTab *frameForKey(const QString &key) const { return m_frames.value(key); }
    // The same frame as the module's own class (the class the key was registered with).
    template <typename Frame>
    Frame *frame(const QString &key) const
    {
        return qobject_cast<Frame *>(frameForKey(key));
    }

    // The program's own toolbar entries (ModuleRegistry::addTool), after the bank's.
    QToolButton *toolButton(const QString &objectName) const;
    // Shows the entry's page, making its widget the first time.
    void OpenTool(size_t index);
    // The entry's widget, or none until the entry is first chosen.
    QWidget *toolWidget(const QString &objectName) const;

    // The upgrade window opened by key "9", created at start and reused.
    QDialog *frmUpgrade = nullptr;
    // The web view made ahead for the next module's first opening (see ViewReserve).
    ViewReserve *viewReserve() const { return m_viewReserve; }

signals:
    // The page of the module shown at start is on screen: what the run prepares
    // for later starts after this, when it no longer delays that page.
    void firstPagePainted();

private:
    // Whether a module of the toolbar has no frame yet.
    bool ModulesLeftToOpen() const;
    // Emits firstPagePainted once the frame's page paints, unless a page did before.
    void ReportFirstPaintOf(const TfrmBaseTab *frame);
    // Lets each of the program's own entries not yet opened prepare its first opening.
    void PrepareTools();
    // A module's frame on its page of the main window, not yet filled.
    TfrmBaseTab *MakeFrame(const QString &key, int categoryId);
    // Makes the frame of the next module of the toolbar that has none, then waits
    // for its template to load (the renderer is shared) and a pause before the next.
    void PrepareNextModule();

    ModuleRegistry m_modules;
    // The frames created so far, by key; a frame once created is kept to the end.
    QHash<QString, TfrmBaseTab *> m_frames;
    QToolBar *tbarMain = nullptr;
    TImageList ilMainMenu{100, 60};
    std::array<MenuButton *, 10> btnMenu{};
    QToolButton *btnSettings = nullptr;
    struct ToolEntry
    {
        QToolButton *button = nullptr;
        QWidget *page = nullptr;
        QWidget *widget = nullptr;
    };
    std::vector<ToolEntry> m_tools;
    QStackedWidget *pgctMain = nullptr;
    std::array<QWidget *, 10> tbstMain{};
    QLabel *tbclMain = nullptr;
    QTimer *clockTimer = nullptr;
    ViewReserve *m_viewReserve = nullptr;
    bool m_firstPaintSeen = false;
    bool m_preparing = false; // a frame made ahead is loading its template
    bool m_framesAhead = false;
};
