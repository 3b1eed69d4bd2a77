// The upgrade window against a real HTTP peer on 127.0.0.1: what the learner
// sees, what is left in the program folder, and when the program is asked to end.
//
// With VELLUM_SCREENSHOTS=<folder> the window is also saved there as PNG, mid-
// transfer and after a failure.
#include "HttpPeer.h"
#include "TestSupport.h"
#include "core/GlobaUnit.h"
#include "core/SQLiteDatabase.h"
#include "core/gui/Theme.h"
#include "services/UpgradeFrm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::HttpPeer;
using TestSupport::ProgramFolder;

namespace {

const QString Title = QStringLiteral("医学英语测试");
const QString Idle = QStringLiteral("程序升级");
const QString Connecting = QStringLiteral("正在连接下载网站......");
const QString Downloading = QStringLiteral("正在下载更新......");
const QString Failed = QStringLiteral("更新失败，请加查网络！");
const QString Completed = QStringLiteral("更新完成，程序将关闭！");
const QString NoAddress = QStringLiteral("下载参数设置问题，无法下载");
const QString NotABank = QStringLiteral("下载的文件不是可用的题库，已经删除，请稍后重新下载！");

QByteArray bytes(qsizetype size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &c : data)
        c = static_cast<char>(generator.bounded(256));
    return data;
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An encrypted bank of about 300 KB (several reads, several progress reports):
// with its parameter table, as the start reads it, or without.
QByteArray makeBank(const QString &path, const QByteArray &key, bool withParameters, quint32 seed)
{
    {
        TSQLiteDatabase db(path, key);
        if (withParameters) {
            db.execSQL(QStringLiteral("create table ParamConfig (id integer primary key, ParamKey integer, ParamDesc text, ParamValue text)"));
            db.execSQL(QStringLiteral("insert into ParamConfig (ParamKey, ParamDesc, ParamValue) values (5, ?, ?)"),
                       {Title, QStringLiteral("VLM-MEDEN-2026")});
        }
        db.execSQL(QStringLiteral("create table Filler (data blob)"));
        db.execSQL(QStringLiteral("insert into Filler values (?)"), {bytes(290 * 1024, seed)});
    }
    return readFile(path);
}

QStringList dataFiles(const ProgramFolder &folder)
{
    return QDir(folder.path(QStringLiteral("Data"))).entryList(QDir::Files | QDir::Hidden);
}

QString upgradeState(const ProgramFolder &folder)
{
    if (!QFile::exists(folder.path(QStringLiteral("UserInfo.Dat"))))
        return QStringLiteral("<no file>");
    return QSettings(folder.path(QStringLiteral("UserInfo.Dat")), QSettings::IniFormat)
        .value(QStringLiteral("Info/NeedUpdate"))
        .toString();
}

// The window with its caption drawn above it (an offscreen window has no frame),
// and below it, framed the same way, the message box the learner sees, if any.
QPixmap framed(QWidget *widget)
{
    const int captionHeight = 26;
    const QPixmap client = widget->grab();
    QPixmap picture(client.width(), captionHeight + client.height());
    QPainter painter(&picture);
    painter.fillRect(0, 0, client.width(), captionHeight, QColor(0x2f, 0x5f, 0x9f));
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 0, client.width() - 16, captionHeight), Qt::AlignVCenter | Qt::AlignLeft, widget->windowTitle());
    painter.drawPixmap(0, captionHeight, client);
    return picture;
}

void saveScreenshot(QWidget *window, const QString &name, const QString &message = QString())
{
    const QString folder = qEnvironmentVariable("VELLUM_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    const QPixmap shownWindow = framed(window);
    QPixmap box;
    if (!message.isEmpty()) {
        // As the program's own message boxes show it: no icon.
        QMessageBox messageBox(QMessageBox::NoIcon, GlobaParam.AppTitle, message, QMessageBox::Ok);
        messageBox.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        messageBox.adjustSize();
        box = framed(&messageBox);
    }
    const int gap = box.isNull() ? 0 : 16;
    QPixmap picture(std::max(shownWindow.width(), box.width()), shownWindow.height() + gap + box.height());
    picture.fill(QColor(0xd8, 0xd8, 0xd8));
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, shownWindow);
    if (!box.isNull())
        painter.drawPixmap((picture.width() - box.width()) / 2, shownWindow.height() + gap, box);
    painter.end();
    QDir().mkpath(folder);
    QVERIFY(picture.save(QDir(folder).filePath(name), "PNG"));
}

} // namespace

class UpgradeWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void noAddress_saysSoAndTouchesNoFile_data();
    void noAddress_saysSoAndTouchesNoFile();
    void addressAsWritten_isFetched_data();
    void addressAsWritten_isFetched();
    void downloadThatIsNoBank_isDeletedAndNotRecorded_data();
    void downloadThatIsNoBank_isDeletedAndNotRecorded();
    void stateNotWritable_saysSoAndKeepsNothing();
    void completeDownload_recordsItAndAsksToEnd_data();
    void completeDownload_recordsItAndAsksToEnd();
    void failedDownload_saysSoAndLeavesNoFile_data();
    void failedDownload_saysSoAndLeavesNoFile();
    void runningTransfer_showsQuarter_ignoresSecondClick_andStopsOnCancel_data();
    void runningTransfer_showsQuarter_ignoresSecondClick_andStopsOnCancel();

private:
    QTemporaryDir m_served;
    std::unique_ptr<HttpPeer> m_peer;
    QByteArray m_bank; // a bank of the test key
};

void UpgradeWindowTest::initTestCase()
{
    // The program's look, for the pictures this test saves.
    Theme::Apply();
    QVERIFY(m_served.isValid());
    m_bank = makeBank(m_served.filePath(QStringLiteral("bank.db")), TestSupport::Key, true, 7);
    QVERIFY(m_bank.size() > 290 * 1024);
    // The bank's own file name holds a space.
    QVERIFY(QFile::copy(m_served.filePath(QStringLiteral("bank.db")), m_served.filePath(QStringLiteral("MedicalDB EN.DB"))));
    makeBank(m_served.filePath(QStringLiteral("otherkey.db")), QByteArrayLiteral("Other-Key-0123456789a"), true, 9);
    makeBank(m_served.filePath(QStringLiteral("noparameters.db")), TestSupport::Key, false, 10);
    QVERIFY(writeFile(m_served.filePath(QStringLiteral("login.html")),
                      QByteArrayLiteral("<!DOCTYPE html><html><body><form action=\"/login\">请登录酒店网络"
                                        "<input name=\"room\"></form></body></html>\n")));
    QVERIFY(writeFile(m_served.filePath(QStringLiteral("quarter.db")), bytes(2048, 8)));
    m_peer = std::make_unique<HttpPeer>(m_served.path());
    QVERIFY(m_peer->isListening());
}

void UpgradeWindowTest::init()
{
    GlobaParam = RDGlobaParam{};
    GlobaParam.AppTitle = Title;
}

void UpgradeWindowTest::noAddress_saysSoAndTouchesNoFile_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("none") << QString();
    QTest::newRow("blanks only") << QStringLiteral("  \t ");
    QTest::newRow("a local file") << QStringLiteral("file:///etc/hostname");
    QTest::newRow("a local path") << QStringLiteral("/etc/hostname");
    QTest::newRow("another scheme") << QStringLiteral("ftp://127.0.0.1/bank.db");
    QTest::newRow("no host") << QStringLiteral("http:///bank.db");
}

void UpgradeWindowTest::noAddress_saysSoAndTouchesNoFile()
{
    QFETCH(QString, address);

    ProgramFolder folder;
    RecordingPrompter prompter;
    GlobaParam.UpgradeURL = address;
    TfrmUpgrade window;
    QSignalSpy end(&window, &TfrmUpgrade::programEndRequested);
    window.show();
    QCOMPARE(window.windowTitle(), Idle);
    window.findChild<QPushButton *>(QStringLiteral("bbtnDown"))->click();
    QCOMPARE(prompter.messages, (QList<QPair<QString, QString>>{{Title, NoAddress}}));
    QCOMPARE(window.windowTitle(), Idle);
    QVERIFY(!window.isDownloading());
    QCOMPARE(dataFiles(folder), QStringList{});
    QCOMPARE(upgradeState(folder), QStringLiteral("<no file>"));
    QCOMPARE(end.count(), 0);
}

