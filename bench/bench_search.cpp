// Figures of the full-text search (not a test):
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_search [questions]
//
// On a generated bank (`vellum-bank generate`, 50 000 questions and 20 000 words
// by default) prints the time to build the index from nothing (three builds, on
// this thread at normal priority: the program builds it at a low priority beside
// the learner), the index's size, the check at a start whose bank is unchanged,
// and for a fixed list of 100 queries the time from the query to the results
// painted in the search box's list (median and slowest), and the query alone.
#include "BankGenerator.h"
#include "TestSupport.h"
#include "core/search/SearchIndex.h"
#include "core/search/SearchService.h"
#include "shell/search/SearchBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// 100 queries as learners type them: English terms whole and half typed, several
// words, words with operators in them, Chinese pairs, runs and single characters,
// mixed, and queries that find nothing.
const QStringList Queries{
    QStringLiteral("itis"), QStringLiteral("gastritis"), QStringLiteral("hepatitis"), QStringLiteral("nephritis"),
    QStringLiteral("arthritis"), QStringLiteral("bronchitis"), QStringLiteral("dermatitis"), QStringLiteral("colitis"),
    QStringLiteral("cardiology"), QStringLiteral("cardi"), QStringLiteral("card"), QStringLiteral("ca"),
    QStringLiteral("heart"), QStringLiteral("liver"), QStringLiteral("kidney"), QStringLiteral("stomach"),
    QStringLiteral("inflammation"), QStringLiteral("inflammations"), QStringLiteral("inflam"), QStringLiteral("infection"),
    QStringLiteral("infections"), QStringLiteral("the"), QStringLiteral("of the"), QStringLiteral("what is"),
    QStringLiteral("which of the following"), QStringLiteral("patient"), QStringLiteral("patients with"),
    QStringLiteral("disease"), QStringLiteral("diseases of the skin"), QStringLiteral("surgical removal"),
    QStringLiteral("removal of the gallbladder"), QStringLiteral("cholecystectomy"), QStringLiteral("tonsillectomy"),
    QStringLiteral("gland"), QStringLiteral("blood vessel"), QStringLiteral("lymph node"), QStringLiteral("spinal cord"),
    QStringLiteral("joint"), QStringLiteral("meninges"), QStringLiteral("muscle"), QStringLiteral("passage"),
    QStringLiteral("according to the passage"), QStringLiteral("lesson"), QStringLiteral("example"),
    QStringLiteral("means"), QStringLiteral("term"), QStringLiteral("study"), QStringLiteral("x"), QStringLiteral("a"),
    QStringLiteral("e"), QStringLiteral("\"heart\" OR liver"), QStringLiteral("heart NEAR liver"),
    QStringLiteral("-heart"), QStringLiteral("heart*"), QStringLiteral("'; drop table MedicalInfo; --"),
    QStringLiteral("O'Brien's"), QStringLiteral("café"), QStringLiteral("naïve"), QStringLiteral("zzzzqx"),
    QStringLiteral("xylophone"),
    QStringLiteral("炎"), QStringLiteral("胃炎"), QStringLiteral("肝炎"), QStringLiteral("肾炎"), QStringLiteral("关节炎"),
    QStringLiteral("支气管"), QStringLiteral("支气管炎"), QStringLiteral("皮肤"), QStringLiteral("结肠"), QStringLiteral("心"),
    QStringLiteral("心脏"), QStringLiteral("血管"), QStringLiteral("脑"), QStringLiteral("脑膜"), QStringLiteral("脊髓"),
    QStringLiteral("淋巴结"), QStringLiteral("胆囊"), QStringLiteral("切除"), QStringLiteral("切除术"), QStringLiteral("手术"),
    QStringLiteral("的"), QStringLiteral("是"), QStringLiteral("患者"), QStringLiteral("疾病"), QStringLiteral("例句"),
    QStringLiteral("词义"), QStringLiteral("课文"), QStringLiteral("栓塞"), QStringLiteral("心肌梗死"),
    QStringLiteral("肌肉"), QStringLiteral("gastritis 胃炎"), QStringLiteral("heart 心"), QStringLiteral("liver 肝"),
    QStringLiteral("炎 itis"), QStringLiteral("腺"), QStringLiteral("眼睑"), QStringLiteral("虹膜"), QStringLiteral("角膜"),
    QStringLiteral("喉"), QStringLiteral("龘"),
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int questions = argc > 1 ? std::max(VellumBank::MinGeneratedQuestions, atoi(argv[1])) : 50000;
    QTemporaryDir dir;
    const QString bank = dir.filePath(QStringLiteral("MedicalDB EN.DB"));
    const QByteArray key = TestSupport::Key;
    VellumBank::GeneratorOptions options;
    options.questions = questions;
    std::printf("Generating a bank of %d questions and %d words...\n", options.questions, options.words);
    std::fflush(stdout);
    VellumBank::generateBank(bank, key, options);
    const QString index = Search::IndexPathFor(bank);

    std::printf("\nIndex build from nothing (bank %.1f MB)\n", static_cast<double>(QFileInfo(bank).size()) / 1e6);
    std::vector<double> builds;
    for (int round = 1; round <= 3; ++round) {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(index + suffix);
        std::atomic<bool> cancel{false};
        QElapsedTimer t;
        t.start();
        const Search::BuildReport report = Search::UpdateIndex(bank, index, key, cancel);
        builds.push_back(ms(t));
        std::printf("  build %d: %8.0f ms, %d texts\n", round, builds.back(), report.texts);
    }
    std::printf("  median  : %8.0f ms; index file %.1f MB\n", median(builds),
                static_cast<double>(QFileInfo(index).size()) / 1e6);
    {
        std::atomic<bool> cancel{false};
        QElapsedTimer t;
        t.start();
        Search::UpdateIndex(bank, index, key, cancel);
        std::printf("  start with the bank unchanged: %.1f ms (open and compare)\n", ms(t));
    }

    // The box as the main window shows it, over the index just built.
    QWidget window;
    window.resize(1200, 800);
    auto *box = new SearchBox(&window);
    box->setGeometry(700, 0, 480, 40);
    window.show();
    box->startIndex(bank, key);
    QElapsedTimer ready;
    ready.start();
    while (box->service().state() != SearchService::State::Ready && ready.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    // The first query of a run also pays for the list's first layout and fonts.
    {
        box->edit()->setText(QStringLiteral("warm"));
        QElapsedTimer t;
        t.start();
        box->search();
        box->resultList()->viewport()->repaint();
        std::printf("\nfirst query of the run (not in the table): %.1f ms to results painted\n", ms(t));
    }
    std::vector<double> painted, queried;
    std::vector<std::pair<double, QString>> slowest;
    int found = 0;
    Search::IndexReader reader(index, key);
    for (const QString &query : Queries) {
        QElapsedTimer q;
        q.start();
        const Search::Results results = reader.find(query, SearchBox::PerKind);
        queried.push_back(ms(q));

        box->edit()->setText(query);
        QElapsedTimer t;
        t.start();
        box->search();
        box->resultList()->viewport()->repaint();
        painted.push_back(ms(t));
        slowest.emplace_back(painted.back(), query);
        found += results.hits.isEmpty() ? 0 : 1;
    }
    std::sort(slowest.begin(), slowest.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::printf("\n%lld queries (%d with results), at most %d results per kind\n", static_cast<long long>(Queries.size()),
                found, SearchBox::PerKind);
    std::printf("  | step                         | median ms | max ms |\n");
    std::printf("  |------------------------------|-----------|--------|\n");
    std::printf("  | query (index read, snippets) | %9.2f | %6.2f |\n", median(queried),
                *std::max_element(queried.begin(), queried.end()));
    std::printf("  | query -> results painted     | %9.2f | %6.2f |\n", median(painted),
                *std::max_element(painted.begin(), painted.end()));
    std::printf("  slowest: ");
    for (size_t i = 0; i < 3 && i < slowest.size(); ++i)
        std::printf("\"%s\" %.1f ms%s", qPrintable(slowest[i].second), slowest[i].first, i < 2 ? ", " : "\n");
    return 0;
}
