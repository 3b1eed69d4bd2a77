/*
 * Provides shared helpers for the bench and screenshot programs: argument parsing, a BenchFolder
 * that copies the demo program to a temporary folder and points ProgramDir there, and generators
 * that add chapters, papers, word pages or a whole generated bank with a year of learner answers.
 * Because the generators open the bank under ProgramDir(), a BenchFolder or SetProgramDir must
 * come before them. The timing helpers start a QElapsedTimer, run an input and stop the clock in a
 * whenPainted callback. They return -1 when nothing is painted within 30 s. Memory figures walk
 * /proc from a root process down to its engine helpers. While a YesPrompter lives, it replaces the
 * prompter.
 */
#include "BenchSupport.h"

#include "BankGenerator.h"
#include "core/AppSettings.h"
#include "core/BankInstall.h"
#include "core/Clock.h"
#include "core/DataLocation.h"
#include "core/GlobaUnit.h"
#include "core/SQLiteDatabase.h"
#include "core/gui/HtmlView.h"
#include "core/learner/AnswerEvents.h"
#include "core/learner/LearnerFile.h"
#include "services/ShowMessageFrm.h"
#include "shell/BaseTabFrm.h"
#include "shell/MainFrm.h"
#include "shell/widgets/GroupBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace Bench {

void printFigure(const QString &name, double value, const QString &unit, int pageSize)
{
    // Prints one tab-separated line: the word figure, the name, the value with two decimals, the
    // unit and the page size. The flush sends each figure out at once even when stdout is a pipe.
    std::printf("figure\t%s\t%.2f\t%s\t%d\n", qPrintable(name), value, qPrintable(unit), pageSize);
    std::fflush(stdout);
}

QString firstTime(const QString &name)
{
    // Worked example: "page" becomes "page [first]".
    return name + QStringLiteral(" [first]");
}

QString bankArgument(int argc, char *argv[])
{
    // The i + 1 < argc bound means a trailing --bank with no value is ignored. The BANK
    // environment variable is used next, and the result is empty when neither is given.
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--bank") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return qEnvironmentVariable("BANK");
}

bool hasFlag(int argc, char *argv[], const char *flag)
{
    // Only exact matches count, anywhere after the program name.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], flag) == 0)
            return true;
    return false;
}

