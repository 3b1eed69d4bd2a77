// The program started on a damaged program folder: the page templates or one of
// the pictures that the toolbar and the side bar load are gone. The learner is
// told which file is missing; the program neither crashes nor hangs, and no row
// of the bank changes.

#include "TestSupport.h"
#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

using TestSupport::ProgramFolder;

namespace {

QByteArray demoKey()
{
    const QSettings demo(TestSupport::sourceDir() + QStringLiteral("/config/vellum.ini"), QSettings::IniFormat);
    return demo.value(QStringLiteral("Database/DatabaseKey")).toString().toLatin1();
}

// Every row of every table of the bank, as text.
QString bankRows(const QString &file)
{
    TSQLiteDatabase db(file, demoKey(), TSQLiteDatabase::OpenMode::ExistingOnly);
    QString text;
    TSQLiteTable tables = db.getTable(QStringLiteral("select name from sqlite_master where type='table' order by name"));
    for (; !tables.eof(); tables.next()) {
        const QString table = tables.value(0).toString();
        text += QStringLiteral("[%1]\n").arg(table);
        TSQLiteTable rows = db.getTable(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
        for (; !rows.eof(); rows.next()) {
            for (int i = 0; i < rows.columnCount(); ++i)
                text += rows.value(i).toString() + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
    }
    return text;
}

// The files of the program folder, log files aside, relative to it.
QStringList filesOf(const ProgramFolder &folder)
{
    QStringList files;
    const QDir root(folder.path());
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = root.relativeFilePath(it.next());
        // The log, and the learner file that a first start makes new and empty,
        // are the run's own; everything else belongs to the installation.
        if (!file.startsWith(QLatin1String("log/")) && file != QLatin1String("Data/Learner.db"))
            files << file;
    }
    files.sort();
    return files;
}

// The message boxes the run printed; a message may run over several lines.
QStringList messagesIn(const QString &out)
{
    static const QRegularExpression start(QStringLiteral("(?m)^(?=MESSAGE \\[)"));
    QStringList messages;
    for (const QString &part : out.split(start, Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1String("MESSAGE [")))
            messages << part.trimmed();
    }
    return messages;
}

// The program on the folder, with the key of its settings file.
void startProgram(QProcess &program, const ProgramFolder &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VELLUM_DATABASE_KEY"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELLUM_RECORDED_BINARY), {QStringLiteral("--program-dir"), folder.path()});
}

} // namespace

class DamagedFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void missingInstallationFile_data();
    void missingInstallationFile();
    void bankDamagedWhereTheStartDoesNotRead();
};

void DamagedFolderTest::missingInstallationFile_data()
{
    QTest::addColumn<QString>("removed");   // relative to the program folder
    QTest::addColumn<bool>("startStops");   // the start ends by itself with status 1
    QTest::addColumn<QString>("named");     // what the message names

    QTest::newRow("template folder") << "images/Template" << true << "images/Template";
    QTest::newRow("one template page") << "images/Template/Template_Study.html" << true
                                       << "images/Template/Template_Study.html";
    QTest::newRow("toolbar picture") << "images/MainMenu/Menu03_2.bmp" << false << "images/MainMenu/Menu03_2.bmp";
    QTest::newRow("side-bar group picture") << "images/LeftMenu/Group11_1.bmp" << false << "images/LeftMenu/Group11_1.bmp";
}

void DamagedFolderTest::missingInstallationFile()
{
    QFETCH(QString, removed);
    QFETCH(bool, startStops);
    QFETCH(QString, named);

    ProgramFolder folder;
    QVERIFY(TestSupport::copyDemoProgram(folder));
    const QString bank = folder.path(BankFiles::Bank);
    const QString rowsBefore = bankRows(bank);
    const QString target = folder.path(removed);
    if (QFileInfo(target).isDir())
        QVERIFY(QDir(target).removeRecursively());
    else
        QVERIFY(QFile::remove(target));
    const QStringList filesBefore = filesOf(folder);

    QProcess program;
    startProgram(program, folder);
    QVERIFY(program.waitForStarted());

    QString out;
    if (startStops) {
        // No hang: the start ends by itself, with the status of a failed start.
        QVERIFY2(program.waitForFinished(120000), "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        out = QString::fromUtf8(program.readAllStandardOutput());
    } else {
        // The program runs on: wait for its message, then give the first module
        // time to open its page before it is ended.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 120000 && program.state() == QProcess::Running && messagesIn(out).isEmpty()) {
            program.waitForReadyRead(200);
            out += QString::fromUtf8(program.readAllStandardOutput());
        }
        QTest::qWait(3000);
        QCOMPARE(program.state(), QProcess::Running); // no crash
        program.terminate();
        QVERIFY(program.waitForFinished(60000));
        out += QString::fromUtf8(program.readAllStandardOutput());
    }

    // One clear message in Chinese that names the missing file.
    const QStringList messages = messagesIn(out);
    QVERIFY2(messages.size() == 1, qPrintable(out));
    QVERIFY2(messages.first().contains(named), qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(QStringLiteral("找不到")), qPrintable(messages.first()));

    // Nothing changed on disk but the log and the search index, which a program
    // that runs (here without a picture) makes beside the bank.
    QCOMPARE(bankRows(bank), rowsBefore);
    QStringList files = filesOf(folder);
    files.removeIf([](const QString &file) { return file.startsWith(QLatin1String("Data/Search.db")); });
    QCOMPARE(files, filesBefore);
}

// The start reads every page of the bank beside the first page it shows: a page
// damaged in a table no module has read yet still ends the run with a message,
// before anything is written.
void DamagedFolderTest::bankDamagedWhereTheStartDoesNotRead()
{
    ProgramFolder folder;
    QVERIFY(TestSupport::copyDemoProgram(folder));
    const QString bank = folder.path(BankFiles::Bank);
    const qint64 sizeBefore = QFileInfo(bank).size();
    {
        // Pages of a table of its own at the end of the file, which no start reads.
        TSQLiteDatabase db(bank, demoKey(), TSQLiteDatabase::OpenMode::ExistingOnly);
        db.execSQL(QStringLiteral("create table Filler (Text TEXT)"));
        db.beginTransaction();
        for (int n = 0; n < 200; ++n)
            db.execSQL(QStringLiteral("insert into Filler values (?)"), {QString(1500, QLatin1Char('f'))});
        db.commit();
    }
    QFile file(bank);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const qint64 page = 4096;
    const qint64 middleOfFiller = (sizeBefore + file.size()) / 2 / page * page;
    QVERIFY(middleOfFiller >= sizeBefore);
    QVERIFY(file.seek(middleOfFiller));
    QCOMPARE(file.write(QByteArray(page, '\0')), page);
    file.close();
    const QByteArray bytesBefore = [&] {
        QFile f(bank);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QStringList filesBefore = filesOf(folder);

    QProcess program;
    startProgram(program, folder);
    QVERIFY(program.waitForStarted());
    QVERIFY2(program.waitForFinished(120000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());

    const QStringList messages = messagesIn(out);
    QVERIFY2(messages.size() == 1, qPrintable(out));
    QVERIFY2(messages.first().contains(QStringLiteral("题库文件：") + bank), qPrintable(messages.first()));
    QFile after(bank);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QVERIFY(after.readAll() == bytesBefore);
    QCOMPARE(filesOf(folder), filesBefore);
}

QTEST_GUILESS_MAIN(DamagedFolderTest)
#include "tst_damagedfolder.moc"
