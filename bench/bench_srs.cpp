// The study plan against the simple ways of studying (not a test): simulated
// learners whose memory follows a model of their own (not the planner's), each
// studied with four strategies, scored on the exam day; and the calibration of
// the planner's memory model on the simulated answers.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_srs [--seeds N] [--threads N]
//                             [--json docs/bench/srs.json] [--png docs/bench/srs.png]
//   build/bench/bench_srs --scale 1
//
// --scale 1: times of the parts on a learner of 1 000 000 answers over a bank of
// 50 000 questions (in memory): replay order, replay, fit, plan and forecast.
//   build/bench/bench_srs --files EVENTS
// --files: a generated bank of 50 000 questions and a learner file of EVENTS
// answers on disk; the day plan and the statistics' readiness by a full replay
// and from the kept memory state, the counts of 今日复习, a marking.
//
// The simulated learner (README, "The study plan's proof"): every question has a
// difficulty b; a studied question's recall falls hyperbolically, to one half
// after h days (recall 1/(1 + days/h)); a four-option question is answered right on recall or on a
// lucky guess. The first study (with the right answer shown) sets h = h0·e^(-b);
// a later one that recalls grows h by 1 + 3·G·e^(-b/2)·(1 - recall)^0.8 (the
// longer the gap, the more it grows); one that does not recall sets h back to
// max(h0·e^(-b), 0.4·h). Learners differ in h0 (forgetting), G (learning per
// review) and the bank's mean difficulty.
#include "BankGenerator.h"
#include "core/SQLiteDatabase.h"
#include "core/bank/learner/LearnerFileStatements.h"
#include "core/bank/learner/MemoryStatements.h"
#include "core/learner/AnswerEvents.h"
#include "core/learner/ExamReadiness.h"
#include "core/learner/LearnerFile.h"
#include "core/srs/AnswersOnRecord.h"
#include "core/srs/DayPlanService.h"
#include "core/srs/ExamForecast.h"
#include "core/srs/KeptMemory.h"
#include "core/srs/LearnerMemory.h"
#include "core/srs/StudyBank.h"
#include "core/srs/Prediction.h"
#include "core/srs/StudyPlanner.h"
#include "core/srs/WeightFit.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace Srs;

namespace {

// Every simulated question has this many options, so a blind guess is right one time in four;
// bankOf gives each question this count, and RightChance is given it to turn a recall into a
// chance of a right answer.
constexpr int Options = 4;
const QDate Start(2027, 1, 4);

// The hidden memory parameters of one simulated learner, never seen by the planner: h0 and growth
// feed TrueMemory::study, and shift is the mean of the normal draw of each question's difficulty.
struct Learner
{
    const char *name;
    double h0;      // days a first study lasts to half recall, for a question of difficulty 0
    double growth;  // learning per review
    double shift;   // the bank's mean difficulty
};

// Every combination of two h0 values, two growths and two shifts, in this order; main makes one
// cell per learner for each bank size, budget and length, and plot labels cells in runs of eight
// on that order.
const Learner Learners[] = {
    {"slow forgetting, much learning, easy bank", 4.0, 1.5, -0.5},
    {"slow forgetting, much learning, hard bank", 4.0, 1.5, 0.5},
    {"slow forgetting, little learning, easy bank", 4.0, 0.5, -0.5},
    {"slow forgetting, little learning, hard bank", 4.0, 0.5, 0.5},
    {"fast forgetting, much learning, easy bank", 1.5, 1.5, -0.5},
    {"fast forgetting, much learning, hard bank", 1.5, 1.5, 0.5},
    {"fast forgetting, little learning, easy bank", 1.5, 0.5, -0.5},
    {"fast forgetting, little learning, hard bank", 1.5, 0.5, 0.5},
};

// One scenario: bank size in questions, questions studied per day, and number of study days (the
// exam is scored on day `days`, the day after the last one); learner indexes Learners.
struct Cell
{
    int bank;
    int perDay;
    int days;
    int learner;
};

// The enumerators index StrategyNames, the plot colours and CellResult::scores, so these orders
// must stay the same; StrategyCount sizes those arrays and loops.
enum Strategy { Planner, Scheduler, WrongReview, ChapterOrder, StrategyCount };
const char *const StrategyNames[] = {"planner", "scheduler", "wrong-answer review", "chapter order"};

// The simulated learner's true memory of every question.
class TrueMemory
{
public:
    // Draws each question's difficulty in question order from a normal distribution of mean shift
    // and spread 0.6, so the same generator state gives the same bank; a half-life of 0 and a last
    // day of -1 mark a question as never studied.
    TrueMemory(const Learner &learner, int bank, std::mt19937_64 &random)
        : m_learner(learner)
        , m_halfLife(static_cast<size_t>(bank), 0.0)
        , m_last(static_cast<size_t>(bank), -1)
    {
        std::normal_distribution<double> difficulty(learner.shift, 0.6);
        m_difficulty.reserve(static_cast<size_t>(bank));
        for (int i = 0; i < bank; ++i)
            m_difficulty.push_back(difficulty(random));
    }

