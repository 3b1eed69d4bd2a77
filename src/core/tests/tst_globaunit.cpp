// The shared helpers: field splitter, conditional choice, daily log, picture
// sets and the database key setting.

#include "core/AppSettings.h"
#include "core/GlobaUnit.h"
#include "core/ImageList.h"
#include "TestSupport.h"
#include "core/VellumError.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

using TestSupport::ProgramFolder;

namespace {

// Writes a one-colour RGB32 bitmap. A failed save is recorded as a test failure with the path, and
// only this helper returns early.
void writeBmp(const QString &path, int width, int height, QColor colour)
{
    // Creates the parent folders first, because paths such as images/Item/a1.bmp lie in folders
    // the program folder does not yet have.
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY2(image.save(path, "BMP"), qPrintable(path));
}

// Writes prefix1.bmp, prefix2.bmp and prefix3.bmp with colours 0, 1 and 2 of the list, so the list
// needs at least three entries.
void writeSet(const ProgramFolder &folder, const QString &prefix, QSize size, const QList<QColor> &colours)
{
    for (int n = 1; n <= 3; ++n)
        writeBmp(folder.path(prefix + QString::number(n) + QStringLiteral(".bmp")), size.width(), size.height(),
                 colours.at(n - 1));
}

} // namespace

class GlobaUnitTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test: resetting GlobaParam and clearing VELLUM_DATABASE_KEY keeps an
    // AppTitle or key set by one test from reaching the next.
    void init()
    {
        GlobaParam = RDGlobaParam{};
        qunsetenv("VELLUM_DATABASE_KEY");
    }

    void getSubStr_data();
    void getSubStr();
    void ifThenChoosesByCondition();
    void writeLogAppendsEntriesToTodaysFile();
    void writeLogCreatesMissingLogFolder();
    void checkImageSet_data();
    void checkImageSet();
    void loadImageSetFillsThreeIndicesPerSet();
    void loadImageSetReportsWrongSizeByFullPathAndSkips();
    void loadImageSetRaisesForUnreadablePicture();
    void databaseKeyFromSettingOrEnvironment_data();
    void databaseKeyFromSettingOrEnvironment();
    void msgBoxCaptionIsCurrentAppTitle();
};

// The rows fix GetSubStr's rules. Any n past the field count, or n <= 0, gives the last field. A
// text ending in its separator has an empty last field, so "1,2,3," gives "" for n = 4 and "3" for
// n = 3. An empty n-th field gives the rest of the text from there: "a||b" with n = 2 gives "|b".
void GlobaUnitTest::getSubStr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first field") << "a|b|c" << 1 << "|" << "a";
    QTest::newRow("middle field") << "a|b|c" << 2 << "|" << "b";
    QTest::newRow("last field needs no separator") << "a|b|c" << 3 << "|" << "c";
    QTest::newRow("past the last field: last field") << "a|b|c" << 4 << "|" << "c";
    QTest::newRow("far past the last field") << "a|b|c" << 99 << "|" << "c";
    QTest::newRow("n = 0: last field") << "a|b|c" << 0 << "|" << "c";
    QTest::newRow("n < 0: last field") << "a|b|c" << -3 << "|" << "c";
    QTest::newRow("ending in separator, past the end: empty") << "1,2,3," << 4 << "," << "";
    QTest::newRow("ending in separator, n = 3") << "1,2,3," << 3 << "," << "3";
    QTest::newRow("no trailing separator, n = 4") << "1,2,3" << 4 << "," << "3";
    QTest::newRow("no separator: whole text") << "abc" << 1 << "|" << "abc";
    QTest::newRow("no separator, any n: whole text") << "abc" << 5 << "|" << "abc";
    QTest::newRow("empty n-th field: rest from there") << "a||b" << 2 << "|" << "|b";
    QTest::newRow("empty first field: rest") << "|b|c" << 1 << "|" << "|b|c";
    // Empty text gives empty text, whatever the n.
    QTest::newRow("empty text") << "" << 1 << "|" << "";
    QTest::newRow("Chinese fields") << "心脏:肺|肝:肾|" << 2 << "|" << "肝:肾";
    QTest::newRow("field separator inside entry") << "12:1:0" << 2 << ":" << "1";
    // The separator is matched as a whole string, not character by character.
    QTest::newRow("multi-character separator") << "a<>b<>c" << 2 << "<>" << "b";
}