// What a person writes into the bank's parameters is read as an address bar
// reads it.
void UpgradeWindowTest::addressAsWritten_isFetched_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("requested"); // the path the peer saw
    const QString base = m_peer->url(QString()).toString();
    QTest::newRow("a space in the file name") << base + QStringLiteral("/MedicalDB EN.DB") << "/MedicalDB%20EN.DB";
    QTest::newRow("blanks around it") << QStringLiteral("  ") + base + QStringLiteral("/bank.db\r\n") << "/bank.db";
    QTest::newRow("no scheme") << base.mid(7) + QStringLiteral("/bank.db") << "/bank.db";
    QTest::newRow("scheme in capitals") << QStringLiteral("HTTP") + base.mid(4) + QStringLiteral("/bank.db") << "/bank.db";
}

void UpgradeWindowTest::addressAsWritten_isFetched()
{
    QFETCH(QString, address);
    QFETCH(QString, requested);

    ProgramFolder folder;
    RecordingPrompter prompter;
    GlobaParam.UpgradeURL = address;
    TfrmUpgrade window;
    QSignalSpy end(&window, &TfrmUpgrade::programEndRequested);
    const int before = m_peer->requests().size();
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("bbtnDown"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!prompter.messages.isEmpty(), 30000);
    QCOMPARE(prompter.messages, (QList<QPair<QString, QString>>{{Title, Completed}}));
    QCOMPARE(m_peer->requests().mid(before), QStringList{requested});
    QCOMPARE(end.count(), 1);
    QCOMPARE(upgradeState(folder), QStringLiteral("1"));
    QVERIFY(readFile(folder.path(QStringLiteral("Data/UPGradeDB.BAK"))) == m_bank);
}

// A complete answer of 200 that the next start could not use: nothing of it is
// kept or recorded, and a download already waiting stays as it was.
void UpgradeWindowTest::downloadThatIsNoBank_isDeletedAndNotRecorded_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("earlierDownload");
    QTest::newRow("a network's login page") << "/login.html" << false;
    QTest::newRow("a network's login page, a download waiting") << "/login.html" << true;
    QTest::newRow("a bank of another key") << "/otherkey.db" << false;
    QTest::newRow("a database without parameters") << "/noparameters.db" << false;
}

void UpgradeWindowTest::downloadThatIsNoBank_isDeletedAndNotRecorded()
{
    QFETCH(QString, path);
    QFETCH(bool, earlierDownload);

    ProgramFolder folder;
    RecordingPrompter prompter;
    if (earlierDownload) {
        QVERIFY(writeFile(folder.path(QStringLiteral("Data/UPGradeDB.BAK")), m_bank));
        QSettings(folder.path(QStringLiteral("UserInfo.Dat")), QSettings::IniFormat).setValue(QStringLiteral("Info/NeedUpdate"), QStringLiteral("1"));
    }
    GlobaParam.UpgradeURL = m_peer->url(path).toString();
    TfrmUpgrade window;
    QSignalSpy end(&window, &TfrmUpgrade::programEndRequested);
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("bbtnDown"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!prompter.messages.isEmpty(), 30000);

    QCOMPARE(prompter.messages, (QList<QPair<QString, QString>>{{Title, NotABank}}));
    QCOMPARE(end.count(), 0);
    QVERIFY(window.isVisible());
    if (earlierDownload) {
        QCOMPARE(dataFiles(folder), QStringList{QStringLiteral("UPGradeDB.BAK")});
        QVERIFY(readFile(folder.path(QStringLiteral("Data/UPGradeDB.BAK"))) == m_bank);
        QCOMPARE(upgradeState(folder), QStringLiteral("1"));
    } else {
        QCOMPARE(dataFiles(folder), QStringList{});
        QCOMPARE(upgradeState(folder), QStringLiteral("<no file>"));
    }
}