    // Zero for a question never studied, which also keeps the zero half-life out of the division.
    // Otherwise 1/(1 + elapsed/h): with h = 2 days and the last study 6 days ago, 1/(1 + 3) =
    // 0.25; on the day of study it is 1.
    double recall(int q, int day) const
    {
        const size_t i = static_cast<size_t>(q);
        return m_last[i] < 0 ? 0.0 : 1.0 / (1.0 + (day - m_last[i]) / m_halfLife[i]);
    }

    // One answer and the right answer shown after it; returns whether it was right.
    bool study(int q, int day, std::mt19937_64 &random)
    {
        std::uniform_real_distribution<double> unit;
        const size_t i = static_cast<size_t>(q);
        // The recall is read before the half-life changes, so the growth on success uses the
        // recall at the moment of answering: a longer gap gives a lower m and a larger factor.
        const double m = recall(q, day);
        const bool recalled = unit(random) < m;
        // The guess is drawn only when recall fails (short-circuit), so a recalled answer uses one
        // draw and a failed one two; a lucky guess counts as right but still resets the half-life
        // as a lapse.
        const bool right = recalled || unit(random) < 1.0 / Options;
        const double first = m_learner.h0 * std::exp(-m_difficulty[i]);
        // The first study sets h0·e^(-b) whatever the answer. On success with growth 1.5, b = 0
        // and m = 0.5, h is multiplied by 1 + 4.5·0.574 ≈ 3.58. On failure with first = 4 and h =
        // 20, h becomes max(4, 8) = 8.
        if (m_last[i] < 0)
            m_halfLife[i] = first;
        else if (recalled)
            m_halfLife[i] *= 1.0 + 3.0 * m_learner.growth * std::exp(-m_difficulty[i] / 2) * std::pow(1.0 - m, 0.8);
        else
            m_halfLife[i] = std::max(first, 0.4 * m_halfLife[i]);
        // The day of this study becomes the start of the next gap, for the next recall and score.
        m_last[i] = day;
        return right;
    }

    // The expected share answered right on `day`: unseen questions at a guess.
    double score(int day) const
    {
        // Averages the chance of a right answer over every question in the bank; an unseen
        // question has recall 0, so it counts only at the guessing chance that RightChance gives.
        double sum = 0.0;
        for (size_t i = 0; i < m_halfLife.size(); ++i)
            sum += RightChance(recall(static_cast<int>(i), day), Options);
        return sum / static_cast<double>(m_halfLife.size());
    }

private:
    Learner m_learner;
    std::vector<double> m_difficulty;
    std::vector<double> m_halfLife;
    std::vector<int> m_last;
};

// Predictions of right answers and what happened, for log loss and calibration.
struct Calibration
{
    // One list of (predicted chance of right, whether right) per predictor, in PredictorNames
    // order; merge appends every point, so merged lists keep every answer of every run.
    std::vector<std::pair<double, bool>> points[4]; // plain FSRS, guess-aware FSRS, fitted, running accuracy

    void merge(const Calibration &other)
    {
        for (int k = 0; k < 4; ++k)
            points[k].insert(points[k].end(), other.points[k].begin(), other.points[k].end());
    }
};
const char *const PredictorNames[] = {"FSRS-6 default, recall as P(right)", "FSRS-6 default, guess-aware",
                                      "fitted, guess-aware", "running accuracy"};

// Mean negative log-likelihood. Predictions are clamped to [1e-4, 1 - 1e-4], so a confident miss
// costs at most about 9.2 instead of infinity; an empty list gives 0.
double logLoss(const std::vector<std::pair<double, bool>> &points)
{
    double sum = 0.0;
    for (const auto &[p, y] : points) {
        const double q = std::clamp(p, 1e-4, 1.0 - 1e-4);
        sum -= y ? std::log(q) : std::log(1.0 - q);
    }
    return points.empty() ? 0.0 : sum / static_cast<double>(points.size());
}

// Root mean square of (mean prediction - share right) over ten bins of the
// prediction, weighted by the answers in each bin.
double binRmse(const std::vector<std::pair<double, bool>> &points)
{
    // Bin index is floor(pred·10), and a prediction of exactly 1.0 is clamped into bin 9. A bin of
    // 4 answers whose predictions sum to 2.4 (mean 0.6) with 3 right (0.75) adds 4·0.15² = 0.09 to
    // the sum, which is divided by all points before the root.
    double p[10] = {}, y[10] = {}, n[10] = {};
    for (const auto &[pred, right] : points) {
        const int b = std::clamp(static_cast<int>(pred * 10), 0, 9);
        p[b] += pred;
        y[b] += right ? 1 : 0;
        n[b] += 1;
    }
    double sum = 0.0;
    for (int b = 0; b < 10; ++b)
        if (n[b] > 0)
            sum += n[b] * std::pow((p[b] - y[b]) / n[b], 2);
    return points.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(points.size()));
}

// score is the truth's expected exam-day share right; forecast stays -1 for strategies other than
// the planner, and main reads it only for planner runs.
struct RunResult
{
    double score = 0.0;
    double forecast = -1.0; // planner only: its forecast of the exam day at the end of the last study day
    Calibration calibration;
};

