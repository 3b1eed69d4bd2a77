// The quiz draws of the vocabulary page: the candidate range, four different
// words, and uniform draws from one generator.

#include "shell/markup/OptionDraw.h"

#include <QSet>
#include <QtTest>

#include <algorithm>
#include <map>

using Markup::OptionDraw;

namespace {

// Pearson's chi-squared statistic of observed counts against equal expectation.
double chiSquared(const std::vector<int> &counts, double expected)
{
    double sum = 0;
    for (int c : counts)
        sum += (c - expected) * (c - expected) / expected;
    return sum;
}

} // namespace

class OptionDrawTest : public QObject
{
    Q_OBJECT

private slots:
    void candidateRange_widensToFiftyWithinTheTable_data();
    void candidateRange_widensToFiftyWithinTheTable();
    void options_areFourDifferentWordsOfTheRange();
    void rightAnswer_isUniformOverAtoD();
    void wrongOptions_areUniformOverTheRange();
    void fixedSeed_repeatsAndSystemSeedsDiffer();
    void rangeWithTooFewIds_endsWithEmptyOptions();
    void idsWithoutAWord_areNeverOffered();
    void wordIdCache_asksOncePerIdAndTrustsAllAfterAFailure();
};

void OptionDrawTest::candidateRange_widensToFiftyWithinTheTable_data()
{
    QTest::addColumn<qint64>("lo");
    QTest::addColumn<qint64>("hi");
    QTest::addColumn<qint64>("tableMin");
    QTest::addColumn<qint64>("tableMax");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::newRow("20 ids widen by 15 each side") << 100LL << 119LL << 1LL << 1000LL << 85LL << 134LL;
    QTest::newRow("table starts closer") << 100LL << 119LL << 90LL << 1000LL << 90LL << 134LL;
    QTest::newRow("table ends closer") << 100LL << 119LL << 1LL << 125LL << 85LL << 125LL;
    QTest::newRow("table is the letter") << 100LL << 119LL << 100LL << 119LL << 100LL << 119LL;
    QTest::newRow("50 ids stay") << 100LL << 149LL << 1LL << 1000LL << 100LL << 149LL;
    QTest::newRow("49 ids: half rounded up") << 100LL << 148LL << 1LL << 1000LL << 99LL << 149LL;
    QTest::newRow("one id") << 100LL << 100LL << 1LL << 1000LL << 75LL << 125LL;
    QTest::newRow("more than 50 ids") << 10LL << 500LL << 1LL << 1000LL << 10LL << 500LL;
}

void OptionDrawTest::candidateRange_widensToFiftyWithinTheTable()
{
    QFETCH(qint64, lo);
    QFETCH(qint64, hi);
    QFETCH(qint64, tableMin);
    QFETCH(qint64, tableMax);
    const OptionDraw::Range range = OptionDraw::CandidateRange(lo, hi, tableMin, tableMax);
    QTEST(range.first, "first");
    QTEST(range.last, "last");
}

void OptionDrawTest::options_areFourDifferentWordsOfTheRange()
{
    OptionDraw draw(7);
    for (int i = 0; i < 2000; ++i) {
        const qint64 right = 100 + i % 20;
        const OptionDraw::Options o = draw.ChooseOptionIDs(100, right, 119, 1, 1000);
        QVERIFY(o.complete);
        QVERIFY(o.right >= 0 && o.right <= 3);
        QCOMPARE(o.ids[static_cast<size_t>(o.right)], right);
        const QSet<qint64> distinct(o.ids.begin(), o.ids.end());
        QCOMPARE(distinct.size(), 4);
        for (qint64 id : o.ids)
            QVERIFY2(id >= 85 && id <= 134, qPrintable(QString::number(id)));
    }
}

void OptionDrawTest::rightAnswer_isUniformOverAtoD()
{
    // 40 000 questions from a fixed seed. Tolerance: the chi-squared statistic of
    // the four counts stays below 16.27, the 0.1 % critical value for 3 degrees of
    // freedom; a draw that favours one letter by even 2 % of the questions exceeds it.
    OptionDraw draw(20261215);
    const int questions = 40000;
    std::vector<int> counts(4, 0);
    for (int i = 0; i < questions; ++i)
        ++counts[static_cast<size_t>(draw.ChooseOptionIDs(100, 110, 119, 1, 1000).right)];
    const double chi2 = chiSquared(counts, questions / 4.0);
    QVERIFY2(chi2 < 16.27, qPrintable(QStringLiteral("A %1, B %2, C %3, D %4: chi2 %5")
                                          .arg(counts[0]).arg(counts[1]).arg(counts[2]).arg(counts[3]).arg(chi2)));
}

