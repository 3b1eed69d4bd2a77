// Figures of the vocabulary module (not a test), and its screenshots in
// docs/screenshots:
//
//   QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 build/bench/bench_words [screenshot-folder]
//
// Prints the time to build and show one page of 24 words (the reads, the quiz
// draws of 24 questions, the assembly and the writes into the page) and the time
// of a letter change, on the demo bank and on the demo bank grown to 20 000 words.
#include "GuiTestSupport.h"
#include "app/ModuleFrames.h"
#include "core/AppSettings.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "modules/WordPracticeFrm.h"
#include "modules/widgets/LetterLabel.h"
#include "services/ShowMessageFrm.h"
#include "shell/MainFrm.h"
#include "shell/ProgramSession.h"
#include "shell/widgets/GroupBar.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int Rounds = 7;

// Grows the bank's Words table to `total` words: generated words under the first
// vocabulary group, spread over the letters A to Z in alphabetical blocks.
void growWords(int total)
{
    TSQLiteDatabase db(ProgramDir() + QStringLiteral("Data/MedicalDB EN.DB"), AppSettings::databaseKey());
    const TSQLiteTable group = db.getTable(QStringLiteral(
        "select CategoryID from CategoryInfo where pid=(select CategoryID from CategoryInfo where pid=0 and OrderIndex='5') "
        "order by CategoryID limit 1"));
    const qint64 groupId = GetFieldInt(group, QStringLiteral("CategoryID"));
    const TSQLiteTable existing = db.getTable(QStringLiteral("select count(*) as n, max(WordID) as top from Words"));
    const qint64 have = GetFieldInt(existing, QStringLiteral("n"));
    qint64 id = GetFieldInt(existing, QStringLiteral("top"));
    const qint64 add = total - have;
    db.beginTransaction();
    for (qint64 i = 0; i < add; ++i) {
        const QChar letter(u'a' + static_cast<char16_t>(i * 26 / add));
        GuiTest::BankRows(db).word(++id, QString(letter) + QStringLiteral("gen%1").arg(i, 5, 10, QLatin1Char('0')),
                                   QStringLiteral("生成词义%1").arg(i), groupId, QStringLiteral("synonym"),
                                   QStringLiteral("Generated example %1.").arg(i), QStringLiteral("生成例句。"));
    }
    db.commit();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Shows page `page` of the current letter again: everything a page costs.
double timePage(TfrmWordPractice *frame, int page)
{
    QElapsedTimer timer;
    timer.start();
    frame->CurrentGroupNo = page;
    frame->GoToGroup(page);
    return timer.nsecsElapsed() / 1e6;
}

double timeLetter(TfrmWordPractice *frame, const QString &letter)
{
    QElapsedTimer timer;
    timer.start();
    frame->lblChrAClick(frame->letterLabel(letter));
    return timer.nsecsElapsed() / 1e6;
}

// The letter of the first group with the most words, and its count.
QPair<QString, qint64> fullestLetter(TfrmWordPractice *frame)
{
    QPair<QString, qint64> best{QStringLiteral("A"), 0};
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        const auto rows = dmMain->OpenSQL(QStringLiteral("select count(*) as n from words where categoryid=? and word like ?"),
                                          {frame->CurrentGroup ? frame->CurrentGroup->Hint : QString(), QString(QChar(c)) + QLatin1Char('%')});
        const qint64 n = rows ? GetFieldInt(*rows, QStringLiteral("n")) : 0;
        if (n > best.second)
            best = {QString(QChar(c)), n};
    }
    return best;
}

void shoot(QWidget *window, const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return;
    GuiTest::waitFor([] { return false; }, 400); // let the pages paint
    window->grab().save(folder + QLatin1Char('/') + name);
}