// A complete bank whose state cannot be recorded is not "complete" for the
// learner, and it is no network fault either.
void UpgradeWindowTest::stateNotWritable_saysSoAndKeepsNothing()
{
    ProgramFolder folder;
    RecordingPrompter prompter;
    // A folder where the state file belongs: no write reaches it, root or not.
    QVERIFY(QDir().mkpath(folder.path(QStringLiteral("UserInfo.Dat"))));
    GlobaParam.UpgradeURL = m_peer->url(QStringLiteral("/bank.db")).toString();
    TfrmUpgrade window;
    QSignalSpy end(&window, &TfrmUpgrade::programEndRequested);
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("bbtnDown"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!prompter.messages.isEmpty(), 30000);

    QCOMPARE(prompter.messages.size(), 1);
    const QString said = prompter.messages.first().second;
    QVERIFY2(said.contains(QStringLiteral("UserInfo.Dat")) && said.contains(QStringLiteral("不会被安装")), qPrintable(said));
    QCOMPARE(end.count(), 0);
    QCOMPARE(dataFiles(folder), QStringList{});
    QVERIFY(window.isVisible());
}

void UpgradeWindowTest::completeDownload_recordsItAndAsksToEnd_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("lengthKnown");
    QTest::newRow("with Content-Length") << "/bank.db" << true;
    QTest::newRow("without Content-Length") << "/fault/nolength/bank.db" << false;
}

void UpgradeWindowTest::completeDownload_recordsItAndAsksToEnd()
{
    QFETCH(QString, path);
    QFETCH(bool, lengthKnown);

    ProgramFolder folder;
    RecordingPrompter prompter;
    GlobaParam.UpgradeURL = m_peer->url(path).toString();
    TfrmUpgrade window;
    auto *percent = window.findChild<QProgressBar *>(QStringLiteral("progProgress"));
    QSignalSpy shown(percent, &QProgressBar::valueChanged);
    QSignalSpy end(&window, &TfrmUpgrade::programEndRequested);
    window.show();
    window.findChild<QPushButton *>(QStringLiteral("bbtnDown"))->click();
    QCOMPARE(window.windowTitle(), Connecting);
    QVERIFY(end.wait(30000));

    QCOMPARE(end.count(), 1);
    QCOMPARE(prompter.messages, (QList<QPair<QString, QString>>{{Title, Completed}}));
    QCOMPARE(upgradeState(folder), QStringLiteral("1"));
    QCOMPARE(dataFiles(folder), QStringList{QStringLiteral("UPGradeDB.BAK")});
    QVERIFY(readFile(folder.path(QStringLiteral("Data/UPGradeDB.BAK"))) == m_bank);
    QCOMPARE(window.windowTitle(), Downloading);
    QCOMPARE(percent->value(), 100);
    QVERIFY(!window.isVisible());

    QList<int> values;
    for (const QList<QVariant> &signal : shown)
        values << signal.first().toInt();
    if (lengthKnown) {
        // From 0, never falling, to 100 (the steps in between depend on how the
        // body arrives; the running transfer test watches one).
        QCOMPARE(values.first(), 0);
        QVERIFY(std::is_sorted(values.begin(), values.end()));
    } else {
        // No total: the bar opens at 0 and stays there until completion sets 100.
        QCOMPARE(values, (QList<int>{0, 100}));
    }
    QCOMPARE(values.last(), 100);
}

void UpgradeWindowTest::failedDownload_saysSoAndLeavesNoFile_data()
{
    QTest::addColumn<QString>("address");
    const auto row = [this](const char *name, const QString &path) { QTest::newRow(name) << m_peer->url(path).toString(); };
    row("404", QStringLiteral("/missing.db"));
    row("500", QStringLiteral("/fault/status/500"));
    row("redirect loop", QStringLiteral("/fault/loop"));
    row("body shorter than Content-Length", QStringLiteral("/fault/truncated/bank.db"));
    row("dropped connection", QStringLiteral("/fault/drop/bank.db"));
}

