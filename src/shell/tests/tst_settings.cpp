// The settings window: the tool button at the right end of the toolbar, the list
// of backup sets with what they hold, a backup written on the worker, and a
// restore that first keeps the present state.
#include "ShellBank.h"
#include "core/AppSettings.h"
#include "core/Clock.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/learner/AnswerEvents.h"
#include "core/VellumError.h"
#include "core/learner/Backups.h"
#include "shell/MainFrm.h"
#include "shell/SettingsFrm.h"

#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace GuiTest;

namespace {

qint64 answersOnRecord()
{
    const auto t = dmMain->OpenSQL(QStringLiteral("select count(*) from learner.AnswerEvent"));
    return t ? t->value(0).toLongLong() : -1;
}

void markOnce(const QString &uid, int questions)
{
    Learner::MarkingRecord m = Learner::NewMarking(QStringLiteral("SpecialPractice"), QStringLiteral("第一章"), {});
    m.uid = uid;
    for (int q = 0; q < questions; ++q)
        m.events << Learner::AnswerEvent{1000 + q, 12, Learner::Outcome::Right, QStringLiteral("A")};
    QVERIFY(dmMain->RunInTransaction([&](TSQLiteDatabase &db) { Learner::RecordMarking(db, m); }));
}

// Stops a restore once the bank holds the set and the learner file does not yet,
// as a full disk or a lost file would.
void failAtTheLearnerFile(const char *step)
{
    if (qstrcmp(step, "restore learner file") == 0)
        throw VellumError(QStringLiteral("the disk is full"));
}

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModuleSession> m_module;

    TfrmSettings *openSettings()
    {
        QToolButton *button = m_module->mainWindow()->settingsButton();
        if (!button)
            return nullptr;
        button->click();
        return m_module->mainWindow()->findChild<TfrmSettings *>();
    }

private slots:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

    void init() { m_module = std::make_unique<ModuleSession>(fillShellBank); }
    void cleanup() { m_module.reset(); }

    // The button stands at the right end of the toolbar, after every module, and
    // is reached with the keyboard.
    void button_standsAtTheRightEnd()
    {
        TfrmMain *main = m_module->mainWindow();
        QToolButton *button = main->settingsButton();
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("设置"));
        QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
        QTRY_VERIFY(button->isVisible());
        const QToolBar *bar = main->findChild<QToolBar *>(QStringLiteral("tbarMain"));
        const int right = button->mapTo(main, QPoint(button->width(), 0)).x();
        for (int i = 0; i < 10; ++i) {
            const QWidget *menu = main->menuButton(i);
            if (menu->isVisible())
                QVERIFY(menu->mapTo(main, QPoint(menu->width(), 0)).x() < button->mapTo(main, QPoint(0, 0)).x());
        }
        QVERIFY2(bar->width() - right < 40, qPrintable(QStringLiteral("%1 of %2").arg(right).arg(bar->width())));
    }

    // The list shows every set with its time, size and counts; 立即备份 writes one
    // on the worker and the list grows by it; a restore keeps the present state
    // first, puts the chosen set's files in place and ends the run.
    void list_backupNow_restore()
    {
        const QByteArray key = AppSettings::databaseKey();
        markOnce(QStringLiteral("first"), 3);
        Learner::Backups::Write(ProgramDir(), key, QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC));
        markOnce(QStringLiteral("second"), 2);
        QCOMPARE(answersOnRecord(), 5);

        TfrmSettings *settings = openSettings();
        QVERIFY(settings);
        auto *list = settings->findChild<QTableWidget *>(QStringLiteral("lvBackups"));
        QVERIFY(list);
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 0)->text(), QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QCOMPARE(list->item(0, 3)->text(), QStringLiteral("3"));
        QVERIFY(list->item(0, 1)->text().contains(QStringLiteral("KB")) || list->item(0, 1)->text().contains(QStringLiteral("MB")));

        settings->findChild<QPushButton *>(QStringLiteral("bbtnBackupNow"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 2, 60000);
        QCOMPARE(list->item(0, 3)->text(), QStringLiteral("5")); // the newest first

        if (!qEnvironmentVariableIsEmpty("VELLUM_SCREENSHOTS")) {
            settings->resize(820, 420);
            settings->grab().save(qEnvironmentVariable("VELLUM_SCREENSHOTS") + QStringLiteral("/settings-backups.png"));
        }

        m_module->prompter().answers = {true};
        QVERIFY(settings->RestoreRow(1));
        QCOMPARE(answersOnRecord(), 3);
        const QList<Learner::Backups::BackupSet> sets = Learner::Backups::List(ProgramDir());
        QCOMPARE(sets.size(), 3);
        QCOMPARE(sets.first().contents.answers, 5); // the present state, kept before the restore
        QVERIFY(m_module->prompter().texts().last().contains(QStringLiteral("学习进度已恢复")));
    }

    // 否 restores nothing.
    void restore_declined_changesNothing()
    {
        markOnce(QStringLiteral("only"), 1);
        Learner::Backups::Write(ProgramDir(), AppSettings::databaseKey(), QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC));
        markOnce(QStringLiteral("later"), 1);
        TfrmSettings *settings = openSettings();
        QVERIFY(settings);
        m_module->prompter().answers = {false};
        QVERIFY(!settings->RestoreRow(0));
        QCOMPARE(answersOnRecord(), 2);
        QCOMPARE(Learner::Backups::List(ProgramDir()).size(), 1);
    }

    // A restore stopped half way says it will be finished, ends the run, and the
    // next start finishes it before it opens either file.
    void restore_stoppedHalfWay_isFinishedAtTheNextStart()
    {
        markOnce(QStringLiteral("first"), 3);
        Learner::Backups::Write(ProgramDir(), AppSettings::databaseKey(), QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC));
        markOnce(QStringLiteral("second"), 2);
        TfrmSettings *settings = openSettings();
        QVERIFY(settings);
        m_module->prompter().answers = {true};
        const Learner::Backups::BackupStepHook previous = Learner::Backups::SetBackupStepHook(failAtTheLearnerFile);
        const bool restored = settings->RestoreRow(0);
        Learner::Backups::SetBackupStepHook(previous);
        QVERIFY(!restored);
        const QString said = m_module->prompter().texts().last();
        QVERIFY2(said.contains(QStringLiteral("恢复没有完成，程序将关闭；再次启动时会先完成恢复")) && said.contains(QStringLiteral("the disk is full")),
                 qPrintable(said));
        QVERIFY(Learner::Backups::RestorePending(ProgramDir()));

        m_module->restart();
        QVERIFY(!Learner::Backups::RestorePending(ProgramDir()));
        QCOMPARE(answersOnRecord(), 3);
    }
};

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
