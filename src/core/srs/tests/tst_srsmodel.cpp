#include "LearnerFixture.h"
#include "TestSupport.h"
#include "core/learner/LearnerFile.h"
#include "core/srs/AnswersOnRecord.h"
#include "core/bank/learner/MemoryStatements.h"
#include "core/srs/KeptMemory.h"
#include "core/srs/DayPlanService.h"
#include "core/srs/ExamForecast.h"
#include "core/srs/Prediction.h"
#include "core/srs/LearnerMemory.h"
#include "core/srs/StudyBank.h"
#include "core/srs/StudyPlanner.h"
#include "core/srs/WeightFit.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace Srs;

namespace {

const QDate Day0(2026, 3, 1);

Answer answer(qint64 id, int day, bool right, int minute = 0)
{
    const QDate d = Day0.addDays(day);
    return {id, d, QDateTime(d, QTime(10, minute), Qt::UTC).toMSecsSinceEpoch(), right};
}

// Answers of `questions` questions drawn from a learner whose memory follows
// `truth`, each question answered on the given days with `options` choices.
QList<Answer> simulated(const Weights &truth, int questions, const QList<int> &days, int options, quint32 seed)
{
    const Fsrs model(truth);
    QRandomGenerator random(seed);
    QList<Answer> answers;
    for (int q = 1; q <= questions; ++q) {
        QuestionState state;
        for (int i = 0; i < days.size(); ++i) {
            const double p = i == 0 ? GuessChance(options) : RightChance(RecallOn(model, state, Day0.addDays(days[i])), options);
            const Answer a = answer(q, days[i], random.generateDouble() < p);
            MemoryReplay one(model);
            if (i == 0) {
                state.memory = model.first(a.right ? Grade::Good : Grade::Again);
            } else {
                state.memory = model.next(state.memory, state.lastDay.daysTo(a.studyDay), a.right ? Grade::Good : Grade::Again);
            }
            state.lastDay = a.studyDay;
            state.answers++;
            answers << a;
        }
    }
    SortForReplay(answers);
    return answers;
}

// A bank whose chapter module holds questions 3, 4, 1, 2 in chapter order:
// module 3 with chapters 10 (second) and 2 (first); module 4 is another module.
void writeSmallBank(const QString &bankPath)
{
    TSQLiteDatabase db(bankPath, TestSupport::Key);
    for (const char *sql : {
             "create table CategoryInfo (CategoryID INTEGER PRIMARY KEY, pid INTEGER, OrderIndex TEXT, DisplayText TEXT, Remark TEXT)",
             "create table CategoryDetail (CategoryID INTEGER, CategoryTypeID INTEGER, SubCategory INTEGER, InstanceDesc TEXT, TypeID TEXT)",
             "create table MedicalInfo (MedicalID INTEGER PRIMARY KEY, SubCategory INTEGER, AnswerCount INTEGER)",
             "insert into CategoryInfo values (3,0,'3','章节练习',''),(4,0,'4','模拟考试',''),"
             "(31,3,'2','第二篇',''),(32,3,'1','第一篇',''),(311,31,'1','甲',''),(321,32,'1','乙',''),(41,4,'1','卷',''),"
             "(411,41,'1','卷一','')",
             "insert into CategoryDetail values (311,1,500,'','1'),(321,1,600,'','2'),(321,1,700,'','3'),(311,1,700,'','3'),"
             "(411,1,800,'','1')",
             "insert into MedicalInfo values (1,500,4),(2,500,5),(3,600,4),(4,700,0),(5,800,4)"})
        db.execSQL(QString::fromUtf8(sql));
}

// The memory of the learner file at `path` as the kept state gives it, and as a
// replay of its answers on record with the same parameters gives it.
struct KeptAndReplayed
{
    LearnerMemory kept;
    LearnerMemory replayed;
    bool wasKept = false; // the kept state covered every answer before the read
};

KeptAndReplayed keptAndReplayed(const QString &path, bool fit = false)
{
    TSQLiteDatabase db(QStringLiteral(":memory:"), QByteArray());
    db.execSQL(QStringLiteral("ATTACH DATABASE ? AS learner KEY ?"), {path, QString::fromLatin1(TestSupport::Key)});
    KeptAndReplayed out;
    const auto model = Bank::ReadMemoryModel(db);
    out.wasKept = model && model->events == Bank::AnsweredEventCount(db);
    out.kept = KeptLearnerMemory(db, {}, fit);
    MemoryReplay replay(out.kept.model);
    replay.applyAll(AnswersOnRecord(db));
    out.replayed.states = replay.states();
    return out;
}

void compareStates(const StateTable &kept, const StateTable &replayed)
{
    QCOMPARE(kept.size(), replayed.size());
    for (auto it = replayed.cbegin(); it != replayed.cend(); ++it) {
        QVERIFY2(kept.contains(it.key()), qPrintable(QString::number(it.key())));
        const QuestionState &s = kept.value(it.key());
        // Exactly: the kept state is the replay's arithmetic, not an approximation.
        QCOMPARE(s.memory.stability, it->memory.stability);
        QCOMPARE(s.memory.difficulty, it->memory.difficulty);
        QCOMPARE(s.firstDay, it->firstDay);
        QCOMPARE(s.lastDay, it->lastDay);
        QCOMPARE(s.answers, it->answers);
        QCOMPARE(s.lapses, it->lapses);
        QCOMPARE(s.lastRight, it->lastRight);
    }
}

} // namespace

class TestSrsModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LearnerFixture::useChinaTime(); }

    // The published test vectors at desired retention 0.9: a sequence of
    // (days since the last answer, grade) from a new question.
    void publishedVectors_data()
    {
        QTest::addColumn<QList<int>>("elapsed");
        QTest::addColumn<QList<int>>("grades");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty"); // < 0: not listed
        QTest::addColumn<int>("interval");      // < 0: not listed
        QTest::newRow("first Good") << QList<int>{0} << QList<int>{3} << 2.3065 << 2.1181 << 2;
        QTest::newRow("first Again") << QList<int>{0} << QList<int>{1} << 0.212 << 6.4133 << -1;
        QTest::newRow("Good after 2 days") << QList<int>{0, 2} << QList<int>{3, 3} << 10.964 << 2.1112 << 11;
        QTest::newRow("Good after 11 more") << QList<int>{0, 2, 11} << QList<int>{3, 3, 3} << 46.28 << -1.0 << -1;
        QTest::newRow("Again after 11 instead") << QList<int>{0, 2, 11} << QList<int>{3, 3, 1} << 1.538 << 7.392 << -1;
    }

    void publishedVectors()
    {
        QFETCH(QList<int>, elapsed);
        QFETCH(QList<int>, grades);
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        QFETCH(int, interval);
        const Fsrs model;
        Memory m = model.first(static_cast<Grade>(grades[0]));
        for (int i = 1; i < grades.size(); ++i)
            m = model.next(m, elapsed[i], static_cast<Grade>(grades[i]));
        // As precise as the published figures are written.
        const double places = std::pow(10.0, -(QString::number(stability).section(u'.', 1).size()));
        QVERIFY2(std::abs(m.stability - stability) <= places, qPrintable(QString::number(m.stability, 'f', 5)));
        if (difficulty >= 0)
            QVERIFY2(std::abs(m.difficulty - difficulty) <= 1e-3, qPrintable(QString::number(m.difficulty, 'f', 5)));
        if (interval >= 0)
            QCOMPARE(model.scheduledDays(m.stability, 0.9), interval);
        // Recall is 90 % when the elapsed time equals the stability, for any curve shape.
        QVERIFY(std::abs(model.recall(m.stability, m.stability) - 0.9) < 1e-12);
    }

    void guessAwarePrediction_data()
    {
        QTest::addColumn<double>("recall");
        QTest::addColumn<int>("options");
        QTest::addColumn<double>("right");
        QTest::newRow("forgotten, four options: a guess") << 0.0 << 4 << 0.25;
        QTest::newRow("half recalled, four options") << 0.5 << 4 << 0.625;
        QTest::newRow("half recalled, five options") << 0.5 << 5 << 0.6;
        QTest::newRow("recalled") << 1.0 << 4 << 1.0;
        QTest::newRow("typed answer: no guess") << 0.3 << 0 << 0.3;
    }

    void guessAwarePrediction()
    {
        QFETCH(double, recall);
        QFETCH(int, options);
        QFETCH(double, right);
        QVERIFY(std::abs(RightChance(recall, options) - right) < 1e-12);
    }

    // Answers on either side of 04:00 local belong to different study days, and
    // an answer past midnight to the evening before; a second answer on the
    // same study day moves the state by the short-term rule only.
    void studyDaysAndSameDayRule_data()
    {
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("second");
        QTest::addColumn<int>("elapsedDays");
        const QDate d(2026, 3, 10);
        QTest::newRow("03:59 and 04:01: two days") << QDateTime(d, QTime(3, 59)) << QDateTime(d, QTime(4, 1)) << 1;
        QTest::newRow("23:00 and 02:00 next morning: one day") << QDateTime(d, QTime(23, 0))
                                                               << QDateTime(d.addDays(1), QTime(2, 0)) << 0;
        QTest::newRow("09:00 and 20:00: one day") << QDateTime(d, QTime(9, 0)) << QDateTime(d, QTime(20, 0)) << 0;
        QTest::newRow("20:00 and 05:00 next day: two days") << QDateTime(d, QTime(20, 0))
                                                           << QDateTime(d.addDays(1), QTime(5, 0)) << 1;
    }

    void studyDaysAndSameDayRule()
    {
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, second);
        QFETCH(int, elapsedDays);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Learner.db"));
        Learner::Create(path, TestSupport::Key);
        LearnerFixture::record(path, TestSupport::Key,
                               {LearnerFixture::marking(QStringLiteral("m1"), first, {{7, Learner::Outcome::Right}}),
                                LearnerFixture::marking(QStringLiteral("m2"), second, {{7, Learner::Outcome::Right},
                                                                                        {8, Learner::Outcome::Unanswered}})});
        TSQLiteDatabase db(path, TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
        const QList<Answer> answers = AnswersOnRecord(db, QStringLiteral("main"));
        QCOMPARE(answers.size(), 2); // the unanswered one is no answer
        QCOMPARE(answers[0].studyDay.daysTo(answers[1].studyDay), qint64(elapsedDays));

        const Fsrs model;
        MemoryReplay replay(model);
        replay.applyAll(answers);
        const Memory afterFirst = model.first(Grade::Good);
        const Memory expected = model.next(afterFirst, elapsedDays, Grade::Good);
        QCOMPARE(replay.states().value(7).memory.stability, expected.stability);
        QCOMPARE(replay.states().value(7).answers, 2);
        QVERIFY(!replay.states().contains(8));
        if (elapsedDays == 0) // the short-term rule: a Good the same day barely moves stability
            QVERIFY(expected.stability < afterFirst.stability * 1.2);
        else
            QVERIFY(expected.stability > afterFirst.stability * 1.2);
    }

    // The same answers read in any order replay to the same states.
    void replayIsDeterministic()
    {
        QList<Answer> answers = simulated(DefaultWeights(), 60, {0, 1, 1, 4, 12, 30}, 4, 7);
        // Two answers at the same instant (one marking of the same question twice).
        answers << answer(3, 40, true, 5) << answer(3, 40, false, 5);
        QList<Answer> ordered = answers;
        SortForReplay(ordered);
        const Fsrs model;
        MemoryReplay reference(model);
        reference.applyAll(ordered);
        for (quint32 seed : {1u, 2u, 3u}) {
            QList<Answer> shuffled = answers;
            std::shuffle(shuffled.begin(), shuffled.end(), QRandomGenerator(seed));
            SortForReplay(shuffled);
            MemoryReplay replay(model);
            replay.applyAll(shuffled);
            QCOMPARE(replay.states().size(), reference.states().size());
            for (auto it = reference.states().cbegin(); it != reference.states().cend(); ++it) {
                const QuestionState &s = replay.states().value(it.key());
                QCOMPARE(s.memory.stability, it->memory.stability);
                QCOMPARE(s.memory.difficulty, it->memory.difficulty);
                QCOMPARE(s.lastDay, it->lastDay);
                QCOMPARE(s.lapses, it->lapses);
            }
        }
    }

    void fitIsDueAfterEnoughNewReviews_data()
    {
        QTest::addColumn<int>("atLastFit");
        QTest::addColumn<int>("now");
        QTest::addColumn<bool>("due");
        QTest::newRow("too few for a first fit") << 0 << ReviewsBeforeFirstFit - 1 << false;
        QTest::newRow("enough for a first fit") << 0 << ReviewsBeforeFirstFit << true;
        QTest::newRow("little growth since") << 1000 << 1199 << false;
        QTest::newRow("a fifth more since") << 1000 << 1200 << true;
    }

    void fitIsDueAfterEnoughNewReviews()
    {
        QFETCH(int, atLastFit);
        QFETCH(int, now);
        QFETCH(bool, due);
        QCOMPARE(FitIsDue(atLastFit, now), due);
    }

    // A learner who forgets much faster than the defaults: the fit finds it
    // (lower loss, shorter first stability); too few answers leave the defaults.
    void fitLearnsTheLearner()
    {
        Weights truth = DefaultWeights();
        truth[2] = 0.6;  // a first right answer lasts about half a day
        truth[8] = 1.0;  // little growth per review
        const QList<Answer> answers = simulated(truth, 400, {0, 2, 5, 12, 25}, 4, 11);
        OptionTable options;
        const FitOutcome fit = FitWeights(answers, options);
        QVERIFY(fit.fitted);
        QVERIFY(fit.reviews > 1000);
        QVERIFY2(fit.lossAfter < fit.lossBefore - 0.01, qPrintable(QStringLiteral("%1 -> %2").arg(fit.lossBefore).arg(fit.lossAfter)));
        QVERIFY(fit.weights[2] < DefaultWeights()[2]);
        QVERIFY(std::abs(ReplayLogLoss(fit.weights, answers, options) - fit.lossAfter) < 1e-12);

        // The learner's memory keeps its fit until a fifth more reviews came in.
        const LearnerMemory first = ReplayLearner(answers, {}, true);
        QVERIFY(first.fitted);
        QCOMPARE(first.reviewsAtFit, first.reviews);
        QCOMPARE(first.model.weights(), fit.weights);
        const LearnerMemory again = ReplayLearner(answers, {}, true, DefaultWeights(), first.reviewsAtFit);
        QCOMPARE(again.model.weights(), DefaultWeights()); // not due: replayed with what it was given
        QCOMPARE(again.reviewsAtFit, first.reviewsAtFit);

        const FitOutcome few = FitWeights(answers.mid(0, 150), options);
        QVERIFY(!few.fitted);
        QCOMPARE(few.weights, DefaultWeights());
    }

    // The kept state follows the markings one by one and equals a replay of the
    // answers on record after each step: made by the first reader, moved on by
    // markings (a same-day repeat, a wrong answer, a later day, a skipped
    // question, a marking recorded twice), rebuilt after an import brought older
    // answers, and rebuilt with the new parameters when a fit is due.
    // A rebuild asked to stop (the program closes) raises and writes nothing;
    // the next reader rebuilds as if it had never started.
    void stoppedRebuild_writesNothing()
    {
        using O = Learner::Outcome;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Learner.db"));
        Learner::Create(path, TestSupport::Key);
        LearnerFixture::record(path, TestSupport::Key,
                               {LearnerFixture::marking(QStringLiteral("a"), QDateTime(QDate(2026, 3, 10), QTime(10, 0)),
                                                        {{1, O::Right}, {2, O::Wrong}})});
        TSQLiteDatabase db(QStringLiteral(":memory:"), QByteArray());
        db.execSQL(QStringLiteral("ATTACH DATABASE ? AS learner KEY ?"), {path, QString::fromLatin1(TestSupport::Key)});
        const std::atomic_bool stop{true};
        QVERIFY_THROWS_EXCEPTION(VellumError, KeptLearnerMemory(db, {}, true, &stop));
        QVERIFY(!Bank::ReadMemoryModel(db));
        QVERIFY(Bank::ReadMemoryStates(db).isEmpty());
        QCOMPARE(KeptLearnerMemory(db, {}, true).states.size(), 2);
        QVERIFY(Bank::ReadMemoryModel(db));
    }

    void keptStateEqualsTheReplay()
    {
        using LearnerFixture::marking;
        using O = Learner::Outcome;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Learner.db"));
        Learner::Create(path, TestSupport::Key);
        const QDateTime start(QDate(2026, 3, 10), QTime(10, 0));
        LearnerFixture::record(path, TestSupport::Key,
                               {marking(QStringLiteral("a"), start, {{1, O::Right}, {2, O::Wrong}, {3, O::Unanswered}})});
        KeptAndReplayed step = keptAndReplayed(path);
        QVERIFY(!step.wasKept); // nothing kept before the first reader
        compareStates(step.kept.states, step.replayed.states);
        QCOMPARE(step.kept.states.size(), 2);

        const auto later = marking(QStringLiteral("c"), start.addDays(3), {{1, O::Wrong}, {2, O::Right}, {4, O::Right}});
        const QList<QList<Learner::MarkingRecord>> markings{
            {marking(QStringLiteral("b"), start.addSecs(600), {{1, O::Right}, {2, O::Wrong}})},    // the same study day
            {later, later},                                                                         // recorded twice
            {marking(QStringLiteral("d"), start.addDays(3).addSecs(14 * 3600), {{4, O::Wrong}})},  // 00:00 next day: the same study day
            {marking(QStringLiteral("e"), start.addDays(9), {{1, O::Right}, {4, O::Right}, {3, O::Unanswered}})},
        };
        for (const auto &batch : markings) {
            LearnerFixture::record(path, TestSupport::Key, batch);
            step = keptAndReplayed(path);
            QVERIFY(step.wasKept); // moved on by the marking, not rebuilt
            compareStates(step.kept.states, step.replayed.states);
        }
        QCOMPARE(step.kept.states.value(4).answers, 3);
        QCOMPARE(step.kept.states.value(1).lapses, 1);

        // An import of older answers: the state cannot move on in order; rebuilt.
        LearnerFixture::record(path, TestSupport::Key, {marking(QStringLiteral("old"), start.addDays(-2), {{2, O::Right}})});
        step = keptAndReplayed(path);
        QVERIFY(!step.wasKept);
        compareStates(step.kept.states, step.replayed.states);
        QVERIFY(keptAndReplayed(path).wasKept);

        // Enough reviews for a fit: the kept state is rebuilt with the fitted
        // parameters, kept with it, and moves on with them.
        const QList<Answer> simulatedAnswers = simulated(DefaultWeights(), 120, {0, 2, 5}, 4, 5);
        QMap<qint64, QList<QPair<qint64, O>>> byMoment;
        for (const Answer &a : simulatedAnswers)
            byMoment[a.atMs + 20LL * 86400000].append({a.questionId + 100, a.right ? O::Right : O::Wrong});
        QList<Learner::MarkingRecord> batch;
        for (auto it = byMoment.cbegin(); it != byMoment.cend(); ++it)
            batch << marking(QStringLiteral("sim%1").arg(it.key()), QDateTime::fromMSecsSinceEpoch(it.key(), Qt::UTC), it.value());
        LearnerFixture::record(path, TestSupport::Key, batch);
        step = keptAndReplayed(path, true);
        QVERIFY(step.kept.fitted);
        QVERIFY(step.kept.model.weights() != DefaultWeights());
        compareStates(step.kept.states, step.replayed.states);
        LearnerFixture::record(path, TestSupport::Key,
                               {marking(QStringLiteral("f"), start.addDays(40), {{101, O::Right}, {102, O::Wrong}})});
        step = keptAndReplayed(path, true);
        QVERIFY(step.wasKept);
        QVERIFY(step.kept.fitted);
        compareStates(step.kept.states, step.replayed.states);
    }

    // The day's plan is made once and kept for the study day: answers take
    // questions off it without a new plan; another budget (or exam day) makes a
    // new one, without the questions already answered that day.
    void dayPlanKeptForTheDay_madeAgainForAnotherBudget()
    {
        QTemporaryDir dir;
        const QString bankPath = dir.filePath(QStringLiteral("Bank.db"));
        const QString learnerPath = dir.filePath(QStringLiteral("Learner.db"));
        writeSmallBank(bankPath);
        Learner::Create(learnerPath, TestSupport::Key);
        const QDateTime morning(QDate(2026, 3, 10), QTime(9, 0));
        const QDate today = morning.date();
        const QDate exam = today.addDays(30);
        const auto make = [&](int budget) {
            return DayPlanService::Make(bankPath, learnerPath, TestSupport::Key, today, exam, budget);
        };
        DayPlan plan = make(2);
        QVERIFY2(plan.ok, qPrintable(plan.failure));
        QCOMPARE(plan.dailyBudget, 2);
        QCOMPARE(plan.questions, (QList<qint64>{3, 4})); // new ones, in chapter order
        LearnerFixture::record(learnerPath, TestSupport::Key,
                               {LearnerFixture::marking(QStringLiteral("a"), morning.addSecs(3600), {{3, Learner::Outcome::Right}})});
        QCOMPARE(make(2).questions, (QList<qint64>{4}));
        plan = make(3);
        QCOMPARE(plan.dailyBudget, 3);
        QCOMPARE(plan.questions, (QList<qint64>{4, 1, 2}));
        QVERIFY(plan.afterPlan.score > plan.now.score);
        // A budget of 0 is the default for the days left and the bank's size.
        QCOMPARE(make(0).dailyBudget, DefaultDailyBudget(4, 30));
    }

    // Unseen questions count at a guess's chance; what today's plan adds is positive.
    void forecastCountsTheWholeBank()
    {
        const Fsrs model;
        const QList<BankQuestion> bank{{1, 4}, {2, 4}, {3, 0}, {4, 5}};
        const QDate exam = Day0.addDays(30);
        const ExamDayForecast none = ForecastExamDay(model, {}, bank, exam);
        QVERIFY(std::abs(none.score - (0.25 + 0.25 + 0.0 + 0.2) / 4) < 1e-12);
        QCOMPARE(none.seen, 0);

        MemoryReplay replay(model);
        replay.applyAll({answer(1, 0, true), answer(1, 3, true)});
        const ExamDayForecast some = ForecastExamDay(model, replay.states(), bank, exam);
        QCOMPARE(some.seen, 1);
        QCOMPARE(some.seenShare, 0.25);
        const double q1 = RightChance(RecallOn(model, replay.states().value(1), exam), 4);
        QVERIFY(std::abs(some.score - (q1 + 0.25 + 0.0 + 0.2) / 4) < 1e-12);

        const ExamDayForecast planned = ForecastAfterPlan(model, replay.states(), bank, {1, 2}, Day0.addDays(20), exam);
        QVERIFY(planned.score > some.score);
    }

    // The planner's pacing on a small bank: never over budget, the whole bank
    // seen before the final pass, and in the final pass every question answered
    // again without piling them on the last day.
    void plannerPacesASmallBank()
    {
        const int days = 30;
        const int budget = 10;
        QList<BankQuestion> bank;
        for (int i = 1; i <= 60; ++i)
            bank << BankQuestion{i, 4};
        const int finalDays = FinalPassDays(static_cast<int>(bank.size()), budget);
        QCOMPARE(finalDays, 6);
        const Fsrs model;
        const QDate exam = Day0.addDays(days);
        QList<Answer> answers;
        QHash<qint64, int> lastAnswerDay;
        QList<int> planned;
        for (int day = 0; day < days; ++day) {
            MemoryReplay replay(model);
            replay.applyAll(answers);
            const QList<qint64> plan = PlanDay(model, replay.states(), bank, Day0.addDays(day), exam, budget);
            QVERIFY(plan.size() <= budget);
            QCOMPARE(QSet<qint64>(plan.cbegin(), plan.cend()).size(), plan.size());
            planned << static_cast<int>(plan.size());
            if (day == days - finalDays)
                QCOMPARE(replay.states().size(), bank.size()); // all seen before the final pass
            for (qint64 id : plan) {
                answers << answer(id, day, (id + day) % 3 != 0);
                lastAnswerDay[id] = day;
            }
        }
        // New questions came in at a pace, not all in the first days.
        QVERIFY(planned.first() == budget);
        // A question the final pass left out is one already firm on the exam day.
        MemoryReplay end(model);
        end.applyAll(answers);
        for (auto it = lastAnswerDay.cbegin(); it != lastAnswerDay.cend(); ++it) {
            if (it.value() >= days - finalDays)
                continue;
            const double recall = RecallOn(model, end.states().value(it.key()), exam);
            QVERIFY2(recall > 0.85, qPrintable(QStringLiteral("%1: %2").arg(it.key()).arg(recall)));
        }
        // The last pass used the final days' budgets.
        for (int day = days - finalDays; day < days; ++day)
            QCOMPARE(planned[day], budget);
        // Nothing on the exam day itself.
        MemoryReplay replay(model);
        QVERIFY(PlanDay(model, replay.states(), bank, exam, exam, budget).isEmpty());
    }

    // The plan's bank: the chapter module's questions in chapter order, each
    // once, with the guess each type allows; the forecast for statistics reads
    // it with the learner file attached.
    void studyBankAndForecastFromFiles()
    {
        QTemporaryDir dir;
        const QString bankPath = dir.filePath(QStringLiteral("Bank.db"));
        const QString learnerPath = dir.filePath(QStringLiteral("Learner.db"));
        writeSmallBank(bankPath);
        Learner::Create(learnerPath, TestSupport::Key);
        const QDateTime at(QDate(2026, 3, 10), QTime(10, 0));
        LearnerFixture::record(learnerPath, TestSupport::Key,
                               {LearnerFixture::marking(QStringLiteral("a"), at, {{1, Learner::Outcome::Right}}),
                                LearnerFixture::marking(QStringLiteral("b"), at.addDays(3), {{1, Learner::Outcome::Right}})});

        TSQLiteDatabase db(bankPath, TestSupport::Key, TSQLiteDatabase::OpenMode::ExistingOnly);
        const QList<BankQuestion> bank = StudyBank(db);
        QList<qint64> ids;
        QList<int> options;
        for (const BankQuestion &q : bank) {
            ids << q.id;
            options << q.options;
        }
        QCOMPARE(ids, (QList<qint64>{3, 4, 1, 2}));
        QCOMPARE(options, (QList<int>{15, 0, 4, 5})); // multiple choice of 4: one of 15 subsets

        db.execSQL(QStringLiteral("ATTACH DATABASE ? AS learner KEY ?"), {learnerPath, QString::fromLatin1(TestSupport::Key)});
        const QDate exam(2026, 4, 30);
        const ExamDayForecast forecast = ForecastExamDay(db, exam);
        QCOMPARE(forecast.seen, 1);
        QCOMPARE(forecast.bankSize, 4);
        MemoryReplay replay{Fsrs()};
        replay.applyAll({answer(1, 0, true), answer(1, 3, true)});
        // 13 March to 30 April: 48 days.
        const double expected = (1.0 / 15 + 0.0 + RightChance(Fsrs().recall(48, replay.states().value(1).memory.stability), 4) + 0.2) / 4;
        QVERIFY2(std::abs(forecast.score - expected) < 1e-9, qPrintable(QStringLiteral("%1 %2").arg(forecast.score).arg(expected)));
    }

    void defaultBudget_data()
    {
        QTest::addColumn<int>("bankSize");
        QTest::addColumn<int>("daysLeft");
        QTest::addColumn<int>("budget");
        QTest::newRow("small bank, long time: the least") << 100 << 90 << 20;
        QTest::newRow("three passes") << 3000 << 90 << 100;
        QTest::newRow("huge bank, little time: the most") << 50000 << 30 << 200;
        QTest::newRow("exam passed") << 500 << 0 << 200;
    }

    void defaultBudget()
    {
        QFETCH(int, bankSize);
        QFETCH(int, daysLeft);
        QFETCH(int, budget);
        QCOMPARE(DefaultDailyBudget(bankSize, daysLeft), budget);
    }

    void storedMoments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("with milliseconds") << QStringLiteral("2026-12-15T04:00:00.123Z")
                                           << QDateTime(QDate(2026, 12, 15), QTime(4, 0, 0, 123), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("without") << QStringLiteral("1999-01-02T23:59:59Z")
                                 << QDateTime(QDate(1999, 1, 2), QTime(23, 59, 59), Qt::UTC).toMSecsSinceEpoch();
        QTest::newRow("no date") << QStringLiteral("2026-13-15T04:00:00Z") << qint64(-1);
        QTest::newRow("not a moment") << QStringLiteral("yesterday, at noon") << qint64(-1);
    }

    void storedMoments()
    {
        QFETCH(QString, text);
        QFETCH(qint64, ms);
        QCOMPARE(StoredMomentMs(text), ms);
    }
};

QTEST_GUILESS_MAIN(TestSrsModel)
#include "tst_srsmodel.moc"
