// What a learner feels (not a test): one run of the program in this process on a
// copy of the demo program folder (or of a given bank), timed from real input
// events to the new content painted on screen. scripts/bench.sh runs it several
// times and tabulates the figure lines it prints.
//
//   QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1600x1000x24" build-release/bench/bench_learner [--bank FILE] [--soak [--switches N]] [--unprepared | --frames-ahead] [--no-freeze | --freeze-after MS] [--default-heap] [--whole-pages] [--chapters-only]
//
// --default-heap: the C library's heap settings instead of the program's
// (see EngineHeap), to compare.
//
// --no-freeze: the pages of hidden views are never frozen (see
// HtmlView::setFreezeHiddenAfter), to compare; --freeze-after MS freezes them
// after MS milliseconds hidden instead of the program's pause.
//
// --chapters-only: only the chapter, marking and review figures.
//
// --whole-pages: every question page is written whole in one batch, as before
// long pages came in parts, to compare.
//
// --unprepared: nothing is prepared after the first paint (no web view made ahead
// for the next module, no module frame made ahead, no score table laid out in the
// message window), to compare. --frames-ahead: the module frames made ahead
// after the first paint as well (off in the program), to compare.
//
// Without --soak: a toolbar click to the module's first page painted, for every
// module but the study plan (shown at start); side-bar click to page painted for
// generated chapters of 9, 60 and 200 questions, a generated paper of 100
// questions in 5 sections, a lesson, a page of 24 words and the review page; the
// mark button to the score table painted; Enter in the lookup box to the word
// entry painted; memory of the program and its web-engine helpers once the first
// page has been shown for a while and after every module was opened. Every click
// is timed twice: the first time in the session ("[first]": what a session pays
// once, a learner every day) and again later.
//
// With --soak: 1000 page switches (or N) across all modules with a marking every
// fifth (200 markings); memory at the start and the end, the memory's path every
// 250 switches (whether it levels off or keeps growing), and the practice history
// written against what the markings should have written.
//
// With --big [EVENTS] [--cache DIR]: the learner's own data at scale, without
// the window: a generated bank of 50 000 questions and a learner file of EVENTS
// answers (1 000 000 unless given; see Generate::bigProgram, DIR keeps the files
// for later runs). The learner file's checks, the data module's start with the
// file attached, a marking of 200 questions (one commit over both files), a
// backup set of both files (online backup, each copy checked) and an export
// (JSON and CSV). Every figure is the median of several runs.
#include "BenchSupport.h"
#include "app/ModuleFrames.h"

#include "core/AppSettings.h"
#include "core/BankInstall.h"
#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"
#include "core/learner/AnswerEvents.h"
#include "core/learner/Backups.h"
#include "core/learner/LearnerFile.h"
#include "core/learner/ProgressFiles.h"
#include "shell/markup/MarkingHistory.h"
#include "core/MainDm.h"
#include "core/gui/Drawing.h"
#include "core/gui/EngineHeap.h"
#include "core/gui/HtmlView.h"
#include "modules/SpecialPracticeFrm.h"
#include "modules/WordPracticeFrm.h"
#include "modules/widgets/LetterLabel.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "shell/ProgramSession.h"
#include "shell/ViewReserve.h"
#include "shell/page/QuestionPage.h"
#include "shell/widgets/GroupBar.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFont>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QMap>
#include <QSet>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace Bench;

namespace {

struct Generated
{
    int chapter9 = 0;
    int chapter9b = 0; // the long session marks it and chapter9 in turn
    int chapter60 = 0;
    int chapter200 = 0;
    int paper = 0;
};

// The pause after the first page is painted before the first click.
constexpr int LearnerReadsFirstPageMs = 3000;
// The pause after a module's page is painted before the toolbar click on the next.
constexpr int LearnerLooksAtPageMs = 1500;

void printMemory(const QString &when)
{
    const Memory memory = memoryOf(getpid());
    printFigure(QStringLiteral("memory RSS, %1").arg(when), memory.rssMb, QStringLiteral("MB"));
    printFigure(QStringLiteral("memory PSS, %1").arg(when), memory.pssMb, QStringLiteral("MB"));
    printFigure(QStringLiteral("processes, %1").arg(when), memory.processes, QStringLiteral("count"));
    // Which process holds what: the program (with the engine's browser side),
    // the renderers, the GPU process and the engine's other helpers.
    const QMap<QString, Memory> byKind = memoryByKind(getpid());
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
        printFigure(QStringLiteral("memory PSS, %1, %2 (%3)").arg(when, it.key()).arg(it->processes), it->pssMb,
                    QStringLiteral("MB"));
        printFigure(QStringLiteral("memory RSS, %1, %2 (%3)").arg(when, it.key()).arg(it->processes), it->rssMb,
                    QStringLiteral("MB"));
    }
}

