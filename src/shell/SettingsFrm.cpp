/*
 * Builds the settings dialog: a display box bound to Preferences::instance(), a table of backup
 * sets read from the data folder, and buttons to back up, restore, export and import. The display
 * widgets push each change straight into Preferences, and the dialog's finished signal saves them.
 * The backup table is filled by Refresh, which runs at construction, after each backup the
 * scheduler writes, after an import and after a failed restore. A restore re-reads the backup
 * list, looks up the row's folder in it, writes a backup of the present state, restores, and then
 * closes the dialog and quits the program.
 */
#include "shell/SettingsFrm.h"

#include "core/AppSettings.h"
#include "core/Clock.h"
#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"
#include "core/learner/Backups.h"
#include "core/learner/ProgressFiles.h"
#include "shell/Preferences.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QDir>
#include <QGroupBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A negative count is shown as "--".
QString countText(qint64 n)
{
    return n < 0 ? QStringLiteral("--") : QString::number(n);
}

QString sizeText(qint64 bytes)
{
    // Below 1 MiB the size is rounded up to whole KB: 1 byte gives 1 KB, 1025 bytes give 2 KB and
    // 0 bytes give 0 KB. From 1 MiB upward it is shown in MB with one decimal, so 1572864 bytes
    // give 1.5 MB.
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // With auto-default off, a button does not become the dialog's default when it has focus, so
    // Enter does not press it.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmSettings::TfrmSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("设置"));
    resize(720, 460);

    lblData = new QLabel(this);
    lblData->setObjectName(QStringLiteral("lblData"));
    lblData->setWordWrap(true);
    lblData->setText(QStringLiteral("学习记录保存在 %1，备份保存在 %2。程序每 30 分钟（有新的练习时）、关闭时、升级和导入之前自动备份。")
                         .arg(QDir::toNativeSeparators(DataDir() + BankFiles::Learner),
                              QDir::toNativeSeparators(DataDir() + Learner::Backups::Folder)));

    // Five columns, matching the five cells that Refresh writes for each set.
    lvBackups = new QTableWidget(0, 5, this);
    lvBackups->setObjectName(QStringLiteral("lvBackups"));
    lvBackups->setAccessibleName(QStringLiteral("备份列表"));
    lvBackups->setHorizontalHeaderLabels({QStringLiteral("备份时间"), QStringLiteral("大小"), QStringLiteral("练习过的试题"),
                                          QStringLiteral("答题记录"), QStringLiteral("完成的计划")});
    lvBackups->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvBackups->setSelectionMode(QAbstractItemView::SingleSelection);
    lvBackups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvBackups->verticalHeader()->setVisible(false);
    lvBackups->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    bbtnBackupNow = button(QStringLiteral("bbtnBackupNow"), QStringLiteral("立即备份"), this);
    bbtnRestore = button(QStringLiteral("bbtnRestore"), QStringLiteral("恢复所选备份"), this);
    bbtnExport = button(QStringLiteral("bbtnExport"), QStringLiteral("导出学习进度"), this);
    bbtnImport = button(QStringLiteral("bbtnImport"), QStringLiteral("导入学习进度"), this);
    bbtnClose = button(QStringLiteral("bbtnClose"), QStringLiteral("关闭"), this);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bbtnBackupNow, bbtnRestore, bbtnExport, bbtnImport})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(bbtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(displaySettings());
    layout->addWidget(lblData);
    layout->addWidget(lvBackups, 1);
    layout->addLayout(buttons);

    // Accepting emits finished, which triggers the save connected in displaySettings.
    connect(bbtnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnBackupNow, &QPushButton::clicked, this, &TfrmSettings::backupNow);
    connect(bbtnRestore, &QPushButton::clicked, this, [this] {
        const int row = lvBackups->currentRow();
        if (row < 0)
            MsgBox(QStringLiteral("请先在列表中选择一个备份。"));
        else
            RestoreRow(row);
    });
    connect(bbtnExport, &QPushButton::clicked, this, &TfrmSettings::exportProgress);
    connect(bbtnImport, &QPushButton::clicked, this, &TfrmSettings::importProgress);
    // Without a scheduler, the list is read again only at construction, after an import and after
    // a failed restore.
    if (dmMain && dmMain->Backups())
        connect(dmMain->Backups(), &Learner::Backups::Scheduler::written, this, &TfrmSettings::Refresh);
    Refresh();
}