void GlobaUnitTest::getSubStr()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    QCOMPARE(GetSubStr(text, n, separator), expected);
}

// The Chinese strings also check that the string version passes non-ASCII text through unchanged.
void GlobaUnitTest::ifThenChoosesByCondition()
{
    QCOMPARE(IfThenInt(true, 1, 2), 1);
    QCOMPARE(IfThenInt(false, 1, 2), 2);
    QCOMPARE(IfThenStr(true, QStringLiteral("是"), QStringLiteral("否")), QStringLiteral("是"));
    QCOMPARE(IfThenStr(false, QStringLiteral("是"), QStringLiteral("否")), QStringLiteral("否"));
}

void GlobaUnitTest::writeLogAppendsEntriesToTodaysFile()
{
    ProgramFolder folder;
    // The one-second margins on both sides allow for entries stamped in the second before or after
    // the two calls.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString multiLine = QStringLiteral("升级失败\nsecond line\r\nthird line");
    WriteLog(QStringLiteral("first entry"));
    WriteLog(multiLine);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    // Both calls must land in one file named by date, yyyy-MM-dd.log, inside the log folder.
    const QStringList files = QDir(folder.path(QStringLiteral("log"))).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\.log$")).match(files.at(0)).hasMatch(),
             qPrintable(files.at(0)));
    QFile file(folder.path(QStringLiteral("log/") + files.at(0)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    const QString stamp = QStringLiteral("(\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2})");
    const QString dashes(42, QLatin1Char('-'));
    // Each entry is a seconds-resolution stamp, 42 dashes, CRLF, the message, then CRLF CRLF. The
    // multi-line message is escaped and matched verbatim, so its own \n and \r\n must be written
    // unchanged, not rewritten.
    const QRegularExpression entries(QStringLiteral("^") + stamp + dashes + QStringLiteral("\r\nfirst entry\r\n\r\n") + stamp
                                     + dashes + QStringLiteral("\r\n") + QRegularExpression::escape(multiLine)
                                     + QStringLiteral("\r\n\r\n$"));
    const QRegularExpressionMatch m = entries.match(QString::fromUtf8(bytes));
    QVERIFY2(m.hasMatch(), bytes.constData());
    // UTF-8 without a byte-order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // The Chinese text must appear as its UTF-8 bytes.
    QVERIFY(bytes.contains(QStringLiteral("升级失败").toUtf8()));
    for (int i : {1, 2}) {
        const QDateTime at = QDateTime::fromString(m.captured(i), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(at.isValid());
        // The stamps carry no milliseconds, so the lower bound drops the milliseconds of `before`.
        // For example, 10:00:04.700 becomes 10:00:04.000.
        QVERIFY(at >= before.addMSecs(-before.time().msec()) && at <= after);
    }
    // The file name must be the date part, the first 10 characters, of the first entry's stamp.
    QCOMPARE(files.at(0), m.captured(1).left(10) + QStringLiteral(".log"));
}

void GlobaUnitTest::writeLogCreatesMissingLogFolder()
{
    ProgramFolder folder;
    // The folder is removed so that WriteLog has to create it on its own.
    QVERIFY(QDir(folder.path(QStringLiteral("log"))).removeRecursively());
    WriteLog(QStringLiteral("into a new folder"));
    const QStringList files = QDir(folder.path(QStringLiteral("log"))).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(TestSupport::readText(folder.path(QStringLiteral("log/") + files.at(0))).endsWith(QStringLiteral("\r\ninto a new folder\r\n\r\n")));

    // A log that cannot be written raises to the caller.
    QVERIFY(QDir(folder.path(QStringLiteral("log"))).removeRecursively());
    // A plain file named log stands where the folder would go, so the log folder cannot be made
    // and WriteLog must throw VellumError.
    QFile blocker(folder.path(QStringLiteral("log")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY_THROWS_EXCEPTION(VellumError, WriteLog(QStringLiteral("nowhere")));
}

// The rows show that the size of the files does not decide the answer: 100x60 and 8x5 files both
// pass against 16x16. Only an empty prefix, a missing file or an undecodable file gives false.
void GlobaUnitTest::checkImageSet_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("present"); // how many of 1.bmp, 2.bmp, 3.bmp are written
    QTest::addColumn<QSize>("fileSize");
    QTest::addColumn<bool>("corrupt"); // 3.bmp holds no picture
    QTest::addColumn<bool>("expected");

    // All three files exist, yet an empty prefix is still refused.
    QTest::newRow("empty prefix") << "" << 3 << QSize(16, 16) << false << false;
    QTest::newRow("three of the list size") << "images/Item/a" << 3 << QSize(16, 16) << false << true;
    QTest::newRow("only 1 and 2") << "images/Item/b" << 2 << QSize(16, 16) << false << false;
    QTest::newRow("none") << "images/Item/c" << 0 << QSize(16, 16) << false << false;
    QTest::newRow("three larger ones are cut") << "images/Item/d" << 3 << QSize(100, 60) << false << true;
    QTest::newRow("three smaller ones are extended") << "images/Item/e" << 3 << QSize(8, 5) << false << true;
    QTest::newRow("unreadable third") << "images/Item/f" << 3 << QSize(16, 16) << true << false;
}

void GlobaUnitTest::checkImageSet()
{
    QFETCH(QString, prefix);
    QFETCH(int, present);
    QFETCH(QSize, fileSize);
    QFETCH(bool, corrupt);
    QFETCH(bool, expected);

    ProgramFolder folder;
    // With an empty prefix the files 1.bmp.. sit in the program folder itself.
    for (int n = 1; n <= present; ++n)
        writeBmp(folder.path(prefix + QString::number(n) + QStringLiteral(".bmp")), fileSize.width(), fileSize.height(), Qt::red);
    // 3.bmp still exists, but it holds text that no image reader decodes.
    if (corrupt) {
        QFile f(folder.path(prefix + QStringLiteral("3.bmp")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a bitmap");
    }
    QCOMPARE(CheckImageSet(prefix, 16, 16), expected);
}

void GlobaUnitTest::loadImageSetFillsThreeIndicesPerSet()
{
    ProgramFolder folder;
    RecordingPrompter prompter;
    writeSet(folder, QStringLiteral("images/Menu/a"), QSize(100, 60), {Qt::red, Qt::green, Qt::blue});
    writeSet(folder, QStringLiteral("images/Menu/b"), QSize(100, 60), {Qt::cyan, Qt::magenta, Qt::yellow});
    writeSet(folder, QStringLiteral("images/Menu/c"), QSize(100, 60), {Qt::black, Qt::white, Qt::gray});

    // Sets a, b and c are appended in turn, three images each, so image 3k + n - 1 comes from file
    // n of set k. For example, index 4 is b2.bmp, magenta. Pixel (50, 30) is the centre of the
    // 100x60 pictures.
    TImageList list(100, 60);
    // An empty prefix returns false and adds nothing.
    QVERIFY(!LoadImageSet(QString(), list));
    QCOMPARE(list.count(), 0);
    for (const QString &p : {QStringLiteral("images/Menu/a"), QStringLiteral("images/Menu/b"), QStringLiteral("images/Menu/c")}) {
        QVERIFY(CheckImageSet(p, 100, 60));
        QVERIFY(LoadImageSet(p, list));
    }
    QCOMPARE(list.count(), 9);
    const QList<QColor> expected{Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::black, Qt::white, Qt::gray};
    for (int i = 0; i < 9; ++i)
        QCOMPARE(list.image(i).pixelColor(50, 30).rgb(), expected.at(i).rgb());
    QVERIFY(prompter.messages.isEmpty());
}

void GlobaUnitTest::loadImageSetReportsWrongSizeByFullPathAndSkips()
{
    ProgramFolder folder;
    RecordingPrompter prompter;
    GlobaParam.AppTitle = QStringLiteral("医学英语");
    writeSet(folder, QStringLiteral("images/Item/i"), QSize(16, 16), {Qt::red, Qt::green, Qt::blue});
    // i2.bmp is 20x20 against a 16x16 list. LoadImageSet still returns true.
    writeBmp(folder.path(QStringLiteral("images/Item/i2.bmp")), 20, 20, Qt::white);

    TImageList list(16, 16);
    QVERIFY(LoadImageSet(QStringLiteral("images/Item/i"), list));
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.image(0).pixelColor(0, 0).rgb(), QColor(Qt::red).rgb());
    QCOMPARE(list.image(1).pixelColor(0, 0).rgb(), QColor(Qt::blue).rgb());
    // The report uses AppTitle as its caption and names the file by its absolute path under
    // ProgramDir().
    QCOMPARE(prompter.messages,
             (QList<QPair<QString, QString>>{{QStringLiteral("医学英语"), ProgramDir() + QStringLiteral("images/Item/i2.bmp")}}));
    QVERIFY(QFileInfo(prompter.messages.at(0).second).isAbsolute());
}

void GlobaUnitTest::loadImageSetRaisesForUnreadablePicture()
{
    ProgramFolder folder;
    RecordingPrompter prompter;
    writeBmp(folder.path(QStringLiteral("images/Item/m1.bmp")), 16, 16, Qt::red);
    TImageList list(16, 16);
    // Only m1.bmp exists. The throw comes after m1 has been appended, which leaves one image in
    // the list and no message.
    QVERIFY_THROWS_EXCEPTION(VellumError, LoadImageSet(QStringLiteral("images/Item/m"), list));
    QCOMPARE(list.count(), 1);
    QVERIFY(prompter.messages.isEmpty());
}

// Every accepted key has 21 printable ASCII characters. "Short-Key-0123456789" has 20, good + "x"
// is one past the good key, and "Env-Key-012" has 11. The tab row has the right length and is
// rejected for its control character. The environment wins even over a setting that would be
// refused.
void GlobaUnitTest::databaseKeyFromSettingOrEnvironment_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<QByteArray>("expected"); // empty: rejected

    const QByteArray good = TestSupport::Key;
    const QByteArray other = QByteArrayLiteral("Env!Key~0123456789xyz");
    QTest::newRow("setting") << good << QByteArray() << good;
    QTest::newRow("environment overrides setting") << good << other << other;
    QTest::newRow("environment overrides a bad setting") << QByteArrayLiteral("short") << other << other;
    QTest::newRow("setting too short") << QByteArrayLiteral("Short-Key-0123456789") << QByteArray() << QByteArray();
    QTest::newRow("setting too long") << (good + "x") << QByteArray() << QByteArray();
    QTest::newRow("environment too short") << good << QByteArrayLiteral("Env-Key-012") << QByteArray();
    QTest::newRow("setting missing") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("control character") << QByteArrayLiteral("Tab\tKey-0123456789abc") << QByteArray() << QByteArray();
}

void GlobaUnitTest::databaseKeyFromSettingOrEnvironment()
{
    QFETCH(QByteArray, setting);
    QFETCH(QByteArray, environment);
    QFETCH(QByteArray, expected);

    // The folder is built with this row's setting, and an empty setting stands for none.
    ProgramFolder folder(setting);
    // An empty environment column means the variable stays unset, since init has cleared it.
    if (!environment.isEmpty())
        qputenv("VELLUM_DATABASE_KEY", environment);
    try {
        const QByteArray key = AppSettings::databaseKey();
        // The variable is cleared before any check, so a failing QVERIFY, which returns at once,
        // cannot leave it set. The catch branch does the same.
        qunsetenv("VELLUM_DATABASE_KEY");
        QVERIFY2(!expected.isEmpty(), key.constData());
        QCOMPARE(key, expected);
    } catch (const VellumError &e) {
        qunsetenv("VELLUM_DATABASE_KEY");
        QVERIFY2(expected.isEmpty(), qPrintable(e.message()));
        // The message must name the rule the key broke.
        QVERIFY(e.message().contains(QStringLiteral("21 printable ASCII characters")));
        // The rejected key never shows in the message.
        if (!setting.isEmpty())
            QVERIFY(!e.message().contains(QString::fromLatin1(setting)));
        if (!environment.isEmpty())
            QVERIFY(!e.message().contains(QString::fromLatin1(environment)));
    }
}

// The caption is read at each call: after init, AppTitle is empty, so "before" shows an empty
// caption and "after" shows the new title.
void GlobaUnitTest::msgBoxCaptionIsCurrentAppTitle()
{
    RecordingPrompter prompter;
    MsgBox(QStringLiteral("before"));
    GlobaParam.AppTitle = QStringLiteral("医学英语");
    MsgBox(QStringLiteral("after"));
    QCOMPARE(prompter.messages, (QList<QPair<QString, QString>>{{QString(), QStringLiteral("before")},
                                                                {QStringLiteral("医学英语"), QStringLiteral("after")}}));
}

QTEST_MAIN(GlobaUnitTest)
#include "tst_globaunit.moc"