// What the module pages hold in the shared renderer: the script heap in use (one
// heap for all the pages of the renderer, so each page reports the same figure)
// and the elements of each open module's page (a page that keeps growing over the
// long session shows here).
void printPages(TfrmMain *main, const QString &when)
{
    double heapMb = 0;
    int elements = 0;
    QMap<qint64, QStringList> renderers; // the module pages each renderer process draws
    for (const QString &key : Modules::Keys) {
        TfrmBaseTab *frame = Modules::frame(main, key);
        if (!frame)
            continue;
        renderers[frame->view()->page()->renderProcessPid()] << key;
        const QStringList figures = GuiTest::js(frame->view(), QStringLiteral(
            "(performance.memory ? performance.memory.usedJSHeapSize : 0) + ' ' + document.getElementsByTagName('*').length"))
                                        .toString()
                                        .split(QLatin1Char(' '));
        heapMb = std::max(heapMb, figures.value(0).toDouble() / 1048576.0);
        elements += figures.value(1).toInt();
        printFigure(QStringLiteral("page elements, %1, module %2").arg(when, key), figures.value(1).toInt(), QStringLiteral("count"));
    }
    printFigure(QStringLiteral("renderer script heap in use, %1").arg(when), heapMb, QStringLiteral("MB"));
    printFigure(QStringLiteral("page elements, %1").arg(when), elements, QStringLiteral("count"));
    printFigure(QStringLiteral("renderers of the module pages, %1").arg(when), renderers.size(), QStringLiteral("count"));
    for (auto it = renderers.cbegin(); it != renderers.cend(); ++it)
        std::fprintf(stderr, "%s: renderer %lld draws modules %s\n", qPrintable(when), it.key(),
                     qPrintable(it->join(QLatin1Char(' '))));
}

QPushButton *markButton(TfrmBaseTab *frame)
{
    return frame->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"));
}

// Waits until the frame's page holds all its questions (a long page is written
// in parts after its first screenful); the time from `since` to it painted.
double timeToWhole(TfrmBaseTab *frame, const QElapsedTimer &since)
{
    waitFor([frame] { return frame->page().isWhole(); }, 60000);
    double elapsed = -1;
    frame->view()->whenPainted([&since, &elapsed] { elapsed = since.nsecsElapsed() / 1e6; });
    return waitFor([&elapsed] { return elapsed >= 0; }, 30000) ? elapsed : -1;
}

// Opens the item's group and clicks the item; returns the time to its page
// painted (its first screenful), and in wholeMs the time to the page whole.
double clickItem(TfrmBaseTab *frame, BarItem *item, double *wholeMs = nullptr)
{
    openGroupOf(item);
    QElapsedTimer since;
    since.start();
    const double ms = timeToPainted(frame->view(), [item] { click(item); });
    const double whole = timeToWhole(frame, since);
    if (wholeMs)
        *wholeMs = whole;
    return ms;
}

// A figure of the first round (the first time in the session) or of the second.
void printRound(int round, const QString &name, double ms, int pageSize = 0)
{
    printFigure(round == 0 ? firstTime(name) : name, ms, QStringLiteral("ms"), pageSize);
}

// Times a click on each item: the first time in the session, then again.
void timeClicks(TfrmBaseTab *frame, const QList<QPair<QString, BarItem *>> &items)
{
    for (int round = 0; round < 2; ++round)
        for (const auto &[name, item] : items) {
            if (!item) {
                std::fprintf(stderr, "no item for %s\n", qPrintable(name));
                continue;
            }
            double whole = -1;
            const double ms = clickItem(frame, item, &whole);
            const int size = questionCount(frame->view());
            printRound(round, QStringLiteral("click %1").arg(name), ms, size);
            if (size > 30)
                printRound(round, QStringLiteral("click %1, page whole").arg(name), whole);
        }
}