QWidget *TfrmSettings::displaySettings()
{
    auto *box = new QGroupBox(QStringLiteral("显示"), this);
    box->setObjectName(QStringLiteral("gbxDisplay"));
    // The page text sizes, by their steps from the normal 16 px (as on the pages).
    static const int sizes[] = {13, 14, 15, 16, 17, 18, 20, 22, 24, 26, 28};
    cbbTextSize = new QComboBox(box);
    cbbTextSize->setObjectName(QStringLiteral("cbbTextSize"));
    // The item data is the step itself, so findData(step) finds its row later. The sizes array
    // needs one entry for each step from MinTextStep to MaxTextStep.
    for (int step = Learner::StudySettings::MinTextStep; step <= Learner::StudySettings::MaxTextStep; ++step) {
        const int px = sizes[step - Learner::StudySettings::MinTextStep];
        cbbTextSize->addItem(step == 0 ? QStringLiteral("%1 像素（默认）").arg(px) : QStringLiteral("%1 像素").arg(px), step);
    }
    cbbTheme = new QComboBox(box);
    cbbTheme->setObjectName(QStringLiteral("cbbTheme"));
    // The item data is the name passed to setTheme. "system" comes first because index 0 is the
    // fallback for an unknown name.
    cbbTheme->addItem(QStringLiteral("跟随桌面（默认）"), QStringLiteral("system"));
    cbbTheme->addItem(QStringLiteral("浅色"), QStringLiteral("light"));
    cbbTheme->addItem(QStringLiteral("深色"), QStringLiteral("dark"));
    bbtnDefaults = button(QStringLiteral("bbtnDefaults"), QStringLiteral("恢复默认"), box);
    dsbExamMinutes = new QDoubleSpinBox(box);
    dsbExamMinutes->setObjectName(QStringLiteral("dsbExamMinutes"));
    // This is the same range that setExamMinutesPerQuestion clamps to.
    dsbExamMinutes->setRange(Learner::StudySettings::MinExamMinutes, Learner::StudySettings::MaxExamMinutes);
    dsbExamMinutes->setSingleStep(0.5);
    dsbExamMinutes->setDecimals(1);
    dsbExamMinutes->setSuffix(QStringLiteral(" 分钟"));
    dsbExamMinutes->setAccessibleName(QStringLiteral("计时模式每题时间"));
    auto *examLabel = new QLabel(QStringLiteral("计时模式每题："), box);
    examLabel->setBuddy(dsbExamMinutes);
    // 0 stands for the plan's own number, from the days left and the bank's size.
    sbDailyBudget = new QSpinBox(box);
    sbDailyBudget->setObjectName(QStringLiteral("sbDailyBudget"));
    // The range starts at 0 rather than MinDailyBudget so that the special "auto" value can be
    // reached; the valueChanged handler below deals with values between the two.
    sbDailyBudget->setRange(0, Learner::StudySettings::MaxDailyBudget);
    sbDailyBudget->setSingleStep(5);
    sbDailyBudget->setKeyboardTracking(false); // a number typed counts once it is complete
    sbDailyBudget->setSpecialValueText(QStringLiteral("自动（按剩余天数）"));
    sbDailyBudget->setSuffix(QStringLiteral(" 题"));
    sbDailyBudget->setAccessibleName(QStringLiteral("今日复习每天题数"));
    auto *budgetLabel = new QLabel(QStringLiteral("今日复习每天："), box);
    budgetLabel->setBuddy(sbDailyBudget);

    auto *sizeLabel = new QLabel(QStringLiteral("文字大小："), box);
    sizeLabel->setBuddy(cbbTextSize);
    auto *themeLabel = new QLabel(QStringLiteral("主题："), box);
    themeLabel->setBuddy(cbbTheme);
    cbbTextSize->setAccessibleName(QStringLiteral("文字大小"));
    cbbTheme->setAccessibleName(QStringLiteral("主题"));
    auto *hint = new QLabel(QStringLiteral("在试题页中：1–5 或 A–E 选择答案，↓/↑ 或 N/P 换题，F 标记，Ctrl+Enter 批阅，"
                                           "Ctrl+= / Ctrl+- / Ctrl+0 调整文字大小。"),
                            box);
    hint->setObjectName(QStringLiteral("lblKeys"));
    hint->setWordWrap(true);
    auto *row = new QHBoxLayout;
    row->addWidget(sizeLabel);
    row->addWidget(cbbTextSize);
    row->addSpacing(16);
    row->addWidget(themeLabel);
    row->addWidget(cbbTheme);
    row->addStretch();
    row->addWidget(bbtnDefaults);
    auto *examRow = new QHBoxLayout;
    examRow->addWidget(examLabel);
    examRow->addWidget(dsbExamMinutes);
    examRow->addSpacing(16);
    examRow->addWidget(budgetLabel);
    examRow->addWidget(sbDailyBudget);
    examRow->addStretch();
    auto *column = new QVBoxLayout(box);
    column->addLayout(row);
    column->addLayout(examRow);
    column->addWidget(hint);

    // Without Preferences the box is disabled and none of its widgets are connected.
    Preferences *preferences = Preferences::instance();
    box->setEnabled(preferences != nullptr);
    if (!preferences)
        return box;
    // The initial values are set before the connections below are made, so filling the widgets
    // does not write back into Preferences.
    cbbTextSize->setCurrentIndex(cbbTextSize->findData(preferences->textStep()));
    // An unknown theme name makes findData return -1, which std::max turns into index 0, "system".
    cbbTheme->setCurrentIndex(std::max(0, cbbTheme->findData(preferences->settings().theme)));
    dsbExamMinutes->setValue(preferences->settings().examMinutesPerQuestion);
    sbDailyBudget->setValue(preferences->settings().dailyBudget);
    // When textStepChanged sets this index, the index change calls setTextStep again with the same
    // step, which returns without emitting, so the two connections do not loop.
    connect(cbbTextSize, &QComboBox::currentIndexChanged, this,
            [this, preferences] { preferences->setTextStep(cbbTextSize->currentData().toInt()); });
    connect(cbbTheme, &QComboBox::currentIndexChanged, this,
            [this, preferences] { preferences->setTheme(cbbTheme->currentData().toString()); });
    connect(dsbExamMinutes, &QDoubleSpinBox::valueChanged, preferences, &Preferences::setExamMinutesPerQuestion);
    // 1-4 is no plan worth the name: the box moves on to the least budget.
    connect(sbDailyBudget, &QSpinBox::valueChanged, this, [this, preferences](int questions) {
        // For example, a completed entry of 3 sets the box to MinDailyBudget. That emits
        // valueChanged again with the raised value, and this time the value reaches
        // setDailyBudget.
        if (questions > 0 && questions < Learner::StudySettings::MinDailyBudget) {
            sbDailyBudget->setValue(Learner::StudySettings::MinDailyBudget);
            return;
        }
        preferences->setDailyBudget(questions);
    });
    // Ctrl+= in a page while the window is open keeps the list true.
    connect(preferences, &Preferences::textStepChanged, this,
            [this](int step) { cbbTextSize->setCurrentIndex(cbbTextSize->findData(step)); });
    // Each widget is set to its default and passes the value on through its own connection; a
    // widget that already shows its default emits nothing.
    connect(bbtnDefaults, &QPushButton::clicked, this, [this] {
        const Learner::StudySettings defaults;
        cbbTextSize->setCurrentIndex(cbbTextSize->findData(defaults.textStep));
        cbbTheme->setCurrentIndex(cbbTheme->findData(defaults.theme));
        dsbExamMinutes->setValue(defaults.examMinutesPerQuestion);
        sbDailyBudget->setValue(defaults.dailyBudget);
    });
    // What was chosen is kept when the window closes, not only at the end of the run.
    connect(this, &QDialog::finished, preferences, [preferences] { preferences->save(); });
    return box;
}

