// Settings that stay: text size, theme, the module and item shown last (learner
// file) and the window's place (vellum.ini), restored by the next start; the
// theme reaches every open page at once.
#include "KeyboardBank.h"
#include "core/AppSettings.h"
#include "core/MainDm.h"
#include "core/gui/HtmlView.h"
#include "core/gui/Theme.h"
#include "core/learner/StudySettings.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "shell/Preferences.h"
#include "shell/SettingsFrm.h"
#include "shell/widgets/GroupBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using GuiTest::js;
using GuiTest::ModuleSession;
using GuiTest::pageHas;
using GuiTest::pageText;
using GuiTest::waitFor;

namespace {

// JavaScript that reads the root element's --study-size custom property; computed custom property
// values can keep leading whitespace, hence trim(). The tests expect 16px at text step 0, 17px at
// step 1 and 18px at step 2.
const QString StudySize = QStringLiteral("getComputedStyle(document.documentElement).getPropertyValue('--study-size').trim()");

// The learner file's settings as "Key=Value", sorted.
QStringList settingsOnRecord()
{
    // Ordered by Key; a failed query gives a null result, which the loop guard turns into an empty
    // list, so every later contains() check fails instead of crashing.
    const auto rows = dmMain->OpenSQL(QStringLiteral("select Key, Value from learner.Setting order by Key"));
    QStringList out;
    for (; rows && !rows->eof(); rows->next())
        out << rows->value(0).toString() + QLatin1Char('=') + rows->value(1).toString();
    return out;
}

// Every page view of the running program (frames and the message window).
QList<HtmlView *> allViews()
{
    QList<HtmlView *> views;
    // findChildren searches recursively, so a view nested anywhere inside a top-level window
    // counts, not just direct children.
    for (QWidget *top : QApplication::topLevelWidgets())
        views += top->findChildren<HtmlView *>();
    return views;
}

} // namespace

// Each test gets a fresh ModuleSession over the keyboard bank from init(), and cleanup() destroys
// it. The theme is chosen through static Theme calls, so it outlives the session and is set back
// to Light for the next test.
class PreferencesTest : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls initMain before it constructs the application object, and this attribute
    // only takes effect if set before then.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();
    void cleanup();

    void settings_keptInTheLearnerFile_restoredAfterRestart_defaultsAgain();
    void lastModule_restoredAfterRestart();
    void themeSwitch_reachesEveryOpenPage_withoutRestart();
    void windowPlace_keptInVellumIni_besideItsComments();
    void iniText_changesOnlyItsValue_data();
    void iniText_changesOnlyItsValue();
    void desktopDark_data();
    void desktopDark();

private:
    TfrmMain *main() const { return m_module->mainWindow(); }
    // The chapter practice module is the frame under key "3"; null until the main window has
    // created it.
    TfrmBaseTab *chapters() const { return main()->frameForKey(QStringLiteral("3")); }
    TfrmSettings *openSettings() const;
    bool waitChapterPage(const QString &questionDiv) const;

    std::unique_ptr<ModuleSession> m_module;
};

void PreferencesTest::init()
{
    m_module = std::make_unique<ModuleSession>(fillKeyboardBank);
    QVERIFY(chapters());
    QVERIFY(waitChapterPage(QStringLiteral("Div_Question_1_100101")));
}

void PreferencesTest::cleanup()
{
    m_module.reset();
    Theme::Choose(Theme::Choice::Light);
}

TfrmSettings *PreferencesTest::openSettings() const
{
    // Assumes the click creates the settings window synchronously as a child of the main window;
    // otherwise findChild returns null.
    main()->settingsButton()->click();
    return main()->findChild<TfrmSettings *>();
}

bool PreferencesTest::waitChapterPage(const QString &questionDiv) const
{
    // Needs both a finished load and the given question div, so neither a page still loading nor
    // the previous page's content can satisfy the wait.
    return waitFor([&] { return chapters()->view()->readyState() == HtmlView::Complete && pageHas(chapters()->view(), questionDiv); });
}