// Every module but the study plan opened with a click on its toolbar button: the
// first time (the click makes the frame), then again from the module before it.
// The learner looks at each module's page before the next click.
void moduleOpenFigures(TfrmMain *main)
{
    for (int round = 0; round < 2; ++round)
        for (const QString &key : Modules::Keys) {
            if (key == Modules::StudyPlan)
                continue;
            waitFor([] { return false; }, LearnerLooksAtPageMs);
            printRound(round, QStringLiteral("open module %1").arg(key), timeModuleOpen(main, key));
        }
}

// The review group, opened with a click on its caption so that it lists the
// question types answered wrongly so far; its first item.
BarItem *reviewItem(TfrmBaseTab *chapters)
{
    for (BarGroup *group : chapters->groupBar()->groups()) {
        if (group->Caption() != TfrmSpecialPractice::ReviewGroupCaption)
            continue;
        if (group->isOpen())
            return group->itemCount() ? group->item(0) : nullptr;
        QTest::mouseClick(group->captionButton(), Qt::LeftButton);
        waitFor([group] { return group->isOpen(); }, 5000);
        return group->itemCount() ? group->item(0) : nullptr;
    }
    return nullptr;
}

void chapterFigures(TfrmMain *main, const Generated &generated)
{
    TfrmBaseTab *chapters = Modules::open(main, Modules::Chapters);
    timeClicks(chapters, {{QStringLiteral("chapter 9q"), findItem(chapters, generated.chapter9)},
                          {QStringLiteral("chapter 60q"), findItem(chapters, generated.chapter60)},
                          {QStringLiteral("chapter 200q"), findItem(chapters, generated.chapter200)}});

    // Marking the 60-question chapter: half of it answered wrongly, for the review.
    BarItem *sixty = findItem(chapters, generated.chapter60);
    BarItem *nine = findItem(chapters, generated.chapter9);
    for (int round = 0; round < 2; ++round) {
        clickItem(chapters, nine);
        clickItem(chapters, sixty);
        answerAlternately(chapters->view());
        // A learner marks a page that has long shown their answers.
        waitPainted(chapters->view());
        const double ms = timeToMessagePainted([&] { QTest::mouseClick(markButton(chapters), Qt::LeftButton); });
        printRound(round, QStringLiteral("mark 60q"), ms);
    }

    for (int round = 0; round < 2; ++round) {
        clickItem(chapters, nine);
        BarItem *review = reviewItem(chapters);
        if (!review) {
            std::fprintf(stderr, "the review group lists nothing\n");
            break;
        }
        QElapsedTimer since;
        since.start();
        double handled = -1; // the program's part: reads, assembly and the write it waits for
        const double ms = timeToPainted(chapters->view(), [review, &since, &handled] {
            click(review);
            handled = since.nsecsElapsed() / 1e6;
        });
        const double whole = timeToWhole(chapters, since);
        printRound(round, QStringLiteral("click review"), ms, questionCount(chapters->view()));
        printRound(round, QStringLiteral("click review, handler returned"), handled);
        printRound(round, QStringLiteral("click review, page whole"), whole);
    }
}

void examAndLectureFigures(TfrmMain *main, const Generated &generated)
{
    if (TfrmBaseTab *exams = Modules::open(main, Modules::Exams))
        timeClicks(exams, {{QStringLiteral("other paper"), firstItem(exams)},
                           {QStringLiteral("paper 100q/5 sections"), findItem(exams, generated.paper)}});
    if (TfrmBaseTab *lecture = Modules::open(main, Modules::Lecture)) {
        BarItem *first = firstItem(lecture);
        BarItem *second = first && first->group()->itemCount() > 1 ? first->group()->item(1) : nullptr;
        timeClicks(lecture, {{QStringLiteral("other lesson"), second}, {QStringLiteral("lesson"), first}});
    }
}

// Page 2 and page 1 of the letter Q, chosen with the keyboard in the page chooser.
void wordFigures(TfrmMain *main)
{
    auto *words = dynamic_cast<TfrmWordPractice *>(Modules::open(main, Modules::Words));
    if (!words)
        return;
    LetterLabel *q = words->letterLabel(QStringLiteral("Q"));
    timeToPainted(words->view(), [q] { QTest::mouseClick(q, Qt::LeftButton); });
    auto *pages = words->findChild<QComboBox *>(QStringLiteral("cbbWordGroupList"));
    pages->setFocus();
    for (int round = 0; round < 2; ++round) {
        const double down = timeToPainted(words->view(), [pages] { QTest::keyClick(pages, Qt::Key_Down); });
        const double up = timeToPainted(words->view(), [pages] { QTest::keyClick(pages, Qt::Key_Up); });
        printRound(round, QStringLiteral("vocabulary page 24w (page 2)"), down, 24);
        printRound(round, QStringLiteral("vocabulary page 24w (page 1)"), up, 24);
    }
}