BenchFolder::BenchFolder(const QString &bankFile)
{
    // m_valid is false when the temporary folder or the demo copy fails. A given bank file then
    // replaces the demo bank, and the replacement is made owner-readable and owner-writable.
    m_valid = m_folder.isValid() && TestSupport::copyDemoProgram(m_folder);
    if (m_valid && !bankFile.isEmpty()) {
        QFile::remove(bankPath());
        m_valid = QFile::copy(bankFile, bankPath());
        QFile(bankPath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // Set even when the folder is not valid, so later code always looks in this folder.
    SetProgramDir(m_folder.path());
}

namespace Generate {

namespace {

std::unique_ptr<TSQLiteDatabase> openBank()
{
    // Opens the same bank file, with the same key, that the program itself uses.
    return std::make_unique<TSQLiteDatabase>(ProgramDir() + QStringLiteral("Data/MedicalDB EN.DB"),
                                             AppSettings::databaseKey());
}

// The first group under the toolbar row of a module key.
qint64 firstGroup(TSQLiteDatabase &db, const QString &key)
{
    // The key is the OrderIndex of a top-level row (pid=0). The result is the lowest CategoryID
    // among that row's children.
    const TSQLiteTable group = db.getTable(QStringLiteral("select CategoryID from CategoryInfo where pid=(select CategoryID "
                                                          "from CategoryInfo where pid=0 and OrderIndex=?) order by CategoryID limit 1"),
                                           {key});
    return GetFieldInt(group, QStringLiteral("CategoryID"));
}

// Ids above whatever the bank holds, so that generated rows never collide.
qint64 nextId(TSQLiteDatabase &db, const QString &table, const QString &column)
{
    // coalesce turns an empty table into 1. The table and column names are placed into the SQL
    // text, not bound, so they are always fixed names here.
    const TSQLiteTable top = db.getTable(QStringLiteral("select coalesce(max(%1),0)+1 as n from %2").arg(column, table));
    return GetFieldInt(top, QStringLiteral("n"));
}

// Questions are numbered 1 to count within the set and all share the same four options with A
// right. id is taken by reference, so the caller's counter ends past the last id used.
void addQuestions(TSQLiteDatabase &db, qint64 sub, int count, qint64 &id)
{
    GuiTest::BankRows rows(db);
    for (int i = 1; i <= count; ++i)
        rows.question({id++, sub, i, QStringLiteral("Generated question %1: which word means 心脏?").arg(i),
                       {QStringLiteral("heart"), QStringLiteral("lung"), QStringLiteral("liver"), QStringLiteral("kidney")},
                       QStringLiteral("A"), QStringLiteral("heart 心脏")});
}

} // namespace

// Adds one chapter, under the first group of module 3, with a single set of `questions` questions.
// The set number is taken above the largest SubCategory in both CategoryDetail and MedicalInfo, so
// it cannot match an existing set. All rows go in one transaction, and the new CategoryID is
// returned narrowed to int.
int chapter(int questions)
{
    auto db = openBank();
    const qint64 group = firstGroup(*db, QStringLiteral("3"));
    const qint64 chapter = nextId(*db, QStringLiteral("CategoryInfo"), QStringLiteral("CategoryID"));
    const qint64 sub = std::max(nextId(*db, QStringLiteral("CategoryDetail"), QStringLiteral("SubCategory")),
                                nextId(*db, QStringLiteral("MedicalInfo"), QStringLiteral("SubCategory")));
    qint64 id = nextId(*db, QStringLiteral("MedicalInfo"), QStringLiteral("MedicalID"));
    db->beginTransaction();
    GuiTest::BankRows(*db)
        .category(chapter, group, QStringLiteral("99"), QStringLiteral("生成的%1题").arg(questions))
        .set(chapter, 1, sub);
    addQuestions(*db, sub, questions, id);
    db->commit();
    return static_cast<int>(chapter);
}

// Builds a 100-question paper in five sections. Sections 1 to 4 hold one set of 20 questions each,
// and section 5 holds four passages of 20 / 4 = 5 questions, one set per passage: 4 × 20 + 4 × 5 =
// 100. The sections' types get order 901 to 905.
int paper()
{
    auto db = openBank();
    const qint64 group = firstGroup(*db, QStringLiteral("4"));
    const qint64 paper = nextId(*db, QStringLiteral("CategoryInfo"), QStringLiteral("CategoryID"));
    qint64 sub = std::max(nextId(*db, QStringLiteral("CategoryDetail"), QStringLiteral("SubCategory")),
                          nextId(*db, QStringLiteral("MedicalInfo"), QStringLiteral("SubCategory")));
    const qint64 firstType = nextId(*db, QStringLiteral("CategoryType"), QStringLiteral("CategoryTypeID"));
    qint64 id = nextId(*db, QStringLiteral("MedicalInfo"), QStringLiteral("MedicalID"));
    db->beginTransaction();
    GuiTest::BankRows rows(*db);
    rows.category(paper, group, QStringLiteral("99"), QStringLiteral("生成的100题试卷"));
    for (int section = 1; section <= 5; ++section) {
        const qint64 type = firstType + section - 1;
        rows.type(type, QStringLiteral("生成部分%1").arg(section), 900 + section);
        // Four sections of 20 questions, then four passages of 5 questions each.
        const int passages = section == 5 ? 4 : 1;
        // sub advances once per set, so each passage is a separate set.
        for (int p = 0; p < passages; ++p, ++sub) {
            const QString passage = section == 5 ? QStringLiteral("Generated passage %1. The heart pumps blood through the "
                                                                  "arteries; the veins bring it back.")
                                                       .arg(p + 1)
                                                 : QString();
            rows.set(paper, type, sub, passage);
            addQuestions(*db, sub, 20 / passages, id);
        }
    }
    db->commit();
    return static_cast<int>(paper);
}

// Tops up, in each vocabulary group (the children of module 5), the words beginning with q to
// pages × 24. Worked example: with pages 3 and 10 such words already present, 62 are added, named
// qgen0010 to qgen0071. Word ids come from one counter shared by all groups.
void wordPages(int pages)
{
    auto db = openBank();
    TSQLiteTable groups = db->getTable(QStringLiteral("select CategoryID from CategoryInfo where pid=(select CategoryID from "
                                                           "CategoryInfo where pid=0 and OrderIndex='5')"));
    QList<qint64> ids;
    for (; !groups.eof(); groups.next())
        ids << GetFieldInt(groups, QStringLiteral("CategoryID"));
    qint64 id = nextId(*db, QStringLiteral("Words"), QStringLiteral("WordID"));
    db->beginTransaction();
    for (const qint64 group : ids) {
        const TSQLiteTable have = db->getTable(QStringLiteral("select count(*) as n from Words where categoryid=? and "
                                                              "lower(substr(Word,1,1))='q'"),
                                               {group});
        for (qint64 i = GetFieldInt(have, QStringLiteral("n")); i < pages * 24; ++i)
            GuiTest::BankRows(*db).word(id++, QStringLiteral("qgen%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("生成词义%1").arg(i),
                                        group, QStringLiteral("synonym"), QStringLiteral("Generated example %1.").arg(i),
                                        QStringLiteral("生成例句。"));
    }
    db->commit();
}

namespace {

// The questions of one set, with its module key and its item's caption.
struct Set
{
    // sub is the set's SubCategory, item is the CategoryID that holds the set, moduleKey is the
    // module's OrderIndex and caption is the item's DisplayText.
    qint64 sub = 0;
    qint64 item = 0;
    QString moduleKey;
    QString caption;
    QList<qint64> questions;
};

// The sets of the chapter and paper modules.
QList<Set> readSets(const QString &bankPath)
{
    // The bank must already exist. The query climbs from set to item to group to module and keeps
    // modules 3 and 4. The joins leave out sets without questions.
    TSQLiteDatabase bank(bankPath, AppSettings::databaseKey(), TSQLiteDatabase::OpenMode::ExistingOnly);
    TSQLiteTable t = bank.getTable(QStringLiteral(
        "select d.SubCategory, i.CategoryID, m.OrderIndex, i.DisplayText, q.MedicalID from CategoryDetail d "
        "join CategoryInfo i on i.CategoryID = d.CategoryID join CategoryInfo g on g.CategoryID = i.pid "
        "join CategoryInfo m on m.CategoryID = g.pid join MedicalInfo q on q.SubCategory = d.SubCategory "
        "where m.OrderIndex in ('3', '4') order by d.SubCategory, q.MedicalID"));
    QList<Set> sets;
    for (; !t.eof(); t.next()) {
        const qint64 sub = t.value(0).toLongLong();
        // Rows come sorted by SubCategory, so a new Set starts exactly when the set number
        // changes.
        if (sets.isEmpty() || sets.last().sub != sub)
            sets << Set{sub, t.value(1).toLongLong(), t.value(2).toString(), t.value(3).toString(), {}};
        sets.last().questions << t.value(4).toLongLong();
    }
    return sets;
}

bool copyFile(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite, so any old target is removed first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace

// Writes a simulated answer history into the learner file. The fixed seed 7 gives the same history
// for the same bank and dates. Each set gets a skill between 0.45 and 0.85. Chapter sets are
// marked one per page, while a paper's sets are grouped by item and marked together.
void practice(const QString &learnerPath, const QString &bankPath, const QDate &first, const QDate &last, int perDay)
{
    const QList<Set> sets = readSets(bankPath);
    QRandomGenerator random(7);
    QList<const Set *> chapters;
    std::map<qint64, QList<const Set *>> papers;
    QHash<qint64, double> skill;
    for (const Set &s : sets) {
        (s.moduleKey == QLatin1String("3") ? chapters : papers[s.item]) << &s;
        skill.insert(s.sub, 0.45 + 0.4 * random.generateDouble());
    }
    if (chapters.isEmpty())
        return;
    const QByteArray key = AppSettings::databaseKey();
    TSQLiteDatabase db(QStringLiteral(":memory:"), QByteArray());
    // The learner file is attached to an in-memory database with the bank key, and all records go
    // in one transaction.
    db.execSQL(QStringLiteral("ATTACH DATABASE ? AS learner KEY ?"), {learnerPath, QString::fromLatin1(key)});
    db.beginTransaction();
    qint64 serial = 0;
    auto mark = [&](const QString &module, const QList<const Set *> &page, const QDateTime &at, double rise) {
        Learner::MarkingRecord m;
        m.uid = QStringLiteral("bench-%1").arg(++serial);
        m.markedAt = at;
        m.module = module;
        m.item = page.first()->caption;
        for (const Set *s : page) {
            // At most 30 questions of each set are recorded per marking.
            for (qint64 q : s->questions.mid(0, 30)) {
                const double roll = random.generateDouble();
                // 4 % of answers stay unanswered, and the rest are right with probability
                // min(0.97, skill + rise). Worked example: with skill 0.6 and rise 0.05, roll <
                // 0.04 is unanswered, roll < 0.04 + 0.65 × 0.96 = 0.664 is right, and the rest
                // (33.6 %) is wrong.
                const auto outcome = roll < 0.04 ? Learner::Outcome::Unanswered
                                     : roll < 0.04 + std::min(0.97, skill.value(s->sub) + rise) * 0.96 ? Learner::Outcome::Right
                                                                                                          : Learner::Outcome::Wrong;
                m.events << Learner::AnswerEvent{q, s->sub, outcome, QStringLiteral("A")};
            }
        }
        Learner::RecordMarking(db, m);
        // The count of events returned moves the day's total in the loop below.
        return m.events.size();
    };
    const qint64 days = first.daysTo(last) + 1;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        // The rise grows linearly from 0. For a 365-day range, the last day gets 0.1 × 364 / 365 ≈
        // 0.0997. Ranges shorter than 30 days are divided by 30, so they rise less.
        const double rise = 0.1 * double(first.daysTo(day)) / double(std::max<qint64>(days, 30));
        QDateTime at(day, QTime(19, 0));
        // A day off now and then.
        if (random.bounded(7) == 0)
            continue;
        // Pages are marked until at least perDay answers are recorded, so the last page may
        // overshoot. Each page comes 300 to 899 s after the one before.
        for (int done = 0; done < perDay;) {
            done += mark(QStringLiteral("SpecialPractice"), {chapters.at(random.bounded(int(chapters.size())))}, at, rise);
            at = at.addSecs(300 + random.bounded(600));
        }
        // On days 6, 13, 20 and so on after the first day, a random paper is marked an hour after
        // the last chapter page. A skipped day skips its paper too, because the continue comes
        // first.
        if (first.daysTo(day) % 7 == 6 && !papers.empty()) {
            auto paper = papers.begin();
            std::advance(paper, random.bounded(int(papers.size())));
            mark(QStringLiteral("SimulationExam"), paper->second, at.addSecs(3600), rise);
        }
    }
    db.commit();
}

// The cache is reused only when both the bank and the learner file exist for this events count and
// today's date. Otherwise a default bank is generated, a new learner file is created and 365 days
// (today − 364 to today) are practised. If the cache folder can be made, both files are then
// copied into it.
void bigProgram(const BenchFolder &folder, int events, const QString &cacheDir)
{
    const QByteArray key = AppSettings::databaseKey();
    const QString learnerPath = DataDir() + BankFiles::Learner;
    const QDate today = Clock::today();
    // The learner file's days run up to today: a file written on another day is not reused.
    const QString cachedBank = cacheDir.isEmpty() ? QString() : QDir(cacheDir).filePath(QStringLiteral("bank-50000.db"));
    const QString cachedLearner =
        cacheDir.isEmpty() ? QString()
                           : QDir(cacheDir).filePath(QStringLiteral("learner-%1-%2.db").arg(events).arg(today.toString(Qt::ISODate)));
    if (!cachedBank.isEmpty() && QFileInfo::exists(cachedBank) && QFileInfo::exists(cachedLearner)) {
        copyFile(cachedBank, folder.bankPath());
        copyFile(cachedLearner, learnerPath);
        std::printf("Bank and learner file copied from %s\n", qPrintable(cacheDir));
    } else {
        VellumBank::GeneratorOptions options;
        std::printf("Generating a bank of %d questions...\n", options.questions);
        std::fflush(stdout);
        QFile::remove(folder.bankPath());
        VellumBank::generateBank(folder.bankPath(), key, options);
        QFile::remove(learnerPath);
        Learner::Create(learnerPath, key);
        std::printf("Generating a learner file of about %d answers over a year...\n", events);
        std::fflush(stdout);
        QElapsedTimer t;
        t.start();
        // perDay is events × 7 / 6 / 365. The 7 / 6 makes up for the one day in seven that is
        // skipped. Worked example: 100 000 events give 700 000 / 6 = 116 666, then 116 666 / 365 =
        // 319 answers a day.
        practice(learnerPath, folder.bankPath(), today.addDays(-364), today, std::max(1, events * 7 / 6 / 365));
        std::printf("  written in %.0f s\n", double(t.elapsed()) / 1000.0);
        if (!cacheDir.isEmpty() && QDir().mkpath(cacheDir)) {
            copyFile(folder.bankPath(), cachedBank);
            copyFile(learnerPath, cachedLearner);
        }
    }
    TSQLiteDatabase learner(learnerPath, key, TSQLiteDatabase::OpenMode::ExistingOnly);
    // Reports the answers actually on record and both file sizes in MB of 10^6 bytes.
    std::printf("  %lld answers on record; learner file %.0f MB, bank %.0f MB\n",
                learner.getTable(QStringLiteral("select count(*) from AnswerEvent")).value(0).toLongLong(),
                double(QFileInfo(learnerPath).size()) / 1e6, double(QFileInfo(folder.bankPath()).size()) / 1e6);
    std::fflush(stdout);
}

} // namespace Generate

QString cacheArgument(int argc, char *argv[])
{
    // Follows the same rules as bankArgument, with BENCH_CACHE as the fallback.
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--cache") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return qEnvironmentVariable("BENCH_CACHE");
}

double median(std::vector<double> figures)
{
    // Returns 0 for no figures. An even count averages the two middle figures: {1, 2, 3, 4} gives
    // 2.5. The vector is taken by value, so the caller's order is kept.
    if (figures.empty())
        return 0;
    std::sort(figures.begin(), figures.end());
    const size_t n = figures.size();
    return n % 2 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2.0;
}

namespace Modules {

TfrmBaseTab *frame(TfrmMain *main, const QString &key)
{
    return main->frameForKey(key);
}

} // namespace Modules

// whenPainted is asked only after input has run, so the paint it reports is one that follows the
// input. If no such paint comes within 30 s, the result is -1.
double timeToPainted(HtmlView *view, const std::function<void()> &input)
{
    QElapsedTimer timer;
    double elapsed = -1;
    timer.start();
    input();
    // The time is taken when the paint of what the input brought is reported, not
    // when the wait notices it.
    view->whenPainted([&timer, &elapsed] { elapsed = timer.nsecsElapsed() / 1e6; });
    if (!waitFor([&elapsed] { return elapsed >= 0; }, 30000))
        return -1;
    return elapsed;
}

// Looks among the first ten menu buttons for a shown one whose Hint equals the key, and returns -1
// when there is none or no frame exists for the key. The timer starts before the real mouse click,
// so building the frame counts in the figure.
double timeModuleOpen(TfrmMain *main, const QString &key)
{
    MenuButton *button = nullptr;
    for (int i = 0; i < 10 && !button; ++i)
        if (main->menuButton(i) && main->menuButton(i)->Hint == key && main->isMenuButtonShown(i))
            button = main->menuButton(i);
    if (!button)
        return -1;
    QElapsedTimer timer;
    double elapsed = -1;
    timer.start();
    QTest::mouseClick(button, Qt::LeftButton);
    TfrmBaseTab *frame = main->frameForKey(key);
    if (!frame)
        return -1;
    HtmlView *view = frame->view();
    const auto askPaint = [view, &timer, &elapsed] {
        view->whenPainted([&timer, &elapsed] { elapsed = timer.nsecsElapsed() / 1e6; });
    };
    if (view->readyState() == HtmlView::Complete) {
        askPaint(); // shown before: the click only brings it to the front
    } else {
        // Connected after the frame's own handler, so it runs once the frame has
        // filled the page; a page that loads another document waits for that one.
        auto filled = std::make_shared<QMetaObject::Connection>();
        *filled = QObject::connect(view, &HtmlView::documentComplete, view, [view, filled, askPaint] {
            if (view->readyState() != HtmlView::Complete)
                return;
            // The shared connection handle lets the slot disconnect itself, so only the first
            // completed document asks for a paint.
            QObject::disconnect(*filled);
            askPaint();
        });
    }
    if (!waitFor([&elapsed] { return elapsed >= 0; }, 30000))
        return -1;
    return elapsed;
}

double timeToMessagePainted(const std::function<void()> &input)
{
    QElapsedTimer timer;
    double elapsed = -1;
    bool asked = false;
    // Runs inside the message window's modal loop.
    QTimer poll;
    // The poll starts before input because input may block in the message window's modal loop, and
    // the poll keeps running inside that loop. Polling every 1 ms keeps the delay in noticing the
    // window small.
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (asked || !frmShowMessage || !frmShowMessage->isVisible())
            return;
        asked = true;
        poll.stop();
        frmShowMessage->view()->whenPainted([&] {
            elapsed = timer.nsecsElapsed() / 1e6;
            // The window is closed with bbtnFinish when it has one, otherwise with close(), which
            // ends the modal loop so input can return.
            if (auto *finish = frmShowMessage->findChild<QPushButton *>(QStringLiteral("bbtnFinish")))
                finish->click();
            else
                frmShowMessage->close();
        });
    });
    poll.start();
    timer.start();
    input();
    // A window that never showed leaves nothing to wait for.
    if (asked)
        waitFor([&] { return elapsed >= 0; }, 30000);
    // Returns -1 when the window never showed.
    return elapsed;
}

BarItem *findItem(TfrmBaseTab *frame, int tag)
{
    // Fills each empty group through OpenGroup before searching it, so calling this has the side
    // effect of filling groups. Returns the first item, in group order, whose Tag matches.
    for (BarGroup *group : frame->groupBar()->groups()) {
        if (group->itemCount() == 0)
            frame->OpenGroup(group);
        for (int i = 0; i < group->itemCount(); ++i)
            if (group->item(i)->Tag == tag)
                return group->item(i);
    }
    return nullptr;
}

BarItem *firstItem(TfrmBaseTab *frame)
{
    // Returns the first item of the first group that has items once filled, or nullptr when every
    // group stays empty.
    for (BarGroup *group : frame->groupBar()->groups()) {
        if (group->itemCount() == 0)
            frame->OpenGroup(group);
        if (group->itemCount() > 0)
            return group->item(0);
    }
    return nullptr;
}

void openGroupOf(BarItem *item)
{
    BarGroup *group = item->group();
    // An open group is left as it is. A closed one is opened with a real click on its caption,
    // waiting up to 5 s.
    if (!group->isOpen()) {
        QTest::mouseClick(group->captionButton(), Qt::LeftButton);
        waitFor([group] { return group->isOpen(); }, 5000);
    }
}

void click(BarItem *item)
{
    // Scrolls the item into view first, so that its rectangle lies inside the viewport, then
    // clicks its centre with the mouse rather than calling OnClick.
    QListWidget *list = item->group()->itemList();
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

int questionCount(HtmlView *view)
{
    return GuiTest::js(view, QStringLiteral("document.querySelectorAll('div[id^=\"Div_Question_\"]').length")).toInt();
}

int answerAlternately(HtmlView *view)
{
    // Only questions with more than one radio count, and n advances only for them. The first
    // answered question gets option 0, the next option 1, and so on. The script returns how many
    // questions were answered.
    return GuiTest::js(view, QStringLiteral("(function () { var n = 0;"
                                            " document.querySelectorAll('div[id^=\"Div_Question_\"]').forEach(function (d) {"
                                            "  var r = d.querySelectorAll('input[name^=\"Question_Radio_\"]');"
                                            "  if (r.length > 1) { r[n % 2].click(); ++n; } });"
                                            " return n; })()"))
        .toInt();
}

namespace {

// Parent of every process, from /proc/<pid>/stat (the field after the name in
// parentheses, which may itself hold spaces and parentheses).
QMap<pid_t, pid_t> parents()
{
    QMap<pid_t, pid_t> result;
    // Only numeric /proc entries are processes. A process that cannot be opened, for example one
    // that ended meanwhile, is skipped.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const pid_t pid = entry.toInt(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The last ')' is used so that parentheses in the name do not shift the fields. Worked
        // example: "12 (a) b) S 1 …" gives mid(close + 2) = "S 1 …", where field 0 is the state
        // and field 1 the parent.
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1)
            result.insert(pid, fields.at(1).toInt());
    }
    return result;
}

// Adds the "Rss:" and "Pss:" lines of one process, in kB.
void addRollup(pid_t pid, Memory &memory)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A process counts only when its smaps_rollup can be opened.
    ++memory.processes;
    // Files under /proc report no size: read to the end rather than ask atEnd().
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        // Values are in kB, so dividing by 1024 gives MB: "Rss: 204800 kB" adds 200.
        if (parts.at(0) == "Rss:")
            memory.rssMb += parts.at(1).toDouble() / 1024;
        else if (parts.at(0) == "Pss:")
            memory.pssMb += parts.at(1).toDouble() / 1024;
    }
}

} // namespace