void PreferencesTest::settings_keptInTheLearnerFile_restoredAfterRestart_defaultsAgain()
{
    // The second chapter of the first group, whose page holds question 100301; it becomes the last
    // item that the restart below must bring back.
    BarItem *item = chapters()->groupBar()->groups().at(0)->item(1);
    item->OnClick(item);
    QVERIFY(waitChapterPage(QStringLiteral("Div_Question_3_100301")));

    TfrmSettings *settings = openSettings();
    QVERIFY(settings);
    auto *size = settings->findChild<QComboBox *>(QStringLiteral("cbbTextSize"));
    auto *theme = settings->findChild<QComboBox *>(QStringLiteral("cbbTheme"));
    // Defaults before any change: text step 0, theme "system", 1.5 exam minutes per question and a
    // daily budget of 0.
    QCOMPARE(size->currentData().toInt(), 0);
    QCOMPARE(theme->currentData().toString(), QStringLiteral("system"));
    auto *examMinutes = settings->findChild<QDoubleSpinBox *>(QStringLiteral("dsbExamMinutes"));
    QCOMPARE(examMinutes->value(), 1.5);
    auto *budget = settings->findChild<QSpinBox *>(QStringLiteral("sbDailyBudget"));
    QVERIFY(budget);
    QCOMPARE(budget->value(), 0);
    // A budget of 0 is shown as the spin box's special text for automatic budgeting, not as a
    // number.
    QCOMPARE(budget->text(), QStringLiteral("自动（按剩余天数）"));
    size->setCurrentIndex(size->findData(2));
    theme->setCurrentIndex(theme->findData(QStringLiteral("dark")));
    examMinutes->setValue(2.5);
    budget->setValue(3); // fewer than the least budget: it moves on to it
    QCOMPARE(budget->value(), Learner::StudySettings::MinDailyBudget);
    // Changes apply without closing the window; text step 2 must reach the open page as 18px
    // within 5 seconds.
    budget->setValue(45);
    // At once, on the open page.
    QVERIFY(waitFor([this] { return pageText(chapters()->view(), StudySize) == QLatin1String("18px"); }, 5000));
    QVERIFY(Theme::IsDark());
    settings->findChild<QPushButton *>(QStringLiteral("bbtnClose"))->click();
    // Closing the window keeps them.
    QVERIFY(settingsOnRecord().contains(QStringLiteral("TextStep=2")));
    QVERIFY(settingsOnRecord().contains(QStringLiteral("Theme=dark")));
    QVERIFY(settingsOnRecord().contains(QStringLiteral("ExamMinutesPerQuestion=2.5")));
    QVERIFY(settingsOnRecord().contains(QStringLiteral("DailyBudget=45")));

    // The first restart starts a new session; forcing Light before the second means the dark theme
    // seen afterwards can only come from the learner file, not from static theme state left by the
    // previous session.
    m_module->restart();
    Theme::Choose(Theme::Choice::Light); // what a fresh start has before it reads the file
    m_module->restart();
    QVERIFY(Theme::IsDark());
    QVERIFY(chapters());
    QVERIFY(waitChapterPage(QStringLiteral("Div_Question_3_100301")));
    // The last item is recorded as the category name and id path and restored without any click.
    QCOMPARE(chapters()->ShownItemKey(), QStringLiteral("基础医学/312"));
    QVERIFY(waitFor([this] { return pageText(chapters()->view(), StudySize) == QLatin1String("18px"); }, 5000));
    QCOMPARE(pageText(chapters()->view(), QStringLiteral("document.documentElement.dataset.theme")), QStringLiteral("dark"));
    QVERIFY(settingsOnRecord().contains(QStringLiteral("LastItem=基础医学/312")));

    // The window shows them, and 恢复默认 brings the defaults back.
    settings = openSettings();
    size = settings->findChild<QComboBox *>(QStringLiteral("cbbTextSize"));
    theme = settings->findChild<QComboBox *>(QStringLiteral("cbbTheme"));
    QCOMPARE(size->currentData().toInt(), 2);
    QCOMPARE(theme->currentData().toString(), QStringLiteral("dark"));
    examMinutes = settings->findChild<QDoubleSpinBox *>(QStringLiteral("dsbExamMinutes"));
    QCOMPARE(examMinutes->value(), 2.5);
    budget = settings->findChild<QSpinBox *>(QStringLiteral("sbDailyBudget"));
    QCOMPARE(budget->value(), 45);
    // 恢复默认 resets every control at once and the page returns to 16px before Close; only Close
    // writes the defaults back to the file.
    settings->findChild<QPushButton *>(QStringLiteral("bbtnDefaults"))->click();
    QCOMPARE(examMinutes->value(), 1.5);
    QCOMPARE(budget->value(), 0);
    QCOMPARE(size->currentData().toInt(), 0);
    QCOMPARE(theme->currentData().toString(), QStringLiteral("system"));
    QVERIFY(waitFor([this] { return pageText(chapters()->view(), StudySize) == QLatin1String("16px"); }, 5000));
    settings->findChild<QPushButton *>(QStringLiteral("bbtnClose"))->click();
    QVERIFY(settingsOnRecord().contains(QStringLiteral("Theme=system")));
    QVERIFY(settingsOnRecord().contains(QStringLiteral("TextStep=0")));
    QVERIFY(settingsOnRecord().contains(QStringLiteral("ExamMinutesPerQuestion=1.5")));
    QVERIFY(settingsOnRecord().contains(QStringLiteral("DailyBudget=0")));
}