void TfrmSettings::Refresh()
{
    // The list is read from disk each time, and its rows follow the order that List returns.
    const QList<Learner::Backups::BackupSet> sets = Learner::Backups::List(DataDir());
    lvBackups->setRowCount(static_cast<int>(sets.size()));
    for (int row = 0; row < sets.size(); ++row) {
        const Learner::Backups::BackupSet &set = sets.at(row);
        const QStringList cells{set.takenAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), sizeText(set.bytes),
                                countText(set.contents.questionsPractised), countText(set.contents.answers),
                                countText(set.contents.planMarks)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            // Every cell carries its set's folder. A restore looks the set up by this folder, not
            // by row index, because the sets on disk can change between a Refresh and the restore.
            item->setData(Qt::UserRole, set.dir);
            lvBackups->setItem(row, column, item);
        }
    }
    bbtnRestore->setEnabled(!sets.isEmpty());
    // An existing selection is kept; only when there is none is the first row selected.
    if (!sets.isEmpty() && lvBackups->currentRow() < 0)
        lvBackups->selectRow(0);
}

void TfrmSettings::backupNow()
{
    if (!dmMain || !dmMain->Backups())
        return;
    // On the worker, as every backup: the list is filled again when it is written.
    dmMain->Backups()->noteChange();
    // noteChange comes first so that backupIfChanged finds a change and writes even if nothing was
    // practised since the last backup.
    dmMain->Backups()->backupIfChanged();
}

