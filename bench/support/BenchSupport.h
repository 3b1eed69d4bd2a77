#pragma once

// What the benchmark programs share: the program folder with generated pages
// added to its bank, the way to the module frames, real input on the side bar,
// the time from an input to the page painted, memory of the program's processes,
// and the figure lines that scripts/bench.sh collects.

#include "core/Prompter.h"
#include "GuiTestSupport.h"
#include "TestSupport.h"

#include <QString>
#include <QMap>
#include <QDate>
#include <QElapsedTimer>

#include <functional>
#include <vector>
#include <sys/types.h>

class BarItem;
class HtmlView;
class TfrmBaseTab;
class TfrmMain;

namespace Bench {

// One figure on stdout: "figure<TAB>name<TAB>value<TAB>unit<TAB>page size" (size 0:
// not a page). bench_report reads these lines.
void printFigure(const QString &name, double value, const QString &unit = QStringLiteral("ms"), int pageSize = 0);
// The name of what a session pays the first time it does `name` (bench_report puts
// it in the "first" column beside the later figure of the same name).
QString firstTime(const QString &name);

// The command line shared by the programs: --bank FILE (or the BANK variable)
// puts that bank (with the demo key) in place of the demo bank.
QString bankArgument(int argc, char *argv[]);
bool hasFlag(int argc, char *argv[], const char *flag);

// A copy of the built demo program folder; with a bank file, that bank replaces
// the demo bank. It becomes the program folder of this process.
class BenchFolder
{
public:
    explicit BenchFolder(const QString &bankFile = QString());
    bool isValid() const { return m_valid; }
    QString path(const QString &relative = QString()) const { return m_folder.path(relative); }
    QString bankPath() const { return path(QStringLiteral("Data/MedicalDB EN.DB")); }

private:
    TestSupport::ProgramFolder m_folder;
    bool m_valid = false;
};

// Generated content, written into the folder's bank before the program starts.
// Every generated question is single choice with answer A.
namespace Generate {
// A chapter of `questions` questions in the first chapter group; returns its tag.
int chapter(int questions);
// A paper of 100 questions in 5 sections (the last of four passages) in the first
// paper group; returns its tag.
int paper();
// Words so that the letter "Q" of every vocabulary group fills `pages` pages of 24.
void wordPages(int pages);

// Practice written into the learner file at `learnerPath` (which must exist)
// from `first` to `last`, as markings of the bank at `bankPath`: chapter pages of
// up to 30 questions in evening sittings, `perDay` answers a day (a day off now
// and then) and a paper every seventh day. A set's accuracy is drawn once and
// rises by a few points a month. The same arguments write the same events.
void practice(const QString &learnerPath, const QString &bankPath, const QDate &first, const QDate &last, int perDay);

// The large case of issue figures: the folder's bank replaced by a generated
// bank of 50 000 questions and a learner file of about `events` answers over the
// year up to today. Written once into `cacheDir` (when given) and copied from
// there on later runs, as the writing takes minutes. Prints what it holds.
void bigProgram(const BenchFolder &folder, int events, const QString &cacheDir);
} // namespace Generate

// --cache DIR (or the BENCH_CACHE variable): where bigProgram keeps its files.
QString cacheArgument(int argc, char *argv[]);

// The median of the figures (which it sorts); 0 for none.
double median(std::vector<double> figures);

// Milliseconds of `work`, the median of `runs` runs.
template <typename Work>
double medianMs(int runs, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// The toolbar modules by key ("1" study plan ... "7" contact). The only place
// that knows how the main window holds its buttons and frames.
namespace Modules {
inline const QStringList Keys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                              QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
inline const QString StudyPlan = QStringLiteral("1");
inline const QString Lecture = QStringLiteral("2");
inline const QString Chapters = QStringLiteral("3");
inline const QString Exams = QStringLiteral("4");
inline const QString Words = QStringLiteral("5");
// The module's frame, opened with the GUI tests' GuiTest::openModule.
inline TfrmBaseTab *open(TfrmMain *main, const QString &key)
{
    return GuiTest::openModule(main, key);
}
TfrmBaseTab *frame(TfrmMain *main, const QString &key);
} // namespace Modules

// The waits are the GUI tests' own.
using GuiTest::waitFor;
using GuiTest::waitPainted;

// Milliseconds from `input` (a real input event) to the view's new content painted.
double timeToPainted(HtmlView *view, const std::function<void()> &input);
// Milliseconds from a click on the toolbar button of a module to its first page
// filled and painted: opened the first time, the frame is made by the click and
// its page is filled when its template has loaded.
double timeModuleOpen(TfrmMain *main, const QString &key);
// Milliseconds from `input` to the message window's content painted; the window
// is closed once painted (its modal loop runs inside `input`).
double timeToMessagePainted(const std::function<void()> &input);

// The side bar: the item of a tag in any group and the first item of all (each
// group's items loaded on the way), a click on the caption of an item's closed
// group, and a mouse click on an item of an open group.
BarItem *findItem(TfrmBaseTab *frame, int tag);
BarItem *firstItem(TfrmBaseTab *frame);
void openGroupOf(BarItem *item);
void click(BarItem *item);

// Questions in the view's page.
int questionCount(HtmlView *view);
// Answers every single-choice question of the page: the first option for the
// 1st, 3rd, ... question, the second for the others; returns how many it answered.
int answerAlternately(HtmlView *view);

// Resident and proportional set size of a process and all its descendants (the
// web engine's helper processes), from /proc/<pid>/smaps_rollup.
struct Memory
{
    double rssMb = 0;
    double pssMb = 0;
    int processes = 0;
};
Memory memoryOf(pid_t root);
// The same figures by kind of process: "program" (the root: the engine runs its
// browser side, its GPU side and its network service in it), "zygote" (the
// engine's process that forks the renderers) and "renderer" (one for the views
// of the shared profile, one for the message window's), with their count.
QMap<QString, Memory> memoryByKind(pid_t root);

// Answers every question box with yes (leave the marked page) and keeps messages
// out of the way; a message is printed on stderr.
class YesPrompter final : public Prompter
{
public:
    YesPrompter();
    ~YesPrompter() override;
    void message(const QString &caption, const QString &text) override;
    bool question(const QString &caption, const QString &text) override;

private:
    Prompter *m_previous;
};

} // namespace Bench