// Question ids are 0 … size-1, so a planned id serves directly as the TrueMemory index in
// runPlanner.
QList<BankQuestion> bankOf(int size)
{
    QList<BankQuestion> bank;
    bank.reserve(size);
    for (int i = 0; i < size; ++i)
        bank.append({i, Options});
    return bank;
}

// Each day: a possible refit, a plan from the fitted model over the replayed states, then each
// planned question studied on the true memory and fed to two replays, one with fitted and one with
// default parameters, both for the calibration points.
RunResult runPlanner(const Cell &cell, TrueMemory &truth, std::mt19937_64 &random)
{
    RunResult result;
    const QList<BankQuestion> bank = bankOf(cell.bank);
    const QDate exam = Start.addDays(cell.days);
    OptionTable options;
    options.fallback = Options;

    QList<Answer> answers;
    Fsrs fitted;
    MemoryReplay memory(fitted);
    MemoryReplay defaults{Fsrs()};
    int reviewsAtFit = 0;
    int reviews = 0;
    int reviewsRight = 0;
    // Starting at -14 lets the two-week gap pass on day 0; whether a fit happens then is up to
    // FitIsDue with the review counts.
    int lastFitDay = -14;
    for (int day = 0; day < cell.days; ++day) {
        const QDate date = Start.addDays(day);
        // Refit at most every two weeks, when enough new reviews came in: the planner then replays with the new parameters.
        if (day - lastFitDay >= 14 && FitIsDue(reviewsAtFit, reviews)) {
            const FitOutcome fit = FitWeights(answers, options, fitted.weights());
            fitted = Fsrs(fit.weights);
            // The replay is rebuilt from scratch over every answer so far, so the states match the
            // new parameters; the defaults replay is never refit.
            memory = MemoryReplay(fitted);
            memory.applyAll(answers);
            reviewsAtFit = reviews;
            lastFitDay = day;
        }
        const QList<qint64> plan = PlanDay(fitted, memory.states(), bank, date, exam, cell.perDay);
        for (qint64 id : plan) {
            const int q = static_cast<int>(id);
            const bool right = truth.study(q, day, random);
            // The time is midnight UTC of the day plus the number of answers so far, so answers
            // get distinct, increasing times in the order studied and a replay that sorts by time
            // keeps that order.
            const Answer a{id, date, date.startOfDay(Qt::UTC).toMSecsSinceEpoch() + answers.size(), right};
            const MemoryReplay::Before byFit = memory.apply(a);
            const MemoryReplay::Before byDefault = defaults.apply(a);
            // Only answers the fitted replay marks as predicted add points and count as reviews,
            // so the four predictors are scored on the same answers.
            if (byFit.predicted) {
                result.calibration.points[0].push_back({byDefault.recall, right});
                result.calibration.points[1].push_back({RightChance(byDefault.recall, Options), right});
                result.calibration.points[2].push_back({RightChance(byFit.recall, Options), right});
                // Running accuracy by (right + 1)/(reviews + 2), taken before this answer: the
                // first review gets 0.5; after 3 right of 4 it is 4/6 ≈ 0.667.
                result.calibration.points[3].push_back({(reviewsRight + 1.0) / (reviews + 2.0), right});
                ++reviews;
                reviewsRight += right ? 1 : 0;
            }
            answers.append(a);
        }
    }
    // The forecast uses the states after the last study day's answers, while the truth is scored
    // on day cell.days, the exam's offset from Start.
    result.forecast = ForecastExamDay(fitted, memory.states(), bank, exam).score;
    result.score = truth.score(cell.days);
    return result;
}

RunResult runScheduler(const Cell &cell, TrueMemory &truth, std::mt19937_64 &random)
{
    // Default parameters, right → Good and wrong → Again, due at 90 % recall;
    // new questions only when the due ones leave room.
    const Fsrs model;
    // Questions are introduced in id order, and next counts how many have been; due and last stay
    // -1 until a question is first studied.
    std::vector<Memory> memory(static_cast<size_t>(cell.bank));
    std::vector<int> due(static_cast<size_t>(cell.bank), -1), last(static_cast<size_t>(cell.bank), -1);
    int next = 0;
    for (int day = 0; day < cell.days; ++day) {
        std::vector<std::pair<int, int>> dueToday; // (due day, question)
        for (int q = 0; q < next; ++q)
            if (due[static_cast<size_t>(q)] <= day)
                dueToday.push_back({due[static_cast<size_t>(q)], q});
        // Sorting the pairs puts the earliest due day first and breaks ties by question id, so the
        // most overdue questions take the budget first.
        std::sort(dueToday.begin(), dueToday.end());
        std::vector<int> plan;
        for (const auto &d : dueToday) {
            if (static_cast<int>(plan.size()) >= cell.perDay)
                break;
            plan.push_back(d.second);
        }
        // New questions fill only what the due ones leave; once next reaches the bank size, only
        // due questions are studied.
        while (static_cast<int>(plan.size()) < cell.perDay && next < cell.bank)
            plan.push_back(next++);
        for (int q : plan) {
            const size_t i = static_cast<size_t>(q);
            const Grade g = truth.study(q, day, random) ? Grade::Good : Grade::Again;
            memory[i] = last[i] < 0 ? model.first(g) : model.next(memory[i], day - last[i], g);
            last[i] = day;
            // The next due day is the interval the default model gives for 90 % recall from the
            // new stability, counted from today.
            due[i] = day + model.scheduledDays(memory[i].stability, 0.9);
        }
    }
    return {truth.score(cell.days), -1.0, {}};
}

