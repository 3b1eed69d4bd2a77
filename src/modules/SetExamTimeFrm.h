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

    // Ends the dialog; the next show opens it anew.
    void done(int result) override;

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
    // True until the dialog is shown, and again once it has ended: a show while it
    // is open (restored after being minimised) keeps the date being edited.
    bool m_opensAnew = true;
};
