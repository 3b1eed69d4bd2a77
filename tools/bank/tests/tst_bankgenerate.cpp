// Generated banks: the same seed gives the same rows, the sizes asked for, and a
// bank that every module of the program opens through the program's own reads.
#include "BankGenerator.h"
#include "BankTestSupport.h"
#include "TestSupport.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/ExamReads.h"
#include "core/bank/InfoReads.h"
#include "core/bank/LectureReads.h"
#include "core/bank/PlanReads.h"
#include "core/bank/QuestionReads.h"
#include "core/bank/WordReads.h"

#include <QDir>
#include <QProcess>
#include <QSet>

#include <algorithm>
#include <numeric>

using namespace VellumBank;

namespace {

GeneratorOptions smallBank(std::uint64_t seed)
{
    GeneratorOptions options;
    options.seed = seed;
    options.questions = 500;
    options.words = 200;
    options.history = 1000;
    return options;
}

// Every exported file of a bank, by name.
QMap<QString, QByteArray> exported(const QString &bank, const QString &dir, const QByteArray &key = TestKey)
{
    exportBank(bank, key, dir);
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(dir).entryList(QDir::Files)) {
        QFile file(QDir(dir).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

// Rows of the side bar of a category, as the frames read them.
QList<QPair<qint64, QString>> childRows(TdmMain &dm, qint64 pid)
{
    QList<QPair<qint64, QString>> rows;
    const auto t = dm.OpenSQL(QStringLiteral("select * from CategoryInfo where pid=%1 order by CategoryID asc").arg(pid));
    for (; t && !t->eof(); t->next())
        rows << qMakePair(GetFieldInt(*t, QStringLiteral("CategoryID")), GetFieldStr(*t, QStringLiteral("DisplayText")));
    return rows;
}

// Questions of a set are whole: a choice question's options and answer letters
// agree, a text question has its expected text.
QString faultOf(const Bank::QuestionSet &set)
{
    if (set.questions.isEmpty())
        return QStringLiteral("set %1 has no question").arg(set.sub);
    for (const Bank::Question &q : set.questions) {
        if (q.text.isEmpty() || q.answer.isEmpty() || q.prompt.isEmpty())
            return QStringLiteral("question %1 lacks a text").arg(q.id);
        if (!Bank::IsChoiceType(set.type))
            continue;
        const QString letters = QStringLiteral("ABCDE").left(q.options.size());
        if (q.options.size() < 2 || q.options.contains(QString()))
            return QStringLiteral("question %1 has %2 options").arg(q.id).arg(q.options.size());
        for (const QChar c : q.answer) {
            if (!letters.contains(c))
                return QStringLiteral("question %1: answer %2 is not an option").arg(q.id, q.answer);
        }
        if ((set.type == QLatin1String("2")) != (q.answer.size() >= 2))
            return QStringLiteral("question %1: answer %2 does not fit type %3").arg(q.id, q.answer, set.type);
    }
    return QString();
}

} // namespace

class TestBankGenerate : public QObject
{
    Q_OBJECT

private slots:
    void sameSeedGivesSameRowsAndAnotherSeedOthers();
    void everyModuleOpensWithTheProgramsReads();
    void commandRefusesTooSmallBanksAndLeavesNoFile_data();
    void commandRefusesTooSmallBanksAndLeavesNoFile();

private:
    QTemporaryDir m_dir;
};

void TestBankGenerate::sameSeedGivesSameRowsAndAnotherSeedOthers()
{
    QVERIFY(m_dir.isValid());
    const QString first = m_dir.filePath(QStringLiteral("first.db"));
    const QString second = m_dir.filePath(QStringLiteral("second.db"));
    const QString other = m_dir.filePath(QStringLiteral("other.db"));
    generateBank(first, TestKey, smallBank(7));
    generateBank(second, TestKey, smallBank(7));
    generateBank(other, TestKey, smallBank(8));

    const auto a = exported(first, m_dir.filePath(QStringLiteral("first")));
    const auto b = exported(second, m_dir.filePath(QStringLiteral("second")));
    const auto c = exported(other, m_dir.filePath(QStringLiteral("other")));
    QCOMPARE(a.keys(), (QStringList{QStringLiteral("CategoryDetail.txt"), QStringLiteral("CategoryInfo.txt"),
                                    QStringLiteral("CategoryType.txt"), QStringLiteral("ClassHead.txt"),
                                    QStringLiteral("MedicalInfo.txt"), QStringLiteral("MedicalOPHistory.txt"),
                                    QStringLiteral("ParamConfig.txt"), QStringLiteral("Words.txt"),
                                    QStringLiteral("studyplan.txt"), QStringLiteral("testinfo.txt")}));
    for (auto it = a.begin(); it != a.end(); ++it)
        QVERIFY2(it.value() == b.value(it.key()), qPrintable(it.key()));
    QVERIFY(a.value(QStringLiteral("MedicalInfo.txt")) != c.value(QStringLiteral("MedicalInfo.txt")));
    QVERIFY(a.value(QStringLiteral("Words.txt")) != c.value(QStringLiteral("Words.txt")));

    // The sizes asked for, and an exported bank builds back into the same rows.
    auto db = openBank(first, TestKey);
    QCOMPARE(countOf(*db, QStringLiteral("select count(*) from MedicalInfo")), 500);
    QCOMPARE(countOf(*db, QStringLiteral("select count(*) from Words")), 200);
    QCOMPARE(countOf(*db, QStringLiteral("select count(*) from MedicalOPHistory")), 1000);
    const QString rebuilt = m_dir.filePath(QStringLiteral("rebuilt.db"));
    buildBank(m_dir.filePath(QStringLiteral("first")), rebuilt, TestKey);
    QCOMPARE(exported(rebuilt, m_dir.filePath(QStringLiteral("rebuilt"))), a);
}

void TestBankGenerate::everyModuleOpensWithTheProgramsReads()
{
    TestSupport::ProgramFolder folder;
    const QString bank = folder.path(BankFiles::Bank);
    generateBank(bank, TestSupport::Key, smallBank(11));
    const auto before = exported(bank, m_dir.filePath(QStringLiteral("before")), TestSupport::Key);

    RecordingPrompter prompter;
    {
        TdmMain dm;
        QVERIFY(!dm.NeedTerminate);
        QCOMPARE(GlobaParam.AppTitle, QStringLiteral("医学英语考试学习系统"));
        QVERIFY(!GlobaParam.ItemImagePath.isEmpty());

        QMap<QString, qint64> module;
        for (const auto &row : childRows(dm, 0)) {
            const auto t = dm.OpenSQL(QStringLiteral("select OrderIndex from CategoryInfo where CategoryID=%1").arg(row.first));
            module.insert(GetFieldStr(*t, QStringLiteral("OrderIndex")), row.first);
        }
        QCOMPARE(module.keys(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                             QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                             QStringLiteral("9")}));
        qint64 reachable = 0;
        QSet<QString> answerTypes;
        bool cloze = false;
        bool reading = false;

        // 学习计划: a group to list the entries in, every entry with its details, a date.
        QVERIFY(!childRows(dm, module.value(QStringLiteral("1"))).isEmpty());
        const auto entries = Bank::PlanEntries(dm);
        QVERIFY(entries && entries->size() >= 10);
        for (const Bank::PlanEntry &entry : *entries) {
            const auto details = Bank::PlanDetailsOf(dm, entry.id);
            QVERIFY(details && !details->purpose.isEmpty() && !details->hard.isEmpty() && !details->content.isEmpty()
                    && !details->focus.isEmpty() && !details->suggest.isEmpty());
        }
        QVERIFY(!Bank::ExamDateText(dm).value_or(QString()).isEmpty());

        // 课程讲解: every lesson has its texts and exercises, one set per block key.
        int lessons = 0;
        for (const auto &group : childRows(dm, module.value(QStringLiteral("2")))) {
            for (const auto &lesson : childRows(dm, group.first)) {
                ++lessons;
                const auto texts = Bank::LessonTextsOf(dm, lesson.first);
                QVERIFY(texts && texts->size() == 1);
                QVERIFY(!texts->first().essay.isEmpty() && !texts->first().words.isEmpty() && !texts->first().notes.isEmpty()
                        && !texts->first().trans.isEmpty());
                const auto sets = Bank::LessonExercises(dm, lesson.first);
                QVERIFY(sets && sets->size() >= 2);
                QSet<QString> keys;
                for (const Bank::QuestionSet &set : *sets) {
                    QVERIFY2(faultOf(set).isEmpty(), qPrintable(faultOf(set)));
                    keys.insert(set.key);
                    answerTypes.insert(set.type);
                    reachable += set.questions.size();
                }
                QCOMPARE(keys.size(), sets->size());
            }
        }
        QVERIFY(lessons >= 2);

        // 章节练习: chapters in several sizes, a passage only on the last set, and the
        // review group last.
        const auto practiceGroups = childRows(dm, module.value(QStringLiteral("3")));
        QVERIFY(practiceGroups.size() >= 2);
        QCOMPARE(practiceGroups.last().second, QStringLiteral("答错复习"));
        QVERIFY(childRows(dm, practiceGroups.last().first).isEmpty());
        QList<int> chapterSizes;
        for (const auto &group : practiceGroups.mid(0, practiceGroups.size() - 1)) {
            for (const auto &chapter : childRows(dm, group.first)) {
                const auto sets = Bank::ChapterSets(dm, chapter.first);
                QVERIFY(sets && !sets->isEmpty());
                int size = 0;
                QSet<QString> keys;
                for (qsizetype i = 0; i < sets->size(); ++i) {
                    const Bank::QuestionSet &set = sets->at(i);
                    QVERIFY2(faultOf(set).isEmpty(), qPrintable(faultOf(set)));
                    QVERIFY2(set.essay.isEmpty() || i == sets->size() - 1, qPrintable(chapter.second));
                    cloze |= set.key == QLatin1String("3") && set.essay.contains(QLatin1String("__(1)__"));
                    reading |= set.key == QLatin1String("4") && !set.essay.isEmpty();
                    keys.insert(set.key);
                    answerTypes.insert(set.type);
                    size += set.questions.size();
                }
                QCOMPARE(keys.size(), sets->size());
                chapterSizes << size;
            }
        }
        reachable += std::accumulate(chapterSizes.begin(), chapterSizes.end(), 0);
        QVERIFY(chapterSizes.size() >= 5);
        QVERIFY(*std::max_element(chapterSizes.begin(), chapterSizes.end()) - *std::min_element(chapterSizes.begin(), chapterSizes.end()) >= 20);

        // 答错复习: the history leaves wrong answers of several types to review.
        const auto reviewTypes = Bank::ReviewTypes(dm);
        QVERIFY(reviewTypes && reviewTypes->size() >= 3);
        for (const Bank::ReviewType &type : *reviewTypes) {
            const auto sets = Bank::ReviewSets(dm, type.id);
            QVERIFY(sets && !sets->isEmpty());
            for (const Bank::QuestionSet &set : *sets)
                QVERIFY2(faultOf(set).isEmpty(), qPrintable(faultOf(set)));
        }

        // 模拟考试: papers of 100 questions in five sections in section order, one
        // section of several passages.
        for (const auto &group : childRows(dm, module.value(QStringLiteral("4")))) {
            for (const auto &paper : childRows(dm, group.first)) {
                const auto sections = Bank::ExamPaper(dm, paper.first);
                QVERIFY(sections);
                QCOMPARE(sections->size(), 5);
                int questions = 0;
                bool severalPassages = false;
                int previousKey = 0;
                for (const Bank::ExamSection &section : *sections) {
                    QVERIFY(section.key.toInt() > previousKey); // the demo's types are numbered in section order
                    previousKey = section.key.toInt();
                    int passages = 0;
                    for (const Bank::QuestionSet &set : section.sets) {
                        QVERIFY2(faultOf(set).isEmpty(), qPrintable(faultOf(set)));
                        passages += set.essay.isEmpty() ? 0 : 1;
                        answerTypes.insert(set.type);
                        questions += set.questions.size();
                    }
                    severalPassages |= passages >= 2;
                }
                QCOMPARE(questions, 100);
                QVERIFY(severalPassages);
                reachable += questions;
            }
        }
        QCOMPARE(reachable, 500);
        QCOMPARE(answerTypes, (QSet<QString>{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QVERIFY(cloze && reading);

        // 词汇练习: every group has words of every letter, with dense ids and a full page.
        const auto groups = Bank::VocabularyGroups(dm, module.value(QStringLiteral("5")));
        QVERIFY(groups && groups->size() >= 2);
        const auto range = Bank::WordTableRange(dm);
        QVERIFY(range && range->min == 1 && range->max == 200);
        for (const Bank::VocabularyGroup &group : *groups) {
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                const QString l(QLatin1Char{letter});
                const auto count = Bank::LetterWordCount(dm, group.id, l);
                QVERIFY2(count && count->total >= 1, qPrintable(group.caption + l));
                QCOMPARE(count->ids.max - count->ids.min + 1, count->total);
                const auto page = Bank::LetterWordPage(dm, group.id, l, 0, 24);
                QVERIFY(page && page->size() == std::min<qint64>(24, count->total));
                for (const Bank::Word &w : *page)
                    QVERIFY2(w.word.startsWith(l, Qt::CaseInsensitive) && !w.explain.isEmpty() && !w.exampleEn.isEmpty()
                                 && !w.exampleCn.isEmpty(),
                             qPrintable(w.word));
            }
        }
        const auto meanings = Bank::WordMeanings(dm, {1, 2, 199, 200});
        QVERIFY(meanings);
        for (const QString &m : *meanings)
            QVERIFY(m.startsWith(QLatin1String("n. ")));

        // 考试指南, 联系我们: every group leads to its page.
        for (const QString &key : {QStringLiteral("6"), QStringLiteral("7")}) {
            const auto infoGroups = childRows(dm, module.value(key));
            QVERIFY(!infoGroups.isEmpty());
            for (const auto &group : infoGroups) {
                const QString infoId = Bank::InfoIdFor(dm, QString::number(group.first));
                QVERIFY2(!infoId.isEmpty(), qPrintable(group.second));
                QVERIFY(Bank::InfoPage(dm, infoId).value_or(QString()).startsWith(QLatin1String("<!DOCTYPE html>")));
            }
        }
    }
    QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));

    // The start and the reads changed no row.
    QCOMPARE(exported(bank, m_dir.filePath(QStringLiteral("after")), TestSupport::Key), before);
}

void TestBankGenerate::commandRefusesTooSmallBanksAndLeavesNoFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("too few questions") << QStringList{QStringLiteral("--questions"), QStringLiteral("10")}
                                       << QStringLiteral("--questions takes a whole number of at least 300");
    QTest::newRow("too few words") << QStringList{QStringLiteral("--words"), QStringLiteral("20")}
                                   << QStringLiteral("--words takes a whole number of at least 52");
    QTest::newRow("not a number") << QStringList{QStringLiteral("--seed"), QStringLiteral("x1")}
                                  << QStringLiteral("--seed takes a whole number");
    QTest::newRow("negative history") << QStringList{QStringLiteral("--history"), QStringLiteral("-5")}
                                      << QStringLiteral("--history takes a whole number of at least 0");
}

void TestBankGenerate::commandRefusesTooSmallBanksAndLeavesNoFile()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("bank.db"));
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELLUM_DATABASE_KEY"), QString::fromLatin1(TestKey));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(VELLUM_BANK_EXE), QStringList{QStringLiteral("generate")} + options + QStringList{out});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 1);
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_MAIN(TestBankGenerate)
#include "tst_bankgenerate.moc"