void OptionDrawTest::wrongOptions_areUniformOverTheRange()
{
    // Every id of the widened range 85..134 other than the right one is offered
    // equally often, at every position. Tolerance: chi-squared below 84.04 over the
    // 49 ids (0.1 % critical value, 48 degrees of freedom) and below 16.27 for the
    // positions A-D of one wrong id.
    OptionDraw draw(99);
    const int questions = 20000;
    std::map<qint64, int> offered;
    std::vector<int> positionsOf90(4, 0);
    for (int i = 0; i < questions; ++i) {
        const OptionDraw::Options o = draw.ChooseOptionIDs(100, 110, 119, 1, 1000);
        for (size_t p = 0; p < 4; ++p) {
            if (static_cast<int>(p) == o.right)
                continue;
            ++offered[o.ids[p]];
            if (o.ids[p] == 90)
                ++positionsOf90[p];
        }
    }
    QCOMPARE(offered.size(), size_t(49));
    QCOMPARE(offered.begin()->first, 85);
    QCOMPARE(offered.rbegin()->first, 134);
    QVERIFY(!offered.count(110));
    std::vector<int> counts;
    for (const auto &[id, n] : offered)
        counts.push_back(n);
    const double chi2 = chiSquared(counts, 3.0 * questions / 49);
    QVERIFY2(chi2 < 84.04, qPrintable(QString::number(chi2)));
    const int total90 = positionsOf90[0] + positionsOf90[1] + positionsOf90[2] + positionsOf90[3];
    const double chi2Positions = chiSquared(positionsOf90, total90 / 4.0);
    QVERIFY2(chi2Positions < 16.27, qPrintable(QString::number(chi2Positions)));
}

void OptionDrawTest::fixedSeed_repeatsAndSystemSeedsDiffer()
{
    auto sequence = [](OptionDraw draw) {
        QList<qint64> out;
        for (int i = 0; i < 50; ++i) {
            const OptionDraw::Options o = draw.ChooseOptionIDs(100, 110, 119, 1, 1000);
            out << o.right << o.ids[0] << o.ids[1] << o.ids[2] << o.ids[3];
        }
        return out;
    };
    QCOMPARE(sequence(OptionDraw(5)), sequence(OptionDraw(5)));
    QVERIFY(sequence(OptionDraw(5)) != sequence(OptionDraw(6)));
    // Two generators seeded from the system draw independently (not from a clock
    // read twice in a row): 50 questions alike would be a 1 in 10^100 event.
    QVERIFY(sequence(OptionDraw()) != sequence(OptionDraw()));
}

void OptionDrawTest::rangeWithTooFewIds_endsWithEmptyOptions()
{
    // A table of three words: the range cannot give three wrong options.
    OptionDraw draw(3);
    for (int i = 0; i < 200; ++i) {
        const OptionDraw::Options o = draw.ChooseOptionIDs(1, 2, 3, 1, 3);
        QVERIFY(!o.complete);
        QCOMPARE(o.ids[static_cast<size_t>(o.right)], 2);
        QList<qint64> ids(o.ids.begin(), o.ids.end());
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<qint64>{0, 1, 2, 3}));
    }
    // A single word: the right answer and three empty options.
    const OptionDraw::Options alone = draw.ChooseOptionIDs(7, 7, 7, 7, 7);
    QVERIFY(!alone.complete);
    QCOMPARE(std::count(alone.ids.begin(), alone.ids.end(), 0), 3);
    QCOMPARE(alone.ids[static_cast<size_t>(alone.right)], 7);
}

void OptionDrawTest::idsWithoutAWord_areNeverOffered()
{
    // Only the even ids of 85..134 belong to a word.
    auto hasWord = [](qint64 id) { return id % 2 == 0; };
    OptionDraw draw(11);
    QSet<qint64> offered;
    for (int i = 0; i < 3000; ++i) {
        const OptionDraw::Options o = draw.ChooseOptionIDs(100, 110, 119, 1, 1000, hasWord);
        QVERIFY(o.complete);
        for (qint64 id : o.ids) {
            QVERIFY2(hasWord(id), qPrintable(QString::number(id)));
            offered.insert(id);
        }
    }
    QCOMPARE(offered.size(), 25); // 86, 88, ... 134

    // Only two words besides the right one: one option stays empty.
    auto twoWords = [](qint64 id) { return id == 101 || id == 130; };
    const OptionDraw::Options o = draw.ChooseOptionIDs(100, 110, 119, 1, 1000, twoWords);
    QVERIFY(!o.complete);
    QList<qint64> ids(o.ids.begin(), o.ids.end());
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<qint64>{0, 101, 110, 130}));
}

void OptionDrawTest::wordIdCache_asksOncePerIdAndTrustsAllAfterAFailure()
{
    // Even ids are words, 13 cannot be read.
    QList<qint64> asked;
    Markup::WordIdCache cache([&asked](qint64 id) -> std::optional<bool> {
        asked << id;
        if (id == 13)
            return std::nullopt;
        return id % 2 == 0;
    });
    QVERIFY(cache.hasWord(4));
    QVERIFY(!cache.hasWord(5));
    QVERIFY(cache.hasWord(4));
    QVERIFY(!cache.hasWord(5));
    QCOMPARE(asked, (QList<qint64>{4, 5}));
    // A failed lookup: every id counts as a word, and nothing more is asked.
    QVERIFY(cache.hasWord(13));
    QVERIFY(cache.hasWord(7));
    QVERIFY(cache.hasWord(5));
    QCOMPARE(asked, (QList<qint64>{4, 5, 13}));
    // A new page asks again.
    cache.clear();
    QVERIFY(!cache.hasWord(5));
    QCOMPARE(asked, (QList<qint64>{4, 5, 13, 5}));
}

QTEST_APPLESS_MAIN(OptionDrawTest)
#include "tst_optiondraw.moc"