// Enter in the lookup box of the shown module, for a word of the bank.
void lookupFigure(TfrmMain *main)
{
    const auto rows = dmMain->OpenSQL(QStringLiteral("select Word from Words order by WordID limit 1"));
    if (!rows || rows->eof())
        return;
    const QString word = GetFieldStr(*rows, QStringLiteral("Word"));
    TfrmBaseTab *chapters = Modules::open(main, Modules::Chapters);
    auto *search = chapters->findChild<QLineEdit *>(QStringLiteral("edtSearch"));
    for (int round = 0; round < 2; ++round) {
        search->setFocus();
        search->selectAll();
        QTest::keyClicks(search, word);
        const double ms = timeToMessagePainted([search] { QTest::keyClick(search, Qt::Key_Return); });
        printRound(round, QStringLiteral("lookup Enter"), ms);
    }
}

// ---- the long session ------------------------------------------------------------

struct HistoryState
{
    qint64 rows = 0;
    qint64 right = 0; // sum of YD
    qint64 wrong = 0; // sum of CD
};

HistoryState readHistory()
{
    HistoryState state;
    const auto rows = dmMain->OpenSQL(QStringLiteral(
        "select count(*) as n, coalesce(sum(YD),0) as yd, coalesce(sum(CD),0) as cd from MedicalOPHistory"));
    if (rows && !rows->eof()) {
        state.rows = GetFieldInt(*rows, QStringLiteral("n"));
        state.right = GetFieldInt(*rows, QStringLiteral("yd"));
        state.wrong = GetFieldInt(*rows, QStringLiteral("cd"));
    }
    return state;
}

// Questions of the sets that had no history rows before and have some now: what
// opening their pages should have written, one row per question.
qint64 expectedNewRows(const QSet<qint64> &before)
{
    auto rows = dmMain->OpenSQL(QStringLiteral("select SubCategory, count(*) as n from MedicalInfo where SubCategory in "
                                                     "(select distinct SubCategory from MedicalOPHistory) group by SubCategory"));
    qint64 expected = 0;
    for (; rows && !rows->eof(); rows->next())
        if (!before.contains(GetFieldInt(*rows, QStringLiteral("SubCategory"))))
            expected += GetFieldInt(*rows, QStringLiteral("n"));
    return expected;
}

QSet<qint64> setsWithHistory()
{
    QSet<qint64> sets;
    auto rows = dmMain->OpenSQL(QStringLiteral("select distinct SubCategory from MedicalOPHistory"));
    for (; rows && !rows->eof(); rows->next())
        sets.insert(GetFieldInt(*rows, QStringLiteral("SubCategory")));
    return sets;
}

// --switches N: the length of the long session (1000 unless given).
int switchesArgument(int argc, char *argv[])
{
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--switches") == 0 && QByteArray(argv[i + 1]).toInt() > 0)
            return QByteArray(argv[i + 1]).toInt();
    return 1000;
}

// A place of the long session: a module's own first page, or an item of its side
// bar by its group's place and its own. The item is looked up at every visit: a
// group refilled meanwhile (today's review, after a marking) has new items.
struct Stop
{
    QString key;
    int group = -1;
    int index = -1;
    int tag = 0; // an item found by its tag (the chapters the session marks)
};

BarItem *itemAt(TfrmBaseTab *frame, const Stop &stop)
{
    if (stop.tag != 0)
        return findItem(frame, stop.tag);
    if (stop.group < 0)
        return nullptr;
    BarGroup *group = frame->groupBar()->groups().value(stop.group);
    if (!group)
        return nullptr;
    if (group->itemCount() == 0)
        frame->OpenGroup(group);
    return stop.index < group->itemCount() ? group->item(stop.index) : nullptr;
}

