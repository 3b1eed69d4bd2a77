#pragma once

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

// 设置: the learner's data. Lists the backup sets (time, size, what they hold),
// writes one now, restores one (after a backup of the present state), and
// exports or imports the progress. Above them the display settings: the text
// size of the pages and the theme, with a button back to their defaults.
class TfrmSettings final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSettings(QWidget *parent = nullptr);

    // Reads the backup sets again into the list, newest first.
    void Refresh();
    // Restores the set of the list's row after asking and after a backup of the
    // present state; the program then ends, to start again on the restored files.
    // Returns whether it restored.
    bool RestoreRow(int row);

private:
    QWidget *displaySettings();
    void backupNow();
    void exportProgress();
    void importProgress();

    QLabel *lblData = nullptr;
    QTableWidget *lvBackups = nullptr;
    QPushButton *bbtnBackupNow = nullptr;
    QPushButton *bbtnRestore = nullptr;
    QPushButton *bbtnExport = nullptr;
    QPushButton *bbtnImport = nullptr;
    QPushButton *bbtnClose = nullptr;
    QComboBox *cbbTextSize = nullptr;
    QComboBox *cbbTheme = nullptr;
    QDoubleSpinBox *dsbExamMinutes = nullptr;
    QSpinBox *sbDailyBudget = nullptr;
    QPushButton *bbtnDefaults = nullptr;
};
