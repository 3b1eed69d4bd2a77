#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

// The report window: shows the question, collects the user's mobile number, QQ
// number and description, and sends them to the publisher's web service. A new
// window is made for every report.
class TfrmFeedBack final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFeedBack(QWidget *parent = nullptr);
    ~TfrmFeedBack() override;

    // Set before LoadQuestion: the question reported.
    int ReportMedicalID = 0;

    // Reads the question's row and fills the preview. False when there is no such
    // question or its row cannot be read; the reason has been shown and the window
    // must not open.
    bool LoadQuestion();

    bool submitted() const { return Submitted; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Every way of closing (Cancel, Escape, the title bar) comes through here.
    void done(int result) override;

private:
    void FormShow();
    void bbtnOKClick();
    bool FormCloseQuery();
    void SendReport();

    QTextEdit *edtQuestionDesc = nullptr;
    QLineEdit *edtMobile = nullptr;
    QLineEdit *edtQQ = nullptr;
    QPlainTextEdit *edtErrorDesc = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *bbtnCancel = nullptr;

    // The reported question as read from the bank.
    QString QuestionID;
    QString QuestionText;
    QString PreviewText;
    bool Submitted = false;
    bool Sending = false;
};