namespace {

// The engine's name for what a helper process does (its --type=), from its command line.
QString kindOf(pid_t pid, pid_t root)
{
    // The root process is "program". Any other process takes the value of its --type= argument,
    // for example --type=renderer gives "renderer", and "other" when it has none.
    if (pid == root)
        return QStringLiteral("program");
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("other");
    for (const QByteArray &argument : file.readAll().split('\0'))
        if (argument.startsWith("--type="))
            return QString::fromLatin1(argument.mid(7));
    return QStringLiteral("other");
}

} // namespace

QMap<QString, Memory> memoryByKind(pid_t root)
{
    const QMap<pid_t, pid_t> parent = parents();
    QMap<QString, Memory> byKind;
    for (auto it = parent.cbegin(); it != parent.cend(); ++it) {
        pid_t p = it.key();
        // Climbs the parent chain until the root, or until a pid of 1 or less. An unknown parent
        // yields 0, which ends the climb.
        while (p > 1 && p != root)
            p = parent.value(p, 0);
        if (p != root)
            continue;
        // A renderer is forked from the engine's zygote and keeps its command line.
        QString kind = kindOf(it.key(), root);
        // A zygote whose parent is also a zygote is counted as a renderer.
        if (kind == QLatin1String("zygote") && kindOf(it.value(), root) == QLatin1String("zygote"))
            kind = QStringLiteral("renderer");
        // byKind[kind] creates the entry for a kind on its first process.
        addRollup(it.key(), byKind[kind]);
    }
    return byKind;
}

Memory memoryOf(pid_t root)
{
    const QMap<pid_t, pid_t> parent = parents();
    Memory memory;
    for (auto it = parent.cbegin(); it != parent.cend(); ++it) {
        pid_t p = it.key();
        // A process counts when the root is among its ancestors (or is the root).
        while (p > 1 && p != root)
            p = parent.value(p, 0);
        if (p == root)
            addRollup(it.key(), memory);
    }
    return memory;
}

// Installs itself as the prompter and keeps the one it replaced. Nested prompters must therefore
// be destroyed in reverse order of creation.
YesPrompter::YesPrompter() : m_previous(SetPrompter(this)) {}

YesPrompter::~YesPrompter()
{
    SetPrompter(m_previous);
}

void YesPrompter::message(const QString &caption, const QString &text)
{
    // Messages are printed to stderr instead of being shown.
    std::fprintf(stderr, "message box: %s: %s\n", qPrintable(caption), qPrintable(text));
}

bool YesPrompter::question(const QString &, const QString &)
{
    // Every question is answered yes.
    return true;
}

} // namespace Bench
