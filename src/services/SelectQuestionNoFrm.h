#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

// Lets the user choose which question of a page the report is about. A new
// dialog is made for every report.
class TfrmSelectQustionNo final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSelectQustionNo(QWidget *parent = nullptr);

    // Set before showing: how many questions the page holds.
    int QuestionCount = 0;
    // The chosen 1-based number; -1 after Cancel; 0 when closed by other means.
    int SelectedNo = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void bbtnOKClick();
    void bbtnCancelClick();

    QComboBox *cbbQuestionNums = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnCancel = nullptr;
};
