// Takes pictures of the question error report for the documentation:
//   feedback_screenshots <output folder>
// The number chooser of a page with twelve questions, then the report window
// with its preview and filled-in input, on a bank built for the purpose.

#include "FeedbackFixture.h"
#include "core/gui/Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextStream>

using FeedbackFixture::Bank;
using FeedbackFixture::DialogScript;
using FeedbackFixture::ScriptedPage;

namespace {

class Silent final : public Prompter
{
public:
    void message(const QString &, const QString &) override {}
    bool question(const QString &, const QString &) override { return true; }
};

void save(QWidget *window, const QString &folder, const QString &name)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QString path = QDir(folder).filePath(name);
    if (!window->grab().save(path))
        QTextStream(stderr) << "could not save " << path << '\n';
    else
        QTextStream(stdout) << path << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: feedback_screenshots <output folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    Theme::Apply();
    Silent prompter;
    SetPrompter(&prompter);
    Bank bank(QStringLiteral("http://127.0.0.1:18080/MedicalSrv.asmx"));

    ScriptedPage page;
    page.several = true;
    page.count = 12;
    page.idFor = [](int) { return QStringLiteral("201"); };
    DialogScript script;
    script.then(QStringLiteral("frmSelectQustionNo"), [&](QWidget *chooser) {
        chooser->findChild<QComboBox *>(QStringLiteral("cbbQuestionNums"))->setCurrentIndex(2);
        save(chooser, folder, QStringLiteral("feedback-chooser.png"));
        static_cast<QDialog *>(chooser)->accept();
    });
    script.then(QStringLiteral("frmFeedBack"), [&](QWidget *report) {
        report->findChild<QLineEdit *>(QStringLiteral("edtMobile"))->setText(QStringLiteral("13912345678"));
        report->findChild<QLineEdit *>(QStringLiteral("edtQQ"))->setText(QStringLiteral("12345678"));
        report->findChild<QPlainTextEdit *>(QStringLiteral("edtErrorDesc"))
            ->setPlainText(QStringLiteral("参考答案应为 A，解析中“心脏”一词正确，但选项 C 拼写有误。"));
        save(report, folder, QStringLiteral("feedback-report.png"));
        static_cast<QDialog *>(report)->reject();
    });
    ReportQuestionError(nullptr, page);
    SetPrompter(nullptr);
    return script.finished() ? 0 : 1;
}
