#include "shell/MainFrm.h"
#include "core/StartTrace.h"

#include "shell/SettingsFrm.h"
#include "shell/ViewReserve.h"

#include "core/Clock.h"
#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/CategoryReads.h"
#include "core/VellumError.h"
#include "core/gui/HtmlView.h"
#include "core/gui/Theme.h"
#include "shell/BaseTabFrm.h"
#include "shell/search/SearchBox.h"
#include "shell/search/SearchNavigator.h"
#include "core/AppSettings.h"
#include "shell/widgets/PictureSets.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleOptionToolButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace {

// The pause after the first page is painted before the reserve view is made: the
// page check and the search index start then too, and the learner is reading.
constexpr int ReserveAfterFirstPaintMs = 500;
// The program's own entries prepare their first opening later still, after the
// reserve view and the message window's first table.
constexpr int ToolsAfterFirstPaintMs = 2000;
// The frames of the other modules are made one by one after that, once the
// message window has laid out its first table (see ProgramSession), and a pause
// after each template's load leaves the renderer to a click of the learner.
constexpr int FramesAfterFirstPaintMs = 1600;
constexpr int PauseBetweenFramesMs = 300;
// A template that never reports its load does not stop the rest.
constexpr int TemplateLoadWaitMs = 5000;

} // namespace

MenuButton::MenuButton(const TImageList *images, QWidget *parent) : QToolButton(parent), m_images(images)
{
    setFixedSize(100, 60);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAutoRaise(true);
}

void MenuButton::setImageIndex(int index)
{
    m_imageIndex = index;
    update();
}

void MenuButton::setHotIndex(int index)
{
    m_hotIndex = index;
    update();
}

void MenuButton::paintEvent(QPaintEvent *event)
{
    const int index = (underMouse() && m_hotIndex >= 0) ? m_hotIndex : m_imageIndex;
    if (index >= 0 && index < m_images->count()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), Theme::FramePicture(m_images->image(index)));
        if (hasFocus()) {
            // Seen on light and dark pictures alike: a dark frame inside a bright one.
            painter.setPen(QPen(Theme::Focus, 3));
            painter.drawRect(rect().adjusted(1, 1, -2, -2));
            painter.setPen(QPen(Theme::FocusInner, 1));
            painter.drawRect(rect().adjusted(4, 4, -5, -5));
        }
        return;
    }
    QToolButton::paintEvent(event);
}

namespace {

// The program's own entries: as high as the bank's toolbar pictures (100 x 60)
// and narrower, so that ten of the bank's buttons, the entries, the search box and
// 设置 fit a window 1280 wide; the picture has the size of those in the bank's.
constexpr QSize EntrySize(80, 60);
constexpr QSize EntryPictureSize(30, 28);

// An entry's picture in the colours of the theme in use: the caption's ink, and
// the chosen entry's ink while it is chosen (checked).
QIcon entryIcon(const ModuleRegistry::ToolPicture &draw)
{
    QIcon icon;
    for (const auto &[state, ink] : {std::pair{QIcon::Off, Theme::Ink}, std::pair{QIcon::On, Theme::ChosenEntryInk}}) {
        QPixmap picture(EntryPictureSize);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw(painter, QRectF(QPointF(0, 0), QSizeF(EntryPictureSize)).adjusted(1.5, 1.5, -1.5, -1.5));
        painter.end();
        icon.addPixmap(picture, QIcon::Normal, state);
    }
    return icon;
}

} // namespace