bool TfrmSettings::RestoreRow(int row)
{
    // The list is read again so that the chosen folder is checked against the sets that exist now;
    // if it is gone, the restore returns false without a message.
    const QList<Learner::Backups::BackupSet> sets = Learner::Backups::List(DataDir());
    const QTableWidgetItem *item = lvBackups->item(row, 0);
    // A restore needs an open database connection.
    if (!item || !dmMain || !dmMain->SQLiteDB)
        return false;
    const QString dir = item->data(Qt::UserRole).toString();
    const auto found = std::find_if(sets.begin(), sets.end(), [&dir](const auto &s) { return s.dir == dir; });
    if (found == sets.end())
        return false;
    if (!AskYesNo(QStringLiteral("用 %1 的备份恢复学习进度吗？\n恢复之前会先备份现在的学习进度。恢复后程序将关闭，请再次启动。")
                      .arg(item->text())))
        return false;
    try {
        const QByteArray key = AppSettings::databaseKey();
        if (dmMain->Backups())
            dmMain->Backups()->wait();
        // The present state is backed up first, stamped with the current time in UTC. If this
        // throws, nothing has been restored and the catch below reports that.
        Learner::Backups::Write(DataDir(), key, Clock::now().toUTC());
        Learner::Backups::RestoreIntoConnection(*dmMain->SQLiteDB, DataDir(), *found, key);
    } catch (const VellumError &error) {
        // RestorePending tells the two failures apart: a restore half done, which the next start
        // completes, or no restore at all.
        if (Learner::Backups::RestorePending(DataDir())) {
            // The bank holds the set already, the learner file not yet: the next
            // start finishes the restore before it opens either.
            const QString text = QStringLiteral("恢复没有完成，程序将关闭；再次启动时会先完成恢复：\n") + error.message();
            MsgBox(text);
            TryWriteLog(text);
            accept();
            // The quit is queued, so the dialog's close and its finished handlers run before the
            // event loop ends.
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            return false;
        }
        const QString text = QStringLiteral("没有恢复，学习进度保持原样：\n") + error.message();
        MsgBox(text);
        TryWriteLog(text);
        // Refresh runs because the backup of the present state may have been written before the
        // failure.
        Refresh();
        return false;
    }
    TryWriteLog(QStringLiteral("The learner's progress was restored from ") + found->dir);
    // The text of the row's first cell is the backup time shown in the list.
    MsgBox(QStringLiteral("学习进度已恢复到 %1 的备份。程序将关闭，请再次启动。").arg(item->text()));
    accept();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}

void TfrmSettings::exportProgress()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("导出学习进度"), QDir::homePath() + QStringLiteral("/学习进度.json"),
                                                      QStringLiteral("学习进度 (*.json)"));
    // A cancelled file dialog returns an empty name.
    if (file.isEmpty() || !dmMain)
        return;
    // An empty string means success; the message then also names the CSV file that sits next to
    // the export.
    const QString error = Learner::Transfer::ExportToFile(*dmMain, file);
    MsgBox(error.isEmpty() ? QStringLiteral("学习进度已导出：%1\n答题记录表格：%2").arg(file, Learner::Transfer::CsvPathFor(file)) : error);
}

void TfrmSettings::importProgress()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("导入学习进度"), QDir::homePath(), QStringLiteral("学习进度 (*.json)"));
    if (file.isEmpty() || !dmMain)
        return;
    Learner::Transfer::MergeReport report;
    // The report is shown only when no error came back.
    const QString error = Learner::Transfer::ImportFromFile(*dmMain, file, &report);
    MsgBox(error.isEmpty() ? Learner::Transfer::ReportText(report) : error);
    // The list is read again whether or not the import succeeded.
    Refresh();
}
