#pragma once

#include "shell/ModuleRegistry.h"

class TfrmContactUs;
class TfrmExamGuide;
class TfrmMain;
class TfrmSimulationExam;
class TfrmSpecialPractice;
class TfrmStudyPlan;
class TfrmTeacher_Lecture;
class TfrmWordPractice;
class TfrmStatistics;
class QToolButton;

// The program's study modules: which frame the main window opens for which
// toolbar key, and which of them report errors in their questions.
ModuleRegistry ModuleFrames();

// Each module's frame in the main window, as its own class; none until the module
// has first been opened.
TfrmStudyPlan *StudyPlanFrame(const TfrmMain &main);
TfrmTeacher_Lecture *LectureFrame(const TfrmMain &main);
TfrmSpecialPractice *SpecialPracticeFrame(const TfrmMain &main);
TfrmSimulationExam *SimulationExamFrame(const TfrmMain &main);
TfrmWordPractice *WordPracticeFrame(const TfrmMain &main);
TfrmExamGuide *ExamGuideFrame(const TfrmMain &main);
TfrmContactUs *ContactUsFrame(const TfrmMain &main);
// 学习统计, the program's own entry: its page once first opened, and its toolbar button.
TfrmStatistics *StatisticsFrame(const TfrmMain &main);
QToolButton *StatisticsButtonOf(const TfrmMain &main);
