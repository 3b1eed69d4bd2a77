#pragma once

#include "net/BankDownload.h"

#include <QDialog>

class QProgressBar;
class QPushButton;

// The upgrade window: downloads a new question bank from the address in the
// bank's parameters into Data/UPGradeDB.BAK, records it in UserInfo.Dat for the
// next start to install, and asks for the program to end. Created once at start
// and reused, hidden between showings. The transfer runs on the event loop, so
// the window answers while it runs; cancelling or closing the window stops it.
class TfrmUpgrade final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmUpgrade(QWidget *parent = nullptr);
    ~TfrmUpgrade() override;

    void StartDownload();
    // Shows the byte counts of the running transfer (total 0: not announced).
    void OnProgress(qint64 received, qint64 total);

    bool isDownloading() const { return m_download->isRunning(); }

signals:
    // The download waits for the next start: the program is to end now.
    void programEndRequested();

protected:
    void showEvent(QShowEvent *event) override;
    // Esc, the close box and the cancel button all end here.
    void reject() override;

private:
    void FormShow();
    void bbtnDownClick();
    void bbtnCancelClick();
    void downloadFinished(BankDownload::Outcome outcome);
    // Checks the complete download, puts it in place and records it for the next
    // start; false when any of this failed (the learner has been told).
    bool takeDownloadedBank();
    void setCaption(const QString &caption);

    QProgressBar *progProgress = nullptr;
    QProgressBar *pb1 = nullptr;
    QPushButton *bbtnDown = nullptr;
    QPushButton *bbtnCancel = nullptr;
    BankDownload *m_download = nullptr;
};