// Up to four items of every group of every module (the review group and the
// chapters that the long session marks aside).
QList<Stop> soakStops(TfrmMain *main, const QList<int> &skipTags)
{
    QList<Stop> stops;
    for (const QString &key : Modules::Keys) {
        TfrmBaseTab *frame = Modules::open(main, key);
        if (!frame)
            continue;
        stops.append({key}); // the module's own first page
        const QList<BarGroup *> groups = frame->groupBar()->groups();
        for (int g = 0; g < groups.size(); ++g) {
            BarGroup *group = groups.at(g);
            if (group->Caption() == TfrmSpecialPractice::ReviewGroupCaption)
                continue;
            if (group->itemCount() == 0)
                frame->OpenGroup(group);
            for (int i = 0; i < group->itemCount() && i < 4; ++i)
                if (!skipTags.contains(group->item(i)->Tag))
                    stops.append({key, g, i});
        }
    }
    return stops;
}

void soak(TfrmMain *main, const Generated &generated, int switches)
{
    const int MarkEvery = 5;
    const int MemoryEvery = 250;
    printMemory(QStringLiteral("soak start"));
    const QSet<qint64> before = setsWithHistory();
    const HistoryState start = readHistory();

    const QList<Stop> stops = soakStops(main, {generated.chapter9, generated.chapter9b});
    printMemory(QStringLiteral("soak, every module open"));
    // The learner reads for a while: the hidden modules' pages freeze meanwhile.
    waitFor([] { return false; }, std::max(HtmlView::freezeHiddenAfter(), 0) + LearnerReadsFirstPageMs);
    printMemory(QStringLiteral("soak, every module open, a while later"));
    printPages(main, QStringLiteral("soak, every module open"));
    // Marked in turn, so that the chapter to mark is never the one still shown
    // from the marking before (a click on it would change nothing).
    const Stop marked[] = {{Modules::Chapters, -1, -1, generated.chapter9}, {Modules::Chapters, -1, -1, generated.chapter9b}};
    QString shownKey;
    qint64 answeredRight = 0;
    qint64 answeredWrong = 0;
    int markings = 0;
    int failed = 0;
    QElapsedTimer clock;
    clock.start();
    for (int n = 0, s = 0; n < switches; ++n) {
        if (n > 0 && n % MemoryEvery == 0) {
            const Memory memory = memoryOf(getpid());
            printFigure(QStringLiteral("memory PSS, soak after %1 switches").arg(n), memory.pssMb, QStringLiteral("MB"));
            printFigure(QStringLiteral("memory RSS, soak after %1 switches").arg(n), memory.rssMb, QStringLiteral("MB"));
            printPages(main, QStringLiteral("soak after %1 switches").arg(n));
        }
        const bool marking = (n + 1) % MarkEvery == 0;
        const Stop stop = marking ? marked[(n / MarkEvery) % 2] : stops.at(s++ % stops.size());
        TfrmBaseTab *frame = Modules::frame(main, stop.key);
        if (shownKey != stop.key) {
            frame = Modules::open(main, stop.key);
            shownKey = stop.key;
        }
        if (stop.group >= 0 || stop.tag != 0) {
            // Opening a group may fill it anew: its item is looked up once it is open.
            BarItem *item = itemAt(frame, stop);
            if (item)
                openGroupOf(item);
            item = itemAt(frame, stop);
            if (!item || timeToPainted(frame->view(), [item] { click(item); }) < 0)
                ++failed;
        }
        if (marking) {
            QPushButton *mark = markButton(frame);
            if (!mark) {
                std::fprintf(stderr, "soak: no mark button on the page of module %s\n", qPrintable(stop.key));
                ++failed;
                continue;
            }
            const int answered = answerAlternately(frame->view());
            if (timeToMessagePainted([&] { QTest::mouseClick(mark, Qt::LeftButton); }) < 0) {
                ++failed;
                continue;
            }
            ++markings;
            answeredRight += (answered + 1) / 2;
            answeredWrong += answered / 2;
        }
    }
    const double seconds = clock.elapsed() / 1000.0;
    printMemory(QStringLiteral("soak end"));
    printPages(main, QStringLiteral("soak end"));
    const HistoryState end = readHistory();
    printFigure(QStringLiteral("soak page switches"), switches, QStringLiteral("count"));
    printFigure(QStringLiteral("soak markings"), markings, QStringLiteral("count"));
    printFigure(QStringLiteral("soak waits timed out"), failed, QStringLiteral("count"));
    printFigure(QStringLiteral("soak duration"), seconds, QStringLiteral("s"));
    printFigure(QStringLiteral("soak history rows written"), end.rows - start.rows, QStringLiteral("rows"));
    printFigure(QStringLiteral("soak history rows expected"), expectedNewRows(before), QStringLiteral("rows"));
    printFigure(QStringLiteral("soak right marks written"), end.right - start.right, QStringLiteral("marks"));
    printFigure(QStringLiteral("soak right marks expected"), answeredRight, QStringLiteral("marks"));
    printFigure(QStringLiteral("soak wrong marks written"), end.wrong - start.wrong, QStringLiteral("marks"));
    printFigure(QStringLiteral("soak wrong marks expected"), answeredWrong, QStringLiteral("marks"));
}