// wrongSince holds the day a question was last answered wrong, or -1 when it was last right or
// never asked; next is the chapter-order position, which wraps around the bank.
RunResult runWrongReview(const Cell &cell, TrueMemory &truth, std::mt19937_64 &random)
{
    // The questions last answered wrong first (longest waiting first), then the
    // chapters in order, from the start again after the last.
    std::vector<int> wrongSince(static_cast<size_t>(cell.bank), -1);
    int next = 0;
    for (int day = 0; day < cell.days; ++day) {
        std::vector<std::pair<int, int>> wrong;
        for (int q = 0; q < cell.bank; ++q)
            if (wrongSince[static_cast<size_t>(q)] >= 0 && wrongSince[static_cast<size_t>(q)] < day)
                wrong.push_back({wrongSince[static_cast<size_t>(q)], q});
        std::sort(wrong.begin(), wrong.end());
        std::vector<int> plan;
        for (const auto &w : wrong) {
            if (static_cast<int>(plan.size()) >= cell.perDay)
                break;
            plan.push_back(w.second);
        }
        while (static_cast<int>(plan.size()) < cell.perDay) {
            plan.push_back(next);
            next = (next + 1) % cell.bank;
        }
        for (int q : plan)
            wrongSince[static_cast<size_t>(q)] = truth.study(q, day, random) ? -1 : day;
    }
    return {truth.score(cell.days), -1.0, {}};
}

// Cycles through the bank in id order regardless of answers, perDay questions a day; the answers
// returned by study are ignored.
RunResult runChapterOrder(const Cell &cell, TrueMemory &truth, std::mt19937_64 &random)
{
    int next = 0;
    for (int day = 0; day < cell.days; ++day)
        for (int k = 0; k < cell.perDay; ++k) {
            truth.study(next, day, random);
            next = (next + 1) % cell.bank;
        }
    return {truth.score(cell.days), -1.0, {}};
}

RunResult run(const Cell &cell, Strategy strategy, int seed)
{
    // The same learner and bank for every strategy of a seed.
    std::mt19937_64 learnerRandom(static_cast<quint64>(seed) * 1000003 + static_cast<quint64>(cell.learner) * 7919
                                  + static_cast<quint64>(cell.bank) * 31 + static_cast<quint64>(cell.days));
    TrueMemory truth(Learners[cell.learner], cell.bank, learnerRandom);
    // The answer stream is seeded from the draw after the difficulties, so it is separate from the
    // bank; strategies still diverge because they ask different questions in different orders.
    std::mt19937_64 answerRandom(learnerRandom());
    switch (strategy) {
    case Planner:
        return runPlanner(cell, truth, answerRandom);
    case Scheduler:
        return runScheduler(cell, truth, answerRandom);
    case WrongReview:
        return runWrongReview(cell, truth, answerRandom);
    default:
        return runChapterOrder(cell, truth, answerRandom);
    }
}

// scores holds one value per seed for each strategy; forecastErrors and calibration are filled
// only from planner runs.
struct CellResult
{
    Cell cell;
    std::vector<double> scores[StrategyCount];
    std::vector<double> forecastErrors; // forecast - truth, points
    Calibration calibration;
};

// Zero for an empty list, so cells or predictors without data print 0.
double mean(const std::vector<double> &v)
{
    double s = 0.0;
    for (double x : v)
        s += x;
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
}

// Sample standard deviation with n - 1, 0 under two values: {0.6, 0.8} has mean 0.7, squares
// summing to 0.02, and sqrt(0.02/1) ≈ 0.141.
double spread(const std::vector<double> &v)
{
    const double m = mean(v);
    double s = 0.0;
    for (double x : v)
        s += (x - m) * (x - m);
    return v.size() < 2 ? 0.0 : std::sqrt(s / static_cast<double>(v.size() - 1));
}

QString cellName(const Cell &c)
{
    return QStringLiteral("bank %1, %2/day, %3 days, %4").arg(c.bank).arg(c.perDay).arg(c.days).arg(QLatin1String(Learners[c.learner].name));
}