void UpgradeWindowTest::failedDownload_saysSoAndLeavesNoFile()
{
    QFETCH(QString, address);

    ProgramFolder folder;
    RecordingPrompter prompter;
    GlobaParam.UpgradeURL = address;
    TfrmUpgrade window;
    auto *percent = window.findChild<QProgressBar *>(QStringLiteral("progProgress"));
    auto *down = window.findChild<QPushButton *>(QStringLiteral("bbtnDown"));
    QSignalSpy end(&window, &TfrmUpgrade::programEndRequested);
    window.show();
    down->click();
    QTRY_VERIFY_WITH_TIMEOUT(!prompter.messages.isEmpty(), 30000);

    QCOMPARE(prompter.messages, (QList<QPair<QString, QString>>{{Title, Failed}}));
    QCOMPARE(dataFiles(folder), QStringList{});
    QCOMPARE(upgradeState(folder), QStringLiteral("<no file>"));
    QCOMPARE(end.count(), 0);
    // The window stays open for another go.
    QVERIFY(window.isVisible());
    QVERIFY(down->isEnabled());
    QVERIFY(!window.isDownloading());
    if (QTest::currentDataTag() == QLatin1String("body shorter than Content-Length"))
        saveScreenshot(&window, QStringLiteral("upgrade-failed.png"), Failed);

    // Shown again, it starts at 0 % and keeps the caption of the failed attempt.
    const QString caption = window.windowTitle();
    QVERIFY(caption == Connecting || caption == Downloading);
    window.hide();
    window.show();
    QCOMPARE(percent->value(), 0);
    QCOMPARE(window.windowTitle(), caption);
}

void UpgradeWindowTest::runningTransfer_showsQuarter_ignoresSecondClick_andStopsOnCancel_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("cancel button") << false;
    QTest::newRow("Esc") << true;
}

void UpgradeWindowTest::runningTransfer_showsQuarter_ignoresSecondClick_andStopsOnCancel()
{
    QFETCH(bool, byEscape);

    ProgramFolder folder;
    RecordingPrompter prompter;
    const QString slow = QStringLiteral("/fault/slow/quarter.db");
    GlobaParam.UpgradeURL = m_peer->url(slow).toString();
    TfrmUpgrade window;
    auto *percent = window.findChild<QProgressBar *>(QStringLiteral("progProgress"));
    auto *counts = window.findChild<QProgressBar *>(QStringLiteral("pb1"));
    auto *down = window.findChild<QPushButton *>(QStringLiteral("bbtnDown"));
    auto *cancel = window.findChild<QPushButton *>(QStringLiteral("bbtnCancel"));
    QSignalSpy end(&window, &TfrmUpgrade::programEndRequested);
    const int before = m_peer->requests().size();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(down, Qt::LeftButton);

    // The peer holds the body after 512 of 2048 bytes.
    QTRY_COMPARE_WITH_TIMEOUT(counts->value(), 512, 30000);
    QCOMPARE(counts->maximum(), 2048);
    QCOMPARE(percent->value(), 25);
    QCOMPARE(window.windowTitle(), Downloading);
    QVERIFY(window.isDownloading());
    saveScreenshot(&window, QStringLiteral("upgrade-downloading.png"));

    // A second click, by mouse or by the default button's Enter, starts nothing.
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_Return);
    window.StartDownload();

    // The window answers during the transfer: cancelling stops it at once.
    QVERIFY(cancel->focusPolicy() & Qt::TabFocus);
    if (byEscape)
        QTest::keyClick(&window, Qt::Key_Escape);
    else
        QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QVERIFY(!window.isDownloading());
    QCOMPARE(dataFiles(folder), QStringList{});
    QCOMPARE(upgradeState(folder), QStringLiteral("<no file>"));
    QCOMPARE(prompter.messages, (QList<QPair<QString, QString>>{}));

    // The next download runs as usual; up to then the peer saw one request for
    // the slow body, so the second click had started nothing.
    GlobaParam.UpgradeURL = m_peer->url(QStringLiteral("/bank.db")).toString();
    window.show();
    QCOMPARE(percent->value(), 0);
    QTest::mouseClick(down, Qt::LeftButton);
    QVERIFY(end.wait(30000));
    QCOMPARE(end.count(), 1);
    QCOMPARE(m_peer->requests().mid(before), (QStringList{slow, QStringLiteral("/bank.db")}));
    QCOMPARE(prompter.messages, (QList<QPair<QString, QString>>{{Title, Completed}}));
    QCOMPARE(dataFiles(folder), QStringList{QStringLiteral("UPGradeDB.BAK")});
}

QTEST_MAIN(UpgradeWindowTest)
#include "tst_upgrade.moc"
