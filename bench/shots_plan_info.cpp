// Screenshots of the study plan and the information pages on the demo bank, at
// the two window sizes the program is checked at (not a test):
//
//   QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 build/bench/shots_plan_info docs/screenshots
#include "Shots.h"
#include "app/ModuleFrames.h"
#include "core/Clock.h"
#include "core/GlobaUnit.h"
#include "core/gui/HtmlView.h"
#include "core/srs/DayPlanService.h"
#include "GuiTestSupport.h"
#include "modules/ContactUsFrm.h"
#include "modules/ExamGuideFrm.h"
#include "modules/SetExamTimeFrm.h"
#include "modules/StudyPlanFrm.h"
#include "shell/MainFrm.h"
#include "shell/ProgramSession.h"
#include "shell/widgets/GroupBar.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

using Shots::save;
using Shots::settle;

namespace {

// The main window with the exam-date dialog drawn where it stands over it.
void shootWithDialog(TfrmMain *main, TfrmStudyPlan *plan, const QString &folder, const QString &name)
{
    QTimer::singleShot(50, [main, folder, name] {
        auto *dialog = qobject_cast<TfrmSetExamTime *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        settle(300);
        QPixmap picture = main->grab();
        QPainter painter(&picture);
        const QPoint at = main->mapFromGlobal(dialog->pos());
        // A plain frame stands in for the window manager's border.
        const QPixmap inner = dialog->grab();
        painter.fillRect(QRect(at - QPoint(1, 25), inner.size() + QSize(2, 26)), QColor(0x3b, 0x6e, 0xa5));
        painter.setPen(Qt::white);
        painter.drawText(QRect(at - QPoint(-8, 25), QSize(inner.width(), 25)), Qt::AlignVCenter, dialog->windowTitle());
        painter.drawPixmap(at, inner);
        painter.end();
        save(picture, folder, name);
        dialog->findChild<QPushButton *>(QStringLiteral("bbtnCancel"))->click();
    });
    plan->findChild<QPushButton *>(QStringLiteral("bbtnSetExamTime"))->click();
}

} // namespace

int main(int argc, char *argv[])
{
    Shots::prepareEngine();
    QApplication app(argc, argv);
    Shots::useDesktopFont();
    const QString shots = Shots::folderArgument(argc, argv);

    // A month before the demo bank's exam date.
    Clock::FixedTime clock(QDateTime(QDate(2026, 9, 15), QTime(9, 0)));
    TestSupport::ProgramFolder folder;
    TestSupport::copyDemoProgram(folder);
    SetProgramDir(folder.path());

    ProgramSession session(ModuleFrames());
    TfrmMain *main = session.mainWindow();
    main->show();
    for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
        const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
        main->resize(size);
        GuiTest::openModule(main, QStringLiteral("1"));
        TfrmStudyPlan *plan = StudyPlanFrame(*main);
        GuiTest::waitFor([plan] { return plan->view()->readyState() == HtmlView::Complete; });
        if (BarGroup *group = plan->groupBar()->groups().value(0); group && group->itemCount() > 1)
            group->item(1)->OnClick(group->item(1));
        // The exam-day forecast on the right panel comes from a worker thread.
        GuiTest::waitFor([plan] { return !plan->dayPlan()->busy() && plan->dayPlan()->last().ok; }, 20000);
        settle();
        save(main->grab(), shots, QStringLiteral("plan-study") + suffix);
        shootWithDialog(main, plan, shots, QStringLiteral("plan-exam-date-dialog") + suffix);

        GuiTest::openModule(main, QStringLiteral("6"));
        TfrmExamGuide *guide = ExamGuideFrame(*main);
        GuiTest::waitFor([guide] { return guide && guide->view()->readyState() == HtmlView::Complete; });
        settle();
        save(main->grab(), shots, QStringLiteral("info-exam-guide") + suffix);

        GuiTest::openModule(main, QStringLiteral("7"));
        TfrmContactUs *contact = ContactUsFrame(*main);
        GuiTest::waitFor([contact] { return contact && contact->view()->readyState() == HtmlView::Complete; });
        settle();
        save(main->grab(), shots, QStringLiteral("info-contact") + suffix);
    }
    return 0;
}
