#pragma once

#include <QDateTime>
#include <QDialog>

class QDateEdit;
class QPushButton;

// The small dialog in which the learner sets the exam date.
class TfrmSetExamTime final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSetExamTime(QWidget *parent = nullptr);

    // The date shown when the dialog opens, and the result after OK.
    QDateTime ExamDate;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void bbtnOKClick();
    void bbtnCancelClick();
    bool FormCloseQuery();

    QDateEdit *dateExamTime = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnCancel = nullptr;
};