TfrmMain::TfrmMain(ModuleRegistry modules, QWidget *parent) : QMainWindow(parent), m_modules(std::move(modules))
{
    setObjectName(QStringLiteral("frmMain"));
    setMinimumSize(900, 600);

    tbarMain = new QToolBar(this);
    tbarMain->setObjectName(QStringLiteral("tbarMain"));
    tbarMain->setMovable(false);
    tbarMain->setFloatable(false);
    tbarMain->setAccessibleName(QStringLiteral("功能模块"));
    addToolBar(Qt::TopToolBarArea, tbarMain);
    for (int i = 0; i < 10; ++i) {
        auto *button = new MenuButton(&ilMainMenu, tbarMain);
        button->setObjectName(QStringLiteral("btnMenu%1").arg(i));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tbarMain->addWidget(button)->setVisible(false);
        btnMenu[static_cast<size_t>(i)] = button;
        connect(button, &QToolButton::clicked, this, [this, button] { MainMenuClick(button); });
    }
    // The program's own entries follow the bank's, never stand between them.
    for (size_t i = 0; i < m_modules.tools().size(); ++i) {
        const ModuleRegistry::Tool &tool = m_modules.tools().at(i);
        auto *button = new QToolButton(tbarMain);
        button->setObjectName(tool.objectName);
        button->setText(tool.caption);
        button->setAccessibleName(tool.caption);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setCheckable(true);
        if (tool.picture) {
            // Beside the bank's buttons and of their kind: a picture above the caption.
            button->setProperty("toolEntry", true);
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setFixedSize(EntrySize);
            button->setIconSize(EntryPictureSize);
            button->setIcon(entryIcon(tool.picture));
            connect(Theme::Changes(), &Theme::Notifier::changed, button,
                    [button, draw = tool.picture] { button->setIcon(entryIcon(draw)); });
        } else {
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setMinimumHeight(EntrySize.height());
        }
        tbarMain->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, i] { OpenTool(i); });
        m_tools.push_back(ToolEntry{button, nullptr, nullptr});
    }
    // Search of the whole bank, after the module buttons; Ctrl+F reaches it from every module.
    auto *gap = new QWidget(tbarMain);
    gap->setObjectName(QStringLiteral("tbarGap"));
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbarMain->addWidget(gap);
    auto *searchBox = new SearchBox(tbarMain);
    tbarMain->addWidget(searchBox);
    connect(searchBox, &SearchBox::hitChosen, this, [this](const Search::Hit &hit) { OpenSearchHit(*this, hit); });
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, searchBox, &SearchBox::focusSearch);
    // The program's own tools stand at the right end, after the bank's modules.
    btnSettings = new QToolButton(tbarMain);
    btnSettings->setObjectName(QStringLiteral("btnSettings"));
    btnSettings->setText(QStringLiteral("设置"));
    btnSettings->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnSettings->setFocusPolicy(Qt::StrongFocus);
    tbarMain->addWidget(btnSettings);
    connect(btnSettings, &QToolButton::clicked, this, [this] {
        // Window-modal and not blocking: the module behind stays as it is.
        auto *settings = new TfrmSettings(this);
        settings->setAttribute(Qt::WA_DeleteOnClose);
        settings->open();
    });

    pgctMain = new QStackedWidget(this);
    pgctMain->setObjectName(QStringLiteral("pgctMain"));
    for (int i = 0; i < 10; ++i) {
        auto *page = new QWidget(pgctMain);
        page->setObjectName(QStringLiteral("tbstMain%1").arg(i));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        pgctMain->addWidget(page);
        tbstMain[static_cast<size_t>(i)] = page;
    }
    for (ToolEntry &tool : m_tools) {
        tool.page = new QWidget(pgctMain);
        tool.page->setObjectName(tool.button->objectName() + QStringLiteral("Page"));
        auto *layout = new QVBoxLayout(tool.page);
        layout->setContentsMargins(0, 0, 0, 0);
        pgctMain->addWidget(tool.page);
    }
    setCentralWidget(pgctMain);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stbrMain"));
    tbclMain = new QLabel(status);
    tbclMain->setObjectName(QStringLiteral("tbclMain"));
    tbclMain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tbclMain->setAccessibleDescription(QStringLiteral("当前时间"));
    status->addPermanentWidget(tbclMain);
    setStatusBar(status);
    clockTimer = new QTimer(this);
    auto tick = [this] {
        tbclMain->setText(Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    };
    connect(clockTimer, &QTimer::timeout, this, tick);
    tick();
    clockTimer->start(1000);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::InitMainForm()
{
    if (dmMain->NeedTerminate) {
        // The message loop ends as soon as it starts; nothing is built.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    tbarMain->setFixedHeight(60);
    setWindowTitle(GlobaParam.AppTitle);
    BuildMainMenu();
    StartTrace::mark("toolbar built");
    // The search index is read from the bank once every page of it has proved
    // readable: a bank about to be rejected is not indexed.
    auto *searchStart = new QTimer(this);
    connect(searchStart, &QTimer::timeout, this, [this, searchStart] {
        if (!dmMain || dmMain->PageCheckOutstanding())
            return;
        searchStart->stop();
        searchStart->deleteLater();
        auto *searchBox = findChild<SearchBox *>(QStringLiteral("SearchBox"));
        if (dmMain->NeedTerminate || !searchBox)
            return;
        try {
            searchBox->startIndex(DataDir() + BankFiles::Bank, AppSettings::databaseKey());
        } catch (const VellumError &error) {
            TryWriteLog(error.message());
        }
    });
    searchStart->start(200);
    // The start opens the first module of the toolbar: normally btnMenu0. A bank
    // whose first row is a command ("8", "9") or an unknown key would otherwise
    // start on a message or on nothing.
    for (MenuButton *button : btnMenu) {
        if (m_modules.contains(button->Hint)) {
            button->click();
            break;
        }
    }
    // A module with something left open from the last run (a timed exam) comes next.
    if (const QString wanted = m_modules.moduleWantedAtStart(); !wanted.isEmpty()) {
        for (MenuButton *button : btnMenu) {
            if (button->Hint == wanted) {
                button->click();
                break;
            }
        }
    }
    // The next module's view is made while the learner reads the first page: never
    // before it is painted, which it would only delay.
    m_viewReserve = new ViewReserve(this, TfrmBaseTab::templateUrl(QStringLiteral("Template.html")));
    m_viewReserve->setWanted(ModulesLeftToOpen());
    connect(this, &TfrmMain::firstPagePainted, m_viewReserve, [this] { m_viewReserve->start(ReserveAfterFirstPaintMs); });
    connect(this, &TfrmMain::firstPagePainted, this, [this] { QTimer::singleShot(ToolsAfterFirstPaintMs, this, [this] { PrepareTools(); }); });
    connect(this, &TfrmMain::firstPagePainted, this, [this] {
        QTimer::singleShot(FramesAfterFirstPaintMs, this, [this] { PrepareNextModule(); });
    });
    for (const TfrmBaseTab *frame : std::as_const(m_frames))
        ReportFirstPaintOf(frame);
}

void TfrmMain::ReportFirstPaintOf(const TfrmBaseTab *frame)
{
    // Every frame made before then is asked: the one on screen answers (a hidden
    // view paints nothing), whichever module the start or the learner brought up.
    if (m_firstPaintSeen)
        return;
    const QPointer<TfrmMain> self = this;
    frame->view()->whenPainted([self] {
        if (!self || self->m_firstPaintSeen)
            return;
        self->m_firstPaintSeen = true;
        emit self->firstPagePainted();
    });
}

bool TfrmMain::ModulesLeftToOpen() const
{
    for (int i = 0; i < static_cast<int>(btnMenu.size()); ++i) {
        const QString &key = btnMenu[static_cast<size_t>(i)]->Hint;
        if (isMenuButtonShown(i) && m_modules.contains(key) && !m_frames.contains(key))
            return true;
    }
    return false;
}

void TfrmMain::BuildMainMenu()
{
    ilMainMenu.setSize(100, 60);
    ilMainMenu.clear();
    const auto modules = Bank::Modules(*dmMain);
    if (!modules)
        return; // reported by the read
    // A picture that cannot be read is reported and ends the toolbar there.
    try {
        PictureSetLoader pictures(ilMainMenu);
        // The toolbar has ten buttons; rows past the tenth are not shown.
        for (size_t i = 0; i < size_t(modules->size()) && i < btnMenu.size(); ++i) {
            const Bank::ModuleRow &row = modules->at(static_cast<qsizetype>(i));
            MenuButton *button = btnMenu[i];
            button->setImageIndex(-1);
            button->setHotIndex(-1);
            const QList<QAction *> actions = tbarMain->actions();
            actions.at(static_cast<qsizetype>(i))->setVisible(true);
            button->Tag = row.id;
            button->Hint = row.key;
            button->setAccessibleName(row.caption);
            button->setToolTip(row.caption);
            if (const std::optional<PictureSet> set = pictures.load(row.picture)) {
                button->setImageIndex(set->normal);
                button->setHotIndex(set->hot);
                button->setText(QString());
            } else {
                button->setText(row.caption);
            }
        }
    } catch (const VellumError &error) {
        MsgBox(error.message());
    }
}

void TfrmMain::MainMenuClick(MenuButton *button)
{
    SelectMenuButton(button);
    const QString &key = button->Hint;
    if (m_modules.contains(key))
        OpenModule(key);
    else if (key == QLatin1String("8"))
        MenuFeedback();
    else if (key == QLatin1String("9") && frmUpgrade)
        frmUpgrade->exec();
}

void TfrmMain::SelectMenuButton(MenuButton *button)
{
    if (button->Hint == QLatin1String("8") || button->Hint == QLatin1String("9"))
        return;
    for (const ToolEntry &tool : m_tools)
        tool.button->setChecked(false);
    // A button without pictures (HotIndex -1) keeps showing its caption.
    if (CurrMenuButton)
        CurrMenuButton->setImageIndex(PictureSet::around(CurrMenuButton->HotIndex()).normal);
    CurrMenuButton = button;
    button->setImageIndex(PictureSet::around(button->HotIndex()).pressed);
}

bool TfrmMain::ShowModule(const QString &key)
{
    for (MenuButton *button : btnMenu) {
        if (button->Hint == key && m_modules.contains(key)) {
            if (button != CurrMenuButton)
                button->click();
            return true;
        }
    }
    return false;
}

void TfrmMain::OpenModule(const QString &key)
{
    const int page = key.toInt() - 1;
    if (page < 0 || page >= static_cast<int>(tbstMain.size()))
        return;
    pgctMain->setCurrentIndex(page);
    if (TfrmBaseTab *made = m_frames.value(key)) {
        // Made ahead: its first page is the learner's now.
        made->ReleaseFirstShowing();
        return;
    }
    TfrmBaseTab *frame = MakeFrame(key, CurrMenuButton->Tag);
    if (!frame)
        return;
    frame->show();
    frame->InitFrame();
    StartTrace::mark("module frame filled");
    if (m_viewReserve) {
        m_viewReserve->setWanted(ModulesLeftToOpen());
        ReportFirstPaintOf(frame);
    }
}

TfrmBaseTab *TfrmMain::MakeFrame(const QString &key, int categoryId)
{
    const int page = key.toInt() - 1;
    if (page < 0 || page >= static_cast<int>(tbstMain.size()))
        return nullptr;
    QWidget *host = tbstMain[static_cast<size_t>(page)];
    TfrmBaseTab *frame = m_modules.create(key, host);
    StartTrace::mark("module frame made");
    if (!frame)
        return nullptr;
    // Kept for the rest of the run; the page only hosts it.
    m_frames.insert(key, frame);
    host->layout()->addWidget(frame);
    frame->ModuleCategoryID = categoryId;
    return frame;
}

TfrmBaseTab *TfrmMain::PrepareModule(const QString &key)
{
    if (m_frames.contains(key) || !m_modules.contains(key))
        return nullptr;
    for (int i = 0; i < static_cast<int>(btnMenu.size()); ++i) {
        const MenuButton *button = btnMenu[static_cast<size_t>(i)];
        if (button->Hint != key || !isMenuButtonShown(i))
            continue;
        TfrmBaseTab *frame = MakeFrame(key, button->Tag);
        if (!frame)
            return nullptr;
        frame->HoldFirstShowing();
        // Shown with its page of the main window, which is not the current one.
        frame->show();
        frame->InitFrame();
        StartTrace::mark("module frame made ahead");
        if (m_viewReserve)
            m_viewReserve->setWanted(ModulesLeftToOpen());
        return frame;
    }
    return nullptr;
}

void TfrmMain::PrepareNextModule()
{
    if (m_preparing || !m_framesAhead)
        return;
    for (int i = 0; i < static_cast<int>(btnMenu.size()); ++i) {
        const QString key = btnMenu[static_cast<size_t>(i)]->Hint;
        if (!isMenuButtonShown(i) || !m_modules.contains(key) || m_frames.contains(key))
            continue;
        TfrmBaseTab *frame = PrepareModule(key);
        if (!frame)
            continue;
        m_preparing = true;
        auto next = std::make_shared<bool>(false);
        const auto goOn = [this, next] {
            if (std::exchange(*next, true))
                return;
            m_preparing = false;
            QTimer::singleShot(PauseBetweenFramesMs, this, [this] { PrepareNextModule(); });
        };
        // Whichever comes first: the template loaded, or the wait is over.
        connect(frame->view(), &HtmlView::documentComplete, this, goOn, Qt::SingleShotConnection);
        QTimer::singleShot(TemplateLoadWaitMs, this, goOn);
        return;
    }
}

bool TfrmMain::isMenuButtonShown(int index) const
{
    return tbarMain->actions().value(index) && tbarMain->actions().value(index)->isVisible();
}

void TfrmMain::MenuFeedback()
{
    const QString key = CurrMenuButton ? CurrMenuButton->Hint : QString();
    TfrmBaseTab *frame = frameForKey(key);
    if (frame && m_modules.reportsErrors(key))
        frame->SendFeedback();
    else
        MsgBox(QStringLiteral("该类型无需反馈！"));
}

QToolButton *TfrmMain::toolButton(const QString &objectName) const
{
    for (const ToolEntry &tool : m_tools) {
        if (tool.button->objectName() == objectName)
            return tool.button;
    }
    return nullptr;
}

QWidget *TfrmMain::toolWidget(const QString &objectName) const
{
    for (const ToolEntry &tool : m_tools) {
        if (tool.button->objectName() == objectName)
            return tool.widget;
    }
    return nullptr;
}

void TfrmMain::PrepareTools()
{
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const ModuleRegistry::ToolPreparation &prepare = m_modules.tools().at(i).prepare;
        if (prepare && !m_tools[i].widget)
            prepare(m_tools[i].page);
    }
}

void TfrmMain::OpenTool(size_t index)
{
    if (index >= m_tools.size())
        return;
    ToolEntry &tool = m_tools[index];
    // No module is current while a tool is shown: its button shows its normal
    // picture, and 问题反馈 finds nothing to report on.
    if (CurrMenuButton)
        CurrMenuButton->setImageIndex(PictureSet::around(CurrMenuButton->HotIndex()).normal);
    CurrMenuButton = nullptr;
    for (const ToolEntry &other : m_tools)
        other.button->setChecked(&other == &tool);
    if (!tool.widget) {
        tool.widget = m_modules.tools().at(index).factory(tool.page);
        if (tool.widget)
            tool.page->layout()->addWidget(tool.widget);
    }
    pgctMain->setCurrentWidget(tool.page);
}