void PreferencesTest::lastModule_restoredAfterRestart()
{
    // Opens the exam module under key "4" so that it, not the chapters, is the module shown last.
    TfrmBaseTab *exam = GuiTest::openModule(main(), QStringLiteral("4"));
    QVERIFY(exam);
    // The text size set with the keys is kept too.
    Preferences::instance()->stepText(1);
    m_module->restart();
    QVERIFY(main()->CurrMenuButton);
    // The selected menu button's Hint holds the module key, which proves the restart reopened
    // module "4".
    QCOMPARE(main()->CurrMenuButton->Hint, QStringLiteral("4"));
    exam = main()->frameForKey(QStringLiteral("4"));
    QVERIFY(exam);
    QVERIFY(waitFor([exam] { return pageHas(exam->view(), QStringLiteral("Div_Question_7_410101")); }));
    QVERIFY(waitFor([exam] { return pageText(exam->view(), StudySize) == QLatin1String("17px"); }, 5000));
    QCOMPARE(Preferences::instance()->textStep(), 1);
}

void PreferencesTest::themeSwitch_reachesEveryOpenPage_withoutRestart()
{
    QVERIFY(GuiTest::openModule(main(), QStringLiteral("4")));
    // Collected once, so the loop checks only views that already exist; a page loaded later is
    // checked separately below.
    const QList<HtmlView *> views = allViews();
    QVERIFY2(views.size() >= 3, "the chapter, the exam and the message window");
    // Dark first, then light, so each view has to change twice; a failure names the view's
    // objectName and the theme it missed.
    for (const QString &form : {QStringLiteral("dark"), QStringLiteral("light")}) {
        Preferences::instance()->setTheme(form);
        for (HtmlView *view : views) {
            QVERIFY2(waitFor([&] { return pageText(view, QStringLiteral("document.documentElement.dataset.theme")) == form; }, 5000),
                     qPrintable(view->objectName() + QLatin1Char(' ') + form));
        }
        // The widgets too: the application's palette follows.
        QCOMPARE(QApplication::palette().color(QPalette::Window).lightnessF() < 0.5, form == QLatin1String("dark"));
    }
    // A page loaded later takes the theme in use.
    Preferences::instance()->setTheme(QStringLiteral("dark"));
    // Loads a new chapter page after the switch and compares its exact computed body background
    // with the dark theme's colour.
    BarItem *item = chapters()->groupBar()->groups().at(0)->item(1);
    item->OnClick(item);
    QVERIFY(waitChapterPage(QStringLiteral("Div_Question_3_100301")));
    QCOMPARE(pageText(chapters()->view(), QStringLiteral("getComputedStyle(document.body).backgroundColor")),
             QStringLiteral("rgb(22, 26, 32)"));
}

void PreferencesTest::windowPlace_keptInVellumIni_besideItsComments()
{
    QFile ini(AppSettings::settingsFile());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The file's full text before the write, for the prefix check below.
    const QByteArray before = ini.readAll();
    ini.close();
    main()->setGeometry(40, 50, 1000, 700);
    Preferences::saveWindowPlace(main());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray after = ini.readAll();
    ini.close();
    // Everything that was there stays, the place is one more section.
    QVERIFY(after.startsWith(before.trimmed()));
    QVERIFY(after.contains("\n[Window]\nGeometry="));
    // The database key must still read at its full length after the file was rewritten, so the
    // [Database] section survived.
    QCOMPARE(AppSettings::databaseKey().size(), AppSettings::DatabaseKeyLength);

    main()->setGeometry(200, 220, 900, 640);
    // Restoring from the ini must report success; only the size is compared, and it must be the
    // saved 1000x700, not the 900x640 set just before.
    QVERIFY(Preferences::restoreWindowPlace(main()));
    QCOMPARE(main()->size(), QSize(1000, 700));
}

