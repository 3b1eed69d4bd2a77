#include "services/UpgradeFrm.h"

#include "core/AppSettings.h"
#include "core/BankPageCheck.h"
#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/VellumError.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

const QString Idle = QStringLiteral("程序升级");
const QString Connecting = QStringLiteral("正在连接下载网站......");
const QString Downloading = QStringLiteral("正在下载更新......");
const QString NoAddress = QStringLiteral("下载参数设置问题，无法下载");
const QString Failed = QStringLiteral("更新失败，请加查网络！");
const QString Completed = QStringLiteral("更新完成，程序将关闭！");
const QString NotABank = QStringLiteral("下载的文件不是可用的题库，已经删除，请稍后重新下载！");
const QString NotKept = QStringLiteral("新题库已下载完成，但无法保存到 %1，这次下载不会被安装。请检查程序文件夹是否可写，然后重新下载！");

// The download lands under a name of its own and takes the name the next start
// installs from only once it has been read as a bank: a file that is refused
// never replaces a download already waiting there.
QString arrivingPath()
{
    return DataDir() + BankFiles::Download + QStringLiteral(".new");
}

// A progress bar counts in int: byte counts past its range are shown in larger
// units, the same for both, so that the ratio stays.
void setByteCounts(QProgressBar *bar, qint64 received, qint64 total)
{
    int shift = 0;
    while ((std::max(received, total) >> shift) > std::numeric_limits<int>::max())
        ++shift;
    bar->setRange(0, static_cast<int>(total >> shift));
    bar->setValue(static_cast<int>(received >> shift));
}

// "1" under Info/NeedUpdate: a complete download waits to be installed.
bool recordPendingUpgrade()
{
    QSettings userInfo(DataDir() + BankFiles::UserInfo, QSettings::IniFormat);
    userInfo.setValue(QStringLiteral("Info/NeedUpdate"), QStringLiteral("1"));
    userInfo.sync();
    return userInfo.status() == QSettings::NoError;
}

} // namespace

TfrmUpgrade::TfrmUpgrade(QWidget *parent) : QDialog(parent), m_download(new BankDownload(this))
{
    setObjectName(QStringLiteral("frmUpgrade"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(471, 121);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 20, 16, 14);
    column->setSpacing(12);

    progProgress = new QProgressBar(this);
    progProgress->setObjectName(QStringLiteral("progProgress"));
    progProgress->setRange(0, 100);
    progProgress->setFormat(QStringLiteral("%p%"));
    progProgress->setTextVisible(true);
    progProgress->setAlignment(Qt::AlignCenter);
    progProgress->setMinimumHeight(26);
    progProgress->setAccessibleName(QStringLiteral("下载进度"));
    column->addWidget(progProgress);

    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setRange(0, 0);
    pb1->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bbtnDown = new QPushButton(QStringLiteral("开始下载"), this);
    bbtnDown->setObjectName(QStringLiteral("bbtnDown"));
    bbtnDown->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("取消下载"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    bbtnCancel->setAutoDefault(false);
    buttons->addWidget(bbtnDown);
    buttons->addWidget(bbtnCancel);
    column->addLayout(buttons);
    setTabOrder(bbtnDown, bbtnCancel);

    connect(bbtnDown, &QPushButton::clicked, this, &TfrmUpgrade::bbtnDownClick);
    connect(bbtnCancel, &QPushButton::clicked, this, &TfrmUpgrade::bbtnCancelClick);
    connect(m_download, &BankDownload::progress, this, &TfrmUpgrade::OnProgress);
    connect(m_download, &BankDownload::finished, this, &TfrmUpgrade::downloadFinished);

    setCaption(Idle);
}

TfrmUpgrade::~TfrmUpgrade() = default;

void TfrmUpgrade::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmUpgrade::FormShow()
{
    // Every showing starts at 0 %; the caption keeps the text of an earlier
    // failed attempt.
    pb1->setRange(0, 0);
    pb1->setValue(0);
    progProgress->setValue(0);
    // Centred on the window it was opened from.
    const QWidget *owner = parentWidget() ? parentWidget() : QApplication::activeWindow();
    if (owner && owner != this)
        move(owner->frameGeometry().center() - rect().center());
}

void TfrmUpgrade::bbtnDownClick()
{
    StartDownload();
}

void TfrmUpgrade::bbtnCancelClick()
{
    reject();
}

void TfrmUpgrade::reject()
{
    // A learner who cancels expects the transfer to stop, not to run on and
    // end the program.
    m_download->cancel();
    QDialog::reject();
}

void TfrmUpgrade::StartDownload()
{
    if (m_download->isRunning())
        return;
    const QUrl address = BankDownload::webAddress(GlobaParam.UpgradeURL);
    if (address.isEmpty()) {
        TryWriteLog(QStringLiteral("upgrade address refused: \"%1\"").arg(GlobaParam.UpgradeURL));
        MsgBox(NoAddress);
        return;
    }
    setCaption(Connecting);
    bbtnDown->setEnabled(false);
    m_download->start(address, arrivingPath());
}

void TfrmUpgrade::OnProgress(qint64 received, qint64 total)
{
    setCaption(Downloading);
    setByteCounts(pb1, received, total);
    if (const std::optional<int> percent = BankDownload::percentOf(received, total))
        progProgress->setValue(*percent);
}

void TfrmUpgrade::downloadFinished(BankDownload::Outcome outcome)
{
    bbtnDown->setEnabled(true);
    switch (outcome) {
    case BankDownload::Outcome::Cancelled:
        return;
    case BankDownload::Outcome::Failed:
        TryWriteLog(QStringLiteral("upgrade download failed: ") + m_download->errorString());
        MsgBox(Failed);
        return;
    case BankDownload::Outcome::Completed:
        break;
    }
    progProgress->setValue(100);
    if (!takeDownloadedBank())
        return;
    MsgBox(Completed);
    accept();
    emit programEndRequested();
}

bool TfrmUpgrade::takeDownloadedBank()
{
    const QString arrived = arrivingPath();
    // A page of a hotel or airport network answers 200 too. The file is read as
    // the next start would read it, so that "complete" is said only of a bank.
    QString problem;
    try {
        problem = BankPageCheck::ReadAsStart(arrived, AppSettings::databaseKey());
    } catch (const VellumError &error) {
        problem = error.message();
    }
    if (!problem.isEmpty()) {
        QFile::remove(arrived);
        TryWriteLog(QStringLiteral("the upgrade download is not a usable question bank and was deleted: ") + problem);
        MsgBox(NotABank);
        return false;
    }
    // rename() replaces an earlier download in one step.
    const QString target = DataDir() + BankFiles::Download;
    if (std::rename(QFile::encodeName(arrived).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(arrived);
        TryWriteLog(QStringLiteral("the upgrade download cannot take its name %1: %2").arg(target, reason));
        MsgBox(NotKept.arg(BankFiles::Download));
        return false;
    }
    // The state is written before the learner is told: "complete" is said only
    // once the next start will install the download.
    if (!recordPendingUpgrade()) {
        QFile::remove(target);
        TryWriteLog(QStringLiteral("upgrade download complete, but ") + BankFiles::UserInfo
                    + QStringLiteral(" cannot be written; the download was deleted"));
        MsgBox(NotKept.arg(BankFiles::UserInfo));
        return false;
    }
    return true;
}

void TfrmUpgrade::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    // The caption is the window's only status text: the progress bar carries it
    // too, for a screen reader that reads the bar.
    progProgress->setAccessibleDescription(caption);
}