// ---- the learner's data at scale --------------------------------------------------

// A marked page of `size` questions of the bank's sets as the page hands it to
// the program: the right and wrong lists ("set:ids|" per set, in step) and the
// answers on record; every third question wrong.
struct MarkedPage
{
    QString rightList;
    QString wrongList;
    QList<Learner::AnswerEvent> events;
};

MarkedPage markedPage(TdmMain &dm, int size)
{
    MarkedPage page;
    const auto rows = dm.OpenSQL(QStringLiteral("select SubCategory, MedicalID from MedicalInfo where SubCategory in "
                                                "(select SubCategory from CategoryDetail) order by SubCategory, MedicalID limit ?"),
                                 {size});
    QMap<qint64, QPair<QStringList, QStringList>> bySet;
    for (int n = 0; rows && !rows->eof(); rows->next(), ++n) {
        const qint64 sub = rows->value(0).toLongLong();
        const qint64 id = rows->value(1).toLongLong();
        const bool right = n % 3 != 2;
        (right ? bySet[sub].first : bySet[sub].second) << QString::number(id);
        page.events << Learner::AnswerEvent{id, sub, right ? Learner::Outcome::Right : Learner::Outcome::Wrong,
                                            right ? QStringLiteral("A") : QStringLiteral("B")};
    }
    for (auto it = bySet.cbegin(); it != bySet.cend(); ++it) {
        const QString set = QString::number(it.key()) + QLatin1Char(':');
        page.rightList += set + (it->first.isEmpty() ? QStringLiteral("-1") : it->first.join(QLatin1Char(','))) + QLatin1Char('|');
        page.wrongList += set + (it->second.isEmpty() ? QStringLiteral("-1") : it->second.join(QLatin1Char(','))) + QLatin1Char('|');
    }
    return page;
}

