/*
 * Builds the module registry for the main window: each module frame class is added under a fixed
 * string key, and one extra tool entry builds the statistics view. The lookup functions below
 * fetch frames back from a TfrmMain with the same keys, so changing a key changes registration and
 * lookup together. The statistics tool is keyed by its button name and fetched through the main
 * window's tool widget and button accessors. The simulation exam module is also set to open at
 * start when a timed attempt is found open.
 */
#include "app/ModuleFrames.h"

#include "core/MainDm.h"
#include "core/exam/TimedAttempt.h"
#include "modules/ContactUsFrm.h"
#include "modules/ExamGuideFrm.h"
#include "modules/SimulationExamFrm.h"
#include "modules/SpecialPracticeFrm.h"
#include "modules/StatisticsFrm.h"
#include "modules/StudyPlanFrm.h"
#include "modules/TeacherLectureFrm.h"
#include "modules/WordPracticeFrm.h"
#include "modules/widgets/StatisticsPicture.h"
#include "shell/MainFrm.h"

namespace {

// The toolbar key of each module: the OrderIndex of its top-level category row.
const QString StudyPlanKey = QStringLiteral("1");
const QString LectureKey = QStringLiteral("2");
const QString SpecialPracticeKey = QStringLiteral("3");
const QString SimulationExamKey = QStringLiteral("4");
const QString WordPracticeKey = QStringLiteral("5");
const QString ExamGuideKey = QStringLiteral("6");
const QString ContactUsKey = QStringLiteral("7");

// The program's own toolbar entries.
const QString StatisticsButton = QStringLiteral("btnStatistics");

// The module a marking names, as the base frame writes it: the frame's class
// without its prefix.
template <typename Frame>
QString MarkingModule()
{
    // Strips the prefix from the Qt class name: TfrmSimulationExam gives "SimulationExam".
    return QString::fromLatin1(Frame::staticMetaObject.className()).remove(QStringLiteral("Tfrm"));
}

} // namespace

ModuleRegistry ModuleFrames()
{
    ModuleRegistry modules;
    modules.add<TfrmStudyPlan>(StudyPlanKey);
    // Only the lecture, special practice and simulation exam modules are added with the
    // ReportsErrors flag.
    modules.add<TfrmTeacher_Lecture>(LectureKey, ModuleRegistry::ReportsErrors);
    modules.add<TfrmSpecialPractice>(SpecialPracticeKey, ModuleRegistry::ReportsErrors);
    modules.add<TfrmSimulationExam>(SimulationExamKey, ModuleRegistry::ReportsErrors);
    // A timed exam left open is offered again as soon as the program starts.
    modules.openAtStartWhen(SimulationExamKey, [] { return dmMain && Exam::TimedAttempt::findOpen(*dmMain).has_value(); });
    modules.add<TfrmWordPractice>(WordPracticeKey);
    modules.add<TfrmExamGuide>(ExamGuideKey);
    modules.add<TfrmContactUs>(ContactUsKey);
    modules.addTool(StatisticsButton, QStringLiteral("学习统计"), [](QWidget *page) {
        // Sources pairs two kinds of identifier: special practice by its category key "3", and the
        // simulation exam by its marking module name "SimulationExam".
        return new TfrmStatistics(Learner::Stats::Sources{SpecialPracticeKey, MarkingModule<TfrmSimulationExam>()}, page);
    }, DrawStatisticsPicture, &TfrmStatistics::PrepareView);
    return modules;
}

TfrmStudyPlan *StudyPlanFrame(const TfrmMain &main)
{
    return main.frame<TfrmStudyPlan>(StudyPlanKey);
}

TfrmTeacher_Lecture *LectureFrame(const TfrmMain &main)
{
    return main.frame<TfrmTeacher_Lecture>(LectureKey);
}

TfrmSpecialPractice *SpecialPracticeFrame(const TfrmMain &main)
{
    return main.frame<TfrmSpecialPractice>(SpecialPracticeKey);
}

TfrmSimulationExam *SimulationExamFrame(const TfrmMain &main)
{
    return main.frame<TfrmSimulationExam>(SimulationExamKey);
}

TfrmWordPractice *WordPracticeFrame(const TfrmMain &main)
{
    return main.frame<TfrmWordPractice>(WordPracticeKey);
}

TfrmExamGuide *ExamGuideFrame(const TfrmMain &main)
{
    return main.frame<TfrmExamGuide>(ExamGuideKey);
}

TfrmContactUs *ContactUsFrame(const TfrmMain &main)
{
    return main.frame<TfrmContactUs>(ContactUsKey);
}

TfrmStatistics *StatisticsFrame(const TfrmMain &main)
{
    // qobject_cast returns null when the tool widget is null or is not a TfrmStatistics.
    return qobject_cast<TfrmStatistics *>(main.toolWidget(StatisticsButton));
}

QToolButton *StatisticsButtonOf(const TfrmMain &main)
{
    return main.toolButton(StatisticsButton);
}