// A white 1200×620 chart: each cell gets a slot of the plot width, with the four strategies' mean
// dots and ±spread bars at 0.2, 0.4, 0.6 and 0.8 of the slot; colours are indexed by strategy, one
// per strategy.
QImage plot(const std::vector<CellResult> &cells)
{
    const QList<QColor> colours{QColor(0xd6, 0x27, 0x28), QColor(0x1f, 0x77, 0xb4), QColor(0x2c, 0xa0, 0x2c),
                                QColor(0x7f, 0x7f, 0x7f)};
    QImage image(1200, 620, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QRect area(70, 50, 1100, 470);
    const double from = 0.2, to = 1.0;
    // Maps a share to a pixel row over the range 0.2–1.0: with the area's top at 50 and height
    // 470, bottom() is 519, so 0.2 lands at 519, 1.0 at 49 and 0.6 at 284.
    const auto y = [&](double score) { return area.bottom() - (score - from) / (to - from) * area.height(); };
    // With the 64 cells main builds, each slot is 1100/64 ≈ 17.2 pixels; the max keeps an empty
    // list from dividing by zero.
    const double step = static_cast<double>(area.width()) / std::max<size_t>(1, cells.size());
    p.drawText(QRect(0, 10, image.width(), 24), Qt::AlignCenter,
               QStringLiteral("Expected exam-day score by strategy, every cell (mean and spread over seeds)"));
    for (int t = 2; t <= 10; ++t) {
        const double v = t / 10.0;
        p.setPen(QColor(0xdd, 0xdd, 0xdd));
        p.drawLine(QPointF(area.left(), y(v)), QPointF(area.right(), y(v)));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y(v) - 8, area.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(v * 100) + u'%');
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
    // Cells in groups of eight learners: bank, daily budget and days label each group.
    for (size_t i = 0; i < cells.size(); i += 8) {
        const double x = area.left() + step * static_cast<double>(i);
        p.setPen(QColor(0xaa, 0xaa, 0xaa));
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        p.setPen(Qt::black);
        const Cell &c = cells[i].cell;
        p.drawText(QRectF(x, area.bottom() + 4, step * 8, 32), Qt::AlignCenter,
                   QStringLiteral("%1 q\n%2/day, %3 d").arg(c.bank).arg(c.perDay).arg(c.days));
    }
    for (int s = 0; s < StrategyCount; ++s) {
        p.setPen(QPen(colours[s], 2));
        p.setBrush(colours[s]);
        for (size_t i = 0; i < cells.size(); ++i) {
            const double x = area.left() + step * (static_cast<double>(i) + 0.2 + 0.2 * s);
            const double m = mean(cells[i].scores[s]);
            const double sd = spread(cells[i].scores[s]);
            p.drawLine(QPointF(x, y(m - sd)), QPointF(x, y(m + sd)));
            p.drawEllipse(QPointF(x, y(m)), 2.5, 2.5);
        }
        // The legend: a filled square and the strategy's name, 190 pixels apart along the top of
        // the area.
        p.drawRect(QRectF(area.left() + 10 + s * 190, area.top() + 10, 10, 10));
        p.drawText(QPointF(area.left() + 26 + s * 190, area.top() + 20), QLatin1String(StrategyNames[s]));
    }
    p.setPen(Qt::black);
    p.drawText(QRect(area.left(), area.bottom() + 40, area.width(), 36), Qt::AlignCenter,
               QStringLiteral("within each group, the eight learners: slow/fast forgetting × much/little learning × easy/hard bank"));
    return image;
}

// Figures of the parts on a large learner: 1 000 000 answers, 50 000 questions.
int scaleFigures()
{
    const int bankSize = 50000;
    const int answerCount = 1000000;
    // A fixed seed gives the same synthetic history each run: uniform question ids, 70 % right.
    std::mt19937_64 random(5);
    std::uniform_int_distribution<int> question(0, bankSize - 1);
    std::uniform_real_distribution<double> unit;
    QList<Answer> answers;
    answers.reserve(answerCount);
    for (int i = 0; i < answerCount; ++i) {
        // 2740 answers a day puts the last answer on day 999999/2740 = 364, a year of days.
        const int day = i / 2740; // a year of study
        const QDate date = Start.addDays(day);
        answers.append({question(random), date, date.startOfDay(Qt::UTC).toMSecsSinceEpoch() + i, unit(random) < 0.7});
    }
    // Shuffled so SortForReplay has real work to do; the times inside each answer keep the
    // original order recoverable.
    std::shuffle(answers.begin(), answers.end(), random);
    const QList<BankQuestion> bank = bankOf(bankSize);
    OptionTable options;
    QElapsedTimer t;
    // Prints the time since t was last started; t is restarted before each part, so each figure
    // covers one part only.
    const auto figure = [&t](const char *what) {
        std::printf("%-52s %10.1f ms\n", what, t.nsecsElapsed() / 1e6);
        std::fflush(stdout);
    };

    t.start();
    SortForReplay(answers);
    figure("replay order of 1 000 000 answers");
    t.start();
    MemoryReplay replay{Fsrs()};
    replay.applyAll(answers);
    figure("replay into 50 000 question states");
    t.start();
    // The log loss is discarded: only the time of one trial is wanted.
    ReplayLogLoss(DefaultWeights(), answers, options);
    figure("one trial of the fit (log loss of a replay)");
    // A fit is one such trial per step of its coordinate search (about a hundred):
    // a minute or more at this size, on the worker thread.
    const QDate today = Start.addDays(366);
    const QDate exam = today.addDays(30);
    t.start();
    const QList<qint64> plan = PlanDay(replay.model(), replay.states(), bank, today, exam, 200);
    figure("plan of the day (200 questions)");
    t.start();
    ForecastExamDay(replay.model(), replay.states(), bank, exam);
    figure("exam-day forecast");
    t.start();
    ForecastAfterPlan(replay.model(), replay.states(), bank, plan, today, exam);
    figure("forecast after today's plan");
    return 0;
}

// The day plan and the readiness on files: a generated bank of 50 000 questions
// and a learner file of `events` answers over a year, by a full replay (as
// before the kept state) and from the kept state.
int fileFigures(int events)
{
    // The bank and learner files live in a temporary directory that is removed when the function
    // returns.
    QTemporaryDir dir;
    const QByteArray key("bench-srs-key-2026-12"); // 21 characters, as every bank key
    const QString bankPath = dir.filePath(QStringLiteral("Bank.db"));
    const QString learnerPath = dir.filePath(QStringLiteral("Learner.db"));
    QElapsedTimer t;
    const auto figure = [&t](const QString &what) {
        std::printf("%-60s %10.1f ms\n", qPrintable(what), t.nsecsElapsed() / 1e6);
        std::fflush(stdout);
    };
    std::printf("Generating a bank of 50 000 questions and a learner file of %d answers...\n", events);
    std::fflush(stdout);
    VellumBank::GeneratorOptions options;
    options.history = 0;
    VellumBank::generateBank(bankPath, key, options);
    ::Learner::Create(learnerPath, key);
    QList<BankQuestion> bank;
    {
        TSQLiteDatabase db(bankPath, key, TSQLiteDatabase::OpenMode::ExistingOnly);
        // Reads the question list in its own scope so that this connection is closed before the
        // files are opened again.
        bank = StudyBank(db);
    }
    const QDate today = QDate::currentDate();
    const QDate exam = today.addDays(60);
    {
        // Pages of 40 questions through the chapters, again and again, 70 % right.
        std::mt19937_64 random(3);
        std::uniform_real_distribution<double> unit;
        // The learner file is attached to an empty in-memory database and all markings go into it
        // within one transaction.
        TSQLiteDatabase db(QStringLiteral(":memory:"), QByteArray());
        Bank::AttachEncrypted(db, learnerPath, key, QStringLiteral("learner"));
        db.beginTransaction();
        const int pages = events / 40;
        // At least one page a day. With 1 000 000 events: 25 000 pages at 68 a day, days clamped
        // at 364, so the overflow piles onto the last day, whose pages are one minute apart from
        // 19:00; page 24 999 is 247 minutes in, at 23:07.
        const int perDay = std::max(1, pages / 365);
        qsizetype next = 0;
        for (int page = 0; page < pages; ++page) {
            ::Learner::MarkingRecord m;
            m.uid = QStringLiteral("bench-%1").arg(page);
            const int day = std::min(364, page / perDay);
            // Day 0 is 365 days before today, so the whole history lies before today.
            m.markedAt = QDateTime(today.addDays(-365 + day), QTime(19, 0)).addSecs(60LL * (page - day * perDay));
            m.module = QStringLiteral("SpecialPractice");
            m.item = QStringLiteral("bench");
            // Each page takes the next 40 bank questions, wrapping to the first after the last,
            // with one draw per answer for right or wrong.
            for (int i = 0; i < 40; ++i, next = (next + 1) % bank.size())
                m.events << ::Learner::AnswerEvent{bank.at(next).id, 1,
                                                 unit(random) < 0.7 ? ::Learner::Outcome::Right : ::Learner::Outcome::Wrong,
                                                 QStringLiteral("A")};
            ::Learner::RecordMarking(db, m);
        }
        db.commit();
    }
    // Each call opens the bank and attaches the learner file, paying the key derivations the first
    // figure names.
    const auto connection = [&] {
        auto db = std::make_unique<TSQLiteDatabase>(bankPath, key, TSQLiteDatabase::OpenMode::ExistingOnly);
        Bank::AttachEncrypted(*db, learnerPath, key, QStringLiteral("learner"));
        return db;
    };
    t.start();
    auto db = connection();
    figure(QStringLiteral("opening the bank and the learner file (two key derivations)"));
    {
        // Before: every plan and every readiness replayed every answer (fit aside).
        t.start();
        // The path without the kept state: every answer read and replayed, then plan and both
        // forecasts.
        const LearnerMemory memory = ReplayLearner(AnswersOnRecord(*db), bank, false);
        const QList<qint64> plan = PlanDay(memory.model, memory.states, bank, today, exam, 200);
        ForecastExamDay(memory.model, memory.states, bank, exam);
        ForecastAfterPlan(memory.model, memory.states, bank, plan, today, exam);
        figure(QStringLiteral("plan and forecast by a full replay (%1 answers)").arg(memory.answers));
    }
    t.start();
    // The first call builds the kept state and writes it back; its result is discarded so the next
    // call times only reading it.
    KeptLearnerMemory(*db, bank, false);
    figure(QStringLiteral("kept state made (one replay, written back)"));
    {
        t.start();
        const LearnerMemory memory = KeptLearnerMemory(*db, bank, false);
        const QList<qint64> plan = PlanDay(memory.model, memory.states, bank, today, exam, 200);
        ForecastExamDay(memory.model, memory.states, bank, exam);
        ForecastAfterPlan(memory.model, memory.states, bank, plan, today, exam);
        figure(QStringLiteral("plan and forecast from the kept state (%1 questions)").arg(memory.states.size()));
    }
    // The connection is closed before DayPlanService::Make and ComputeReadiness, which open the
    // files themselves.
    db.reset();
    t.start();
    DayPlanService::Make(bankPath, learnerPath, key, today, exam, 200);
    figure(QStringLiteral("DayPlanService::Make, first of the day (files opened, plan written)"));
    t.start();
    // The first Make writes the day's plan; this second call finds it and is timed separately, and
    // its questions feed the marking below.
    const DayPlan plan = DayPlanService::Make(bankPath, learnerPath, key, today, exam, 200);
    figure(QStringLiteral("DayPlanService::Make again (files opened, bank read, forecast)"));
    t.start();
    ::Learner::Stats::ComputeReadiness(bankPath, learnerPath, key, today, exam);
    figure(QStringLiteral("statistics readiness from the kept state (files opened)"));
    {
        db = connection();
        t.start();
        const QList<Bank::PlanType> types = Bank::ReadDayPlanTypes(*db, today.toString(Qt::ISODate));
        figure(QStringLiteral("今日复习 counts (%1 types)").arg(types.size()));
        ::Learner::MarkingRecord m = ::Learner::NewMarking(QStringLiteral("SpecialPractice"), QStringLiteral("bench"), {});
        m.markedAt = QDateTime(today, QTime(23, 0));
        // The first 30 planned questions, or fewer if the plan is shorter, all marked right at
        // 23:00 today.
        for (qint64 id : plan.questions.mid(0, 30))
            m.events << ::Learner::AnswerEvent{id, 1, ::Learner::Outcome::Right, QStringLiteral("A")};
        t.start();
        db->beginTransaction();
        ::Learner::RecordMarking(*db, m);
        db->commit();
        figure(QStringLiteral("a marking of 30 plan questions (events and kept state)"));
        t.start();
        Bank::ReadDayPlanTypes(*db, today.toString(Qt::ISODate));
        figure(QStringLiteral("今日复习 counts after it"));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    int seeds = 5;
    int threads = 2;
    QString json, png;
    const QStringList args = app.arguments().mid(1);
    // Arguments are read in flag–value pairs, and the loop stops when no value follows, so a flag
    // at the very end is ignored; --scale needs a value, though its value is not read.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--seeds"))
            seeds = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--threads"))
            threads = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--json"))
            json = args[i + 1];
        else if (args[i] == QLatin1String("--png"))
            png = args[i + 1];
        else if (args[i] == QLatin1String("--scale"))
            return scaleFigures();
        else if (args[i] == QLatin1String("--files"))
            return fileFigures(std::max(1000, args[i + 1].toInt()));
    }

    std::vector<CellResult> cells;
    // 2 banks × 2 budgets × 2 lengths × 8 learners = 64 cells, learner innermost as plot expects.
    for (int bank : {500, 5000})
        for (int perDay : {30, 60})
            for (int days : {30, 90})
                for (int learner = 0; learner < 8; ++learner)
                    cells.push_back({{bank, perDay, days, learner}, {}, {}, {}});

    struct Job
    {
        size_t cell;
        Strategy strategy;
        int seed;
    };
    std::vector<Job> jobs;
    // One job per cell, strategy and seed: 64 × 4 × 5 = 1280 at the default of five seeds.
    for (size_t c = 0; c < cells.size(); ++c)
        for (int s = 0; s < StrategyCount; ++s)
            for (int seed = 1; seed <= seeds; ++seed)
                jobs.push_back({c, static_cast<Strategy>(s), seed});
    // The long runs first, so that the threads finish together.
    std::stable_sort(jobs.begin(), jobs.end(), [&](const Job &a, const Job &b) {
        // The key is the bank size for planner jobs and 0 for the rest; the sort is stable, so
        // planner jobs on 5000-question banks come first, then those on 500, then the others in
        // built order.
        return (a.strategy == Planner) * cells[a.cell].cell.bank > (b.strategy == Planner) * cells[b.cell].cell.bank;
    });

    QElapsedTimer timer;
    timer.start();
    std::atomic<size_t> nextJob{0};
    std::mutex lock;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            // The atomic counter hands out each job index once across the threads; cells is not
            // resized while they run, so the reference taken under the lock stays valid.
            for (size_t j; (j = nextJob++) < jobs.size();) {
                const Job &job = jobs[j];
                RunResult r = run(cells[job.cell].cell, job.strategy, job.seed);
                std::lock_guard guard(lock);
                CellResult &cell = cells[job.cell];
                // Results land under the mutex in finishing order, so the order of scores within a
                // cell depends on thread timing.
                cell.scores[job.strategy].push_back(r.score);
                if (job.strategy == Planner) {
                    // In percentage points: a forecast of 0.812 against a truth of 0.800 gives
                    // +1.2.
                    cell.forecastErrors.push_back(100.0 * (r.forecast - r.score));
                    cell.calibration.merge(r.calibration);
                }
            }
        });
    for (std::thread &w : workers)
        w.join();

    std::printf("Exam-day score (expected share right, %%), mean ± spread over %d seeds; %.1f s on %d threads\n", seeds,
                timer.elapsed() / 1000.0, threads);
    std::printf("%-78s %13s %13s %13s %13s  %s\n", "cell", "planner", "scheduler", "wrong review", "chapters", "planner best of 4?");
    QJsonArray cellArray;
    Calibration all;
    std::vector<double> allErrors;
    int planned = 0, beatsSimple = 0;
    for (const CellResult &c : cells) {
        QString line = QStringLiteral("%1").arg(cellName(c.cell), -78);
        QJsonObject o{{QStringLiteral("bank"), c.cell.bank},
                      {QStringLiteral("perDay"), c.cell.perDay},
                      {QStringLiteral("days"), c.cell.days},
                      {QStringLiteral("learner"), QLatin1String(Learners[c.cell.learner].name)}};
        QJsonObject strategies;
        double best = -1;
        int bestStrategy = 0;
        for (int s = 0; s < StrategyCount; ++s) {
            const double m = 100 * mean(c.scores[s]);
            const double sd = 100 * spread(c.scores[s]);
            line += QStringLiteral(" %1 ± %2").arg(m, 6, 'f', 1).arg(sd, 4, 'f', 1);
            strategies.insert(QLatin1String(StrategyNames[s]), QJsonObject{{QStringLiteral("mean"), m}, {QStringLiteral("spread"), sd}});
            // Strict comparison: on a tie the lower index wins, so the planner counts as best
            // against an equal score.
            if (m > best) {
                best = m;
                bestStrategy = s;
            }
        }
        // Beating the simple ways means beating both wrong-answer review and chapter order; the
        // scheduler does not count here.
        const bool beats = mean(c.scores[Planner]) > mean(c.scores[WrongReview]) && mean(c.scores[Planner]) > mean(c.scores[ChapterOrder]);
        ++planned;
        beatsSimple += beats ? 1 : 0;
        line += QStringLiteral("  %1%2").arg(bestStrategy == Planner ? QStringLiteral("yes") : QStringLiteral("no"),
                                           beats ? QString() : QStringLiteral(" (loses to a simple way)"));
        std::printf("%s\n", qPrintable(line));
        o.insert(QStringLiteral("scores"), strategies);
        o.insert(QStringLiteral("forecastError"), QJsonObject{{QStringLiteral("mean"), mean(c.forecastErrors)},
                                                              {QStringLiteral("spread"), spread(c.forecastErrors)}});
        cellArray.append(o);
        all.merge(c.calibration);
        allErrors.insert(allErrors.end(), c.forecastErrors.begin(), c.forecastErrors.end());
    }
    std::printf("\nThe planner beats chapter order and the wrong-answer review in %d of %d cells.\n", beatsSimple, planned);

    std::printf("\nCalibration on the planner's simulated answers (%zu reviews)\n", all.points[0].size());
    std::printf("%-40s %10s %12s\n", "prediction of P(right)", "log loss", "bin RMSE");
    QJsonArray calibration;
    for (int k = 0; k < 4; ++k) {
        std::printf("%-40s %10.4f %12.4f\n", PredictorNames[k], logLoss(all.points[k]), binRmse(all.points[k]));
        calibration.append(QJsonObject{{QStringLiteral("predictor"), QLatin1String(PredictorNames[k])},
                                       {QStringLiteral("logLoss"), logLoss(all.points[k])},
                                       {QStringLiteral("binRmse"), binRmse(all.points[k])}});
    }
    // The largest absolute error, whichever its sign, starting from 0.
    double worst = 0.0;
    for (double e : allErrors)
        worst = std::max(worst, std::abs(e));
    std::printf("\nExam-day forecast (fitted model, end of the last study day) minus the truth: mean %+.2f, spread %.2f, "
                "largest %.2f points\n",
                mean(allErrors), spread(allErrors), worst);

    if (!json.isEmpty()) {
        QFile file(json);
        // A JSON file that cannot be written ends the run with 1 before the PNG is tried.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "bench_srs: cannot write %s\n", qPrintable(json));
            return 1;
        }
        const QJsonObject root{{QStringLiteral("seeds"), seeds},
                               {QStringLiteral("cells"), cellArray},
                               {QStringLiteral("planner beats chapter order and wrong-answer review"),
                                QStringLiteral("%1 of %2").arg(beatsSimple).arg(planned)},
                               {QStringLiteral("calibration"), calibration},
                               {QStringLiteral("forecastError"),
                                QJsonObject{{QStringLiteral("mean"), mean(allErrors)},
                                            {QStringLiteral("spread"), spread(allErrors)},
                                            {QStringLiteral("largest"), worst}}}};
        file.write(QJsonDocument(root).toJson());
    }
    if (!png.isEmpty() && !plot(cells).save(png)) {
        std::fprintf(stderr, "bench_srs: cannot write %s\n", qPrintable(png));
        return 1;
    }
    return 0;
}