void bigData(int events, const QString &cacheDir)
{
    BenchFolder folder;
    Generate::bigProgram(folder, events, cacheDir);
    const QByteArray key = AppSettings::databaseKey();
    const QString learnerPath = DataDir() + BankFiles::Learner;
    const QString size = QStringLiteral(" (%1 answers)").arg(events);

    printFigure(QStringLiteral("learner file: header and schema checked") + size,
                medianMs(5, [&] { Learner::Check(learnerPath, key, false); }));
    printFigure(QStringLiteral("learner file: every page checked") + size,
                medianMs(3, [&] { Learner::Check(learnerPath, key, true); }));

    // The data module's start: the bank opened, the learner file checked,
    // migrated and attached; its page check (of a file this large) runs beside
    // the start and is timed to its end on its own.
    std::vector<double> starts, checks;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        TdmMain dm;
        starts.push_back(double(t.nsecsElapsed()) / 1e6);
        dm.AwaitPageCheck();
        checks.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    printFigure(QStringLiteral("data module started, learner file attached") + size, median(starts));
    printFigure(QStringLiteral("data module started, page checks ended") + size, median(checks));

    TdmMain dm;
    dm.AwaitPageCheck();
    const MarkedPage page = markedPage(dm, 200);
    std::vector<double> markings;
    for (int run = 0; run < 7; ++run) {
        const Learner::MarkingRecord record =
            Learner::NewMarking(QStringLiteral("SpecialPractice"), QStringLiteral("生成的200题"), page.events);
        QElapsedTimer t;
        t.start();
        const bool saved = History::SaveMarkResult(dm, page.rightList, page.wrongList, record);
        markings.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!saved)
            std::fprintf(stderr, "the marking was not committed\n");
    }
    printFigure(QStringLiteral("marking of %1 questions committed to bank and learner file").arg(page.events.size()) + size,
                median(markings), QStringLiteral("ms"), int(page.events.size()));

    std::vector<double> backups;
    QDateTime at = QDateTime::currentDateTimeUtc();
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        try {
            const QString set = Learner::Backups::Write(DataDir(), key, at.addSecs(run));
            backups.push_back(double(t.nsecsElapsed()) / 1e6);
            QDir(set).removeRecursively();
        } catch (const VellumError &error) {
            std::fprintf(stderr, "backup failed: %s\n", qPrintable(error.message()));
        }
    }
    printFigure(QStringLiteral("backup set of bank and learner file written and checked") + size, median(backups));

    QTemporaryDir out;
    const QString json = out.filePath(QStringLiteral("progress.json"));
    std::vector<double> exports;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const QString error = Learner::Transfer::ExportToFile(dm, json);
        exports.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!error.isEmpty())
            std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
    }
    printFigure(QStringLiteral("export of the progress (JSON and CSV)") + size, median(exports));
    printFigure(QStringLiteral("export JSON size") + size, double(QFileInfo(json).size()) / 1e6, QStringLiteral("MB"));
    printFigure(QStringLiteral("export CSV size") + size,
                double(QFileInfo(Learner::Transfer::CsvPathFor(json)).size()) / 1e6, QStringLiteral("MB"));
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program sets up its heap (--default-heap: the C library's own
    // settings, to compare).
    if (!hasFlag(argc, argv, "--default-heap"))
        EngineHeap::apply();
    // As the program sets up its web engine and fonts.
    // (flags given in the environment are kept, to compare the engine's settings).
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --process-per-site").trimmed());
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\ndefault.info=false"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));

    if (hasFlag(argc, argv, "--big")) {
        YesPrompter prompter;
        int events = 1000000;
        for (int i = 1; i + 1 < argc; ++i)
            if (qstrcmp(argv[i], "--big") == 0 && QByteArray(argv[i + 1]).toInt() > 0)
                events = QByteArray(argv[i + 1]).toInt();
        bigData(events, cacheArgument(argc, argv));
        return 0;
    }

    BenchFolder folder(bankArgument(argc, argv));
    if (!folder.isValid()) {
        std::fprintf(stderr, "bench_learner: could not lay out the program folder\n");
        return 1;
    }
    Generated generated;
    generated.chapter9 = Generate::chapter(9);
    generated.chapter9b = Generate::chapter(9);
    generated.chapter60 = Generate::chapter(60);
    generated.chapter200 = Generate::chapter(200);
    generated.paper = Generate::paper();
    Generate::wordPages(2);
    Drawing::apply(Drawing::configuredMode());

    // --no-freeze: hidden pages are never frozen, to compare; --freeze-after MS: sooner or later.
    if (hasFlag(argc, argv, "--no-freeze"))
        HtmlView::setFreezeHiddenAfter(-1);
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--freeze-after") == 0)
            HtmlView::setFreezeHiddenAfter(QByteArray(argv[i + 1]).toInt());
    YesPrompter prompter;
    ProgramSession session(ModuleFrames());
    TfrmMain *main = session.mainWindow();
    if (hasFlag(argc, argv, "--whole-pages"))
        QuestionPage::setWritesInParts(false);
    if (hasFlag(argc, argv, "--unprepared")) {
        QObject::disconnect(main, &TfrmMain::firstPagePainted, nullptr, nullptr);
        if (main->viewReserve())
            main->viewReserve()->setWanted(false);
    }
    if (hasFlag(argc, argv, "--frames-ahead"))
        main->setFramesAhead(true);
    main->resize(1280, 800);
    main->show();
    if (TfrmBaseTab *first = Modules::frame(main, Modules::StudyPlan))
        waitPainted(first->view());

    if (hasFlag(argc, argv, "--soak")) {
        soak(main, generated, switchesArgument(argc, argv));
        return 0;
    }
    // A learner reads the first page before the first click: what the program does
    // when idle after its first paint is done by then.
    waitFor([] { return false; }, LearnerReadsFirstPageMs);
    if (hasFlag(argc, argv, "--chapters-only")) {
        chapterFigures(main, generated);
        return 0;
    }
    printMemory(QStringLiteral("first page shown"));
    moduleOpenFigures(main);
    chapterFigures(main, generated);
    examAndLectureFigures(main, generated);
    wordFigures(main);
    lookupFigure(main);
    for (const QString &key : Modules::Keys)
        Modules::open(main, key);
    printMemory(QStringLiteral("all modules open"));
    return 0;
}