void measure(const char *bank, TfrmMain *main)
{
    GuiTest::openModule(main, QStringLiteral("5"));
    TfrmWordPractice *frame = WordPracticeFrame(*main);
    GuiTest::waitFor([frame] { return frame && frame->view()->readyState() == HtmlView::Complete && frame->CurrentGroupNo > 0; });
    const auto [letter, words] = fullestLetter(frame);
    const QString other = letter == QLatin1String("B") ? QStringLiteral("C") : QStringLiteral("B");
    frame->lblChrAClick(frame->letterLabel(letter));
    std::vector<double> pages, letters;
    for (int round = 0; round < Rounds; ++round) {
        pages.push_back(timePage(frame, 1));
        letters.push_back(timeLetter(frame, round % 2 ? letter : other));
    }
    std::printf("%s: letter %s with %lld words; one page of 24 words built and shown: median %.1f ms (min %.1f, max %.1f) over %d\n", bank,
                qPrintable(letter), static_cast<long long>(words), median(pages), *std::min_element(pages.begin(), pages.end()),
                *std::max_element(pages.begin(), pages.end()), Rounds);
    std::printf("%s: letter change (count, page chooser, page 1 shown): median %.1f ms (min %.1f, max %.1f) over %d\n", bank, median(letters),
                *std::min_element(letters.begin(), letters.end()), *std::max_element(letters.begin(), letters.end()), Rounds);
}

void screenshots(TfrmMain *main, const QString &folder)
{
    TfrmWordPractice *frame = WordPracticeFrame(*main);
    frame->lblChrAClick(frame->letterLabel(QStringLiteral("C")));
    shoot(main, folder, QStringLiteral("main-vocabulary.png"));

    // The notes of the sixth word of the page.
    const QString sixth = GuiTest::js(frame->view(), QStringLiteral(
                                                        "document.querySelectorAll('label.wordClass')[5].id.substring(5)")).toString();
    WBRunScript(frame->view(), QStringLiteral("DoClickWord(%1)").arg(sixth));
    shoot(main, folder, QStringLiteral("main-vocabulary-notes.png"));

    // The quiz: the first five questions answered, four of them rightly, then marked.
    WBRunScript(frame->view(), QStringLiteral("CallButtomClickByID(\"Question\")"));
    const QStringList ids = GuiTest::js(frame->view(), QStringLiteral(
                                                           "document.getElementById('Question_Numbers_1').value")).toString().split(QLatin1Char(','));
    for (int i = 0; i < 5 && i < ids.size(); ++i) {
        const QString right = GuiTest::js(frame->view(), QStringLiteral("document.getElementById('Question_True_Ans_1_%1').value").arg(ids.at(i))).toString();
        const QString pick = i == 2 ? QString(QStringLiteral("ABCD").at((QStringLiteral("ABCD").indexOf(right) + 1) % 4)) : right;
        WBRunScript(frame->view(), QStringLiteral("document.getElementById('Question_Radio_1_%1_%2').click()").arg(ids.at(i), pick));
    }
    WBRunScript(frame->view(), QStringLiteral("DoClickWord(%1)").arg(ids.value(2)));
    // The score table shows in the message window, which waits for its close button.
    QTimer closer;
    bool shot = false;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (shot || !frmShowMessage || !frmShowMessage->isVisible())
            return;
        shot = true;
        // Taken once the score is painted in the window's page, not when the window appears.
        frmShowMessage->view()->whenPainted([&folder] {
            shoot(frmShowMessage, folder, QStringLiteral("main-vocabulary-score.png"));
            if (auto *close = frmShowMessage->findChild<QPushButton *>(QStringLiteral("bbtnFinish")))
                close->click();
        });
    });
    closer.start(100);
    frame->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->click();
    closer.stop();
    shoot(main, folder, QStringLiteral("main-vocabulary-quiz-marked.png"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--process-per-site");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    const QString shots = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    TestSupport::ProgramFolder folder;
    TestSupport::copyDemoProgram(folder);
    SetProgramDir(folder.path());
    {
        ProgramSession session(ModuleFrames());
        session.mainWindow()->resize(1280, 800);
        session.mainWindow()->show();
        measure("demo bank", session.mainWindow());
        screenshots(session.mainWindow(), shots);
    }
    growWords(20000);
    {
        ProgramSession session(ModuleFrames());
        session.mainWindow()->resize(1280, 800);
        session.mainWindow()->show();
        measure("bank of 20000 words", session.mainWindow());
    }
    return 0;
}