void PreferencesTest::iniText_changesOnlyItsValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // With no [Window] section, a blank line and the section are appended; the ';' inside a value
    // is not treated as a comment.
    QTest::newRow("no section: appended") << QByteArray("; note\n[Database]\nDatabaseKey=a;b\n")
                                          << QByteArray("; note\n[Database]\nDatabaseKey=a;b\n\n[Window]\nGeometry=01ab\n");
    QTest::newRow("value replaced in place") << QByteArray("[Window]\nGeometry=ff\n; after\n[Display]\nDrawing=auto\n")
                                             << QByteArray("[Window]\nGeometry=01ab\n; after\n[Display]\nDrawing=auto\n");
    // The new key goes right after the section's last value, before the blank line and the next
    // section's comment.
    QTest::newRow("key added after the section's values")
        << QByteArray("[Window]\nOther=1\n\n; next\n[Display]\nDrawing=auto\n")
        << QByteArray("[Window]\nOther=1\nGeometry=01ab\n\n; next\n[Display]\nDrawing=auto\n");
    QTest::newRow("same key in another section untouched")
        << QByteArray("[Display]\nGeometry=keep\n[Window]\nGeometry=old\n")
        << QByteArray("[Display]\nGeometry=keep\n[Window]\nGeometry=01ab\n");
    // CRLF line ends are kept on the changed line.
    QTest::newRow("line ends kept") << QByteArray("[Window]\r\nGeometry=old\r\n") << QByteArray("[Window]\r\nGeometry=01ab\r\n");
    // An empty file gets just the section, with no leading blank line.
    QTest::newRow("empty file") << QByteArray() << QByteArray("[Window]\nGeometry=01ab\n");
}

void PreferencesTest::iniText_changesOnlyItsValue()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    const QByteArray changed = AppSettings::iniTextWithValue(text, QStringLiteral("Window"), QStringLiteral("Geometry"), QStringLiteral("01ab"));
    QCOMPARE(changed, expected);
    // Round trip: iniValue must read back exactly the value just written.
    QCOMPARE(AppSettings::iniValue(changed, QStringLiteral("Window"), QStringLiteral("Geometry")), QStringLiteral("01ab"));
}

void PreferencesTest::desktopDark_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QString>("gtkTheme");
    QTest::addColumn<QString>("gtkSettings");
    QTest::addColumn<bool>("dark");
    // PrefersDark takes the palette's window colour, a GTK theme name and GTK settings text; with
    // both strings empty, the palette colour alone decides.
    QTest::newRow("light palette, nothing else") << QColor(0xef, 0xef, 0xef) << QString() << QString() << false;
    QTest::newRow("dark palette") << QColor(0x2b, 0x2b, 0x2b) << QString() << QString() << true;
    // A ":dark" variant in the theme name wins over a white palette.
    QTest::newRow("GTK theme variant") << QColor(Qt::white) << QStringLiteral("Adwaita:dark") << QString() << true;
    QTest::newRow("GTK light variant") << QColor(Qt::white) << QStringLiteral("Adwaita") << QString() << false;
    // Spaces around '=' in the settings text are accepted; a value of 0 means not dark.
    QTest::newRow("GTK setting")
        << QColor(Qt::white) << QString() << QStringLiteral("[Settings]\ngtk-application-prefer-dark-theme = 1\n") << true;
    QTest::newRow("GTK setting off")
        << QColor(Qt::white) << QString() << QStringLiteral("[Settings]\ngtk-application-prefer-dark-theme=0\n") << false;
}

void PreferencesTest::desktopDark()
{
    QFETCH(QColor, window);
    QFETCH(QString, gtkTheme);
    QFETCH(QString, gtkSettings);
    QFETCH(bool, dark);
    QCOMPARE(Theme::PrefersDark(window, gtkTheme, gtkSettings), dark);
}

QTEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
