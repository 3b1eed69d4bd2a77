#include "BankGenerator.h"

#include "BankTool.h"
#include "MedicalTerms.h"
#include "SeededRandom.h"

#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <QMap>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace VellumBank {

namespace {

// One prepared insert, bound and run once per row.
class PreparedInsert
{
public:
    PreparedInsert(sqlite3 *db, const char *sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            throw VellumError(QStringLiteral("Cannot prepare \"%1\": %2").arg(QString::fromUtf8(sql), QString::fromUtf8(sqlite3_errmsg(db))));
    }
    ~PreparedInsert() { sqlite3_finalize(m_statement); }
    PreparedInsert(const PreparedInsert &) = delete;
    PreparedInsert &operator=(const PreparedInsert &) = delete;

    // Values: whole numbers (qint64, int) or texts; an invalid QVariant is NULL.
    void row(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values.at(i);
            int rc = SQLITE_OK;
            if (!v.isValid()) {
                rc = sqlite3_bind_null(m_statement, i + 1);
            } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                rc = sqlite3_bind_int64(m_statement, i + 1, v.toLongLong());
            } else {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(m_statement, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK)
                fail();
        }
        if (sqlite3_step(m_statement) != SQLITE_DONE)
            fail();
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

private:
    [[noreturn]] void fail()
    {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(m_statement);
        throw VellumError(QStringLiteral("Cannot insert a generated row (%1): %2")
                              .arg(QString::fromUtf8(sqlite3_sql(m_statement)), message));
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

// The category types of the demo bank and the answer type their sets take.
enum Section { WordChoice = 1, TermChoice = 2, Cloze = 3, Reading = 4, Multiple = 5, Spelling = 6, Translation = 7, TrueFalse = 8 };
const QList<int> PlainSections{WordChoice, TermChoice, Multiple, Spelling, Translation, TrueFalse};

QString answerTypeOf(int section)
{
    switch (section) {
    case WordChoice:
    case Reading:
        return QStringLiteral("0");
    case Multiple:
        return QStringLiteral("2");
    case Spelling:
    case Translation:
        return QStringLiteral("3");
    default:
        return QStringLiteral("1");
    }
}

struct GeneratedQuestion
{
    QString text;
    QStringList options;
    QString answer;
    QString prompt;
};

struct GeneratedSet
{
    qint64 sub = 0;
    QList<qint64> questionIds;
};

const QString Letters = QStringLiteral("ABCDE");

QString capitalised(const QString &text)
{
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1);
}

QString chineseNumber(int n)
{
    static const QStringList digits{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                                    QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
                                    QStringLiteral("九"), QStringLiteral("十")};
    return n >= 1 && n <= 10 ? digits.at(n - 1) : QString::number(n);
}

// The pictures that the demo program folder holds for inline markers.
const QStringList InlinePictures{QStringLiteral("heart_diagram.jpg"), QStringLiteral("ecg_strip.jpg"),
                                 QStringLiteral("blood_pressure.jpg")};

class Generator
{
public:
    Generator(TSQLiteDatabase &db, const GeneratorOptions &options)
        : m_options(options), m_random(options.seed), m_db(db),
          m_categoryInfo(db.handle(), "insert into CategoryInfo (CategoryID, pid, OrderIndex, DisplayText, Remark) values (?,?,?,?,?)"),
          m_categoryDetail(db.handle(),
                           "insert into CategoryDetail (CategoryID, CategoryTypeID, SubCategory, InstanceDesc, TypeID) values (?,?,?,?,?)"),
          m_medicalInfo(db.handle(), "insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, "
                                     "A, B, C, D, E, Answer, Prompt) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
          m_history(db.handle(), "insert into MedicalOPHistory values (?,?,?,?,?,?,?)"),
          m_classHead(db.handle(), "insert into ClassHead (CategoryID, Essay, Words, Notes, Trans) values (?,?,?,?,?)"),
          m_words(db.handle(), "insert into Words (WordID, Word, Explain, Similar, ExampleEn, ExampleCn, categoryid) values (?,?,?,?,?,?,?)"),
          m_plan(db.handle(), "insert into studyplan (StudyPlanID, Title, IsEnd, Purpose, Hard, Content, Focus, Suggest) values (?,?,?,?,?,?,?,?)")
    {
    }

    void run()
    {
        insertFixedRows();
        const int papers = std::max(1, m_options.questions / 500);
        const int lessons = std::max(2, m_options.questions / 400);
        int left = m_options.questions - papers * 100;
        left -= addLectures(lessons, left);
        addExams(papers);
        addChapters(left);
        addVocabulary();
        addStudyPlan();
        addHistory();
    }

private:
    // ---- fixed rows of the demo bank --------------------------------------------

    void insertFixedRows()
    {
        const QList<SourceTable> demo = readSourceDir(demoSourceDir());
        QList<SourceTable> fixed;
        for (const SourceTable &table : demo) {
            if (table.name == QLatin1String("CategoryType") || table.name == QLatin1String("ParamConfig")
                || table.name == QLatin1String("testinfo")) {
                fixed << table;
            } else if (table.name == QLatin1String("CategoryInfo")) {
                fixed << fixedCategories(table);
            }
        }
        insertSourceRows(m_db, fixed);
    }

    // The modules, and the groups of the modules whose content is not generated
    // (study plan, exam guide, contact); the other modules' demo groups lend their
    // captions and pictures to the first generated groups.
    SourceTable fixedCategories(const SourceTable &demo)
    {
        SourceTable table = demo;
        table.records.clear();
        QMap<qint64, QString> moduleKey;
        for (const SourceRecord &r : demo.records) {
            if (r.value(QStringLiteral("pid")) == QLatin1String("0"))
                moduleKey.insert(r.value(QStringLiteral("CategoryID")).toLongLong(), r.value(QStringLiteral("OrderIndex")));
        }
        for (const SourceRecord &r : demo.records) {
            const qint64 pid = r.value(QStringLiteral("pid")).toLongLong();
            if (pid == 0) {
                table.records << r;
                m_moduleId.insert(r.value(QStringLiteral("OrderIndex")), r.value(QStringLiteral("CategoryID")).toLongLong());
                continue;
            }
            const QString key = moduleKey.value(pid);
            if (key == QLatin1String("1") || key == QLatin1String("6") || key == QLatin1String("7"))
                table.records << r;
            else if (!key.isEmpty())
                m_demoGroups[key] << qMakePair(r.value(QStringLiteral("DisplayText")), r.value(QStringLiteral("Remark")));
        }
        return table;
    }

    // A new group of the module: the demo's n-th caption and picture while there is
    // one (the review group aside), else a numbered caption in text.
    qint64 addGroup(const QString &moduleKey, int index, const QString &fallbackCaption)
    {
        QList<QPair<QString, QString>> demo;
        for (const auto &g : m_demoGroups.value(moduleKey)) {
            if (g.first != QStringLiteral("答错复习"))
                demo << g;
        }
        const QString caption = index < demo.size() ? demo.at(index).first : fallbackCaption;
        const QString remark = index < demo.size() ? demo.at(index).second : QString();
        const qint64 id = m_nextGroupId++;
        m_categoryInfo.row({id, m_moduleId.value(moduleKey), QString::number(index + 1), caption, remark});
        return id;
    }

    qint64 addItem(qint64 group, int order, const QString &caption)
    {
        const qint64 id = m_nextItemId++;
        m_categoryInfo.row({id, group, QString::number(order), caption, QString()});
        return id;
    }

    // ---- question sets ----------------------------------------------------------

    MedicalTerm anyTerm()
    {
        return simpleTerm(m_random.below(static_cast<int>(termStems().size())), m_random.below(static_cast<int>(termSuffixes().size())));
    }

    MedicalTerm termOfStem(int stem) { return simpleTerm(stem, m_random.below(static_cast<int>(termSuffixes().size()))); }

    // `count` terms unlike `term` and each other, sharing its stem or its suffix so
    // that the wrong options look plausible.
    QList<MedicalTerm> distractors(const MedicalTerm &term, int count)
    {
        QList<MedicalTerm> result;
        QStringList seen{term.word()};
        while (result.size() < count) {
            MedicalTerm other = m_random.chance(50) ? termOfStem(term.stem) : simpleTerm(m_random.below(static_cast<int>(termStems().size())), term.suffix);
            if (seen.contains(other.word()))
                continue;
            seen << other.word();
            result << other;
        }
        return result;
    }

    // The right term among wrong ones, at a random place; returns its letter.
    QString placeAmong(const MedicalTerm &right, const QList<MedicalTerm> &wrong, QList<MedicalTerm> &order)
    {
        order = wrong;
        const int at = m_random.below(static_cast<int>(wrong.size()) + 1);
        order.insert(at, right);
        return Letters.mid(at, 1);
    }

    GeneratedQuestion choiceQuestion(int section, const MedicalTerm &term, int optionCount)
    {
        QList<MedicalTerm> options;
        GeneratedQuestion q;
        q.answer = placeAmong(term, distractors(term, optionCount - 1), options);
        for (const MedicalTerm &o : options)
            q.options << (section == TermChoice || section == Reading ? o.meaning() : o.word());
        if (section == WordChoice)
            q.text = m_random.chance(50) ? QStringLiteral("The medical term for %1 is ______.").arg(term.meaning())
                                         : QStringLiteral("In a medical report, %1 is written as ______.").arg(term.meaning());
        else if (section == TermChoice)
            q.text = QStringLiteral("The term \"%1\" means ______.").arg(term.word());
        else
            q.text = QStringLiteral("According to the passage, what is %1?").arg(term.word());
        q.prompt = QStringLiteral("%1 %2。").arg(term.word(), term.meaningCn());
        return q;
    }

    GeneratedQuestion trueFalseQuestion()
    {
        const MedicalTerm term = anyTerm();
        const bool right = m_random.chance(50);
        const MedicalTerm shown = right ? term : distractors(term, 1).first();
        GeneratedQuestion q;
        q.text = QStringLiteral("\"%1\" means %2.").arg(capitalised(term.word()), shown.meaning());
        q.options = QStringList{QStringLiteral("正确"), QStringLiteral("错误")};
        q.answer = right ? QStringLiteral("A") : QStringLiteral("B");
        q.prompt = QStringLiteral("%1 意为%2。").arg(term.word(), term.meaningCn());
        return q;
    }

    GeneratedQuestion multipleQuestion()
    {
        // Two or three terms of one organ among terms of others.
        const int stem = m_random.below(static_cast<int>(termStems().size()));
        const int optionCount = m_random.chance(40) ? 5 : 4;
        const int rightCount = m_random.between(2, std::min(3, optionCount - 1));
        QList<MedicalTerm> options;
        QStringList words;
        while (options.size() < rightCount) {
            const MedicalTerm t = termOfStem(stem);
            if (!words.contains(t.word())) {
                words << t.word();
                options << t;
            }
        }
        while (options.size() < optionCount) {
            int other = m_random.below(static_cast<int>(termStems().size()));
            if (other == stem)
                continue;
            const MedicalTerm t = termOfStem(other);
            if (!words.contains(t.word())) {
                words << t.word();
                options << t;
            }
        }
        m_random.shuffle(options);
        GeneratedQuestion q;
        const TermStem &organ = termStems().at(stem);
        q.text = QStringLiteral("Which of the following terms concern the %1?").arg(organ.organ);
        QStringList rightWords;
        for (int i = 0; i < options.size(); ++i) {
            q.options << options.at(i).word();
            if (options.at(i).stem == stem) {
                q.answer += Letters.at(i);
                rightWords << options.at(i).word();
            }
        }
        q.prompt = QStringLiteral("与%1有关的是：%2。").arg(organ.organCn, rightWords.join(QStringLiteral("、")));
        return q;
    }

    GeneratedQuestion textQuestion(int section)
    {
        const MedicalTerm term = anyTerm();
        GeneratedQuestion q;
        q.text = section == Spelling ? QStringLiteral("%1（请写出英文单词）").arg(term.meaningCn())
                                     : QStringLiteral("请把“%1”译成英文术语。").arg(term.meaningCn());
        q.answer = term.word();
        q.prompt = QStringLiteral("%1 %2：%3。").arg(term.word(), term.meaningCn(), term.meaning());
        return q;
    }

    QList<GeneratedQuestion> plainQuestions(int section, int count)
    {
        QList<GeneratedQuestion> list;
        for (int i = 0; i < count; ++i) {
            switch (section) {
            case WordChoice:
            case TermChoice:
                list << choiceQuestion(section, anyTerm(), 4);
                break;
            case Multiple:
                list << multipleQuestion();
                break;
            case Spelling:
            case Translation:
                list << textQuestion(section);
                break;
            default:
                list << trueFalseQuestion();
                break;
            }
            // Now and then a question shows a picture.
            if (m_random.chance(1))
                list.last().text += QStringLiteral(" [~%1]").arg(m_random.pick(InlinePictures));
        }
        return list;
    }

    // Terms of one organ, all different, for a passage.
    QList<MedicalTerm> organTerms(int stem, int count)
    {
        QList<int> suffixes;
        for (int i = 0; i < termSuffixes().size(); ++i)
            suffixes << i;
        m_random.shuffle(suffixes);
        QList<MedicalTerm> terms;
        for (int i = 0; i < count; ++i)
            terms << simpleTerm(stem, suffixes.at(i % suffixes.size()));
        return terms;
    }

    QList<GeneratedQuestion> clozeQuestions(int count, QString &passage)
    {
        const int stem = m_random.below(static_cast<int>(termStems().size()));
        const TermStem &organ = termStems().at(stem);
        const QList<MedicalTerm> terms = organTerms(stem, count);
        // {n} the blank's number, {m} the meaning, {M} the meaning at the start of a sentence.
        static const QStringList sentences{QStringLiteral("Doctors use the word __({n})__ for {m}."),
                                           QStringLiteral("The notes of the patient mention __({n})__, that is, {m}."),
                                           QStringLiteral("{M} is known as __({n})__."),
                                           QStringLiteral("The nurse explained that __({n})__ means {m}.")};
        QStringList text;
        QList<GeneratedQuestion> list;
        for (int i = 0; i < count; ++i) {
            const MedicalTerm &term = terms.at(i);
            text << QString(m_random.pick(sentences))
                        .replace(QStringLiteral("{n}"), QString::number(i + 1))
                        .replace(QStringLiteral("{m}"), term.meaning())
                        .replace(QStringLiteral("{M}"), capitalised(term.meaning()));
            QList<MedicalTerm> options;
            GeneratedQuestion q;
            q.text = QStringLiteral("(%1)").arg(i + 1);
            q.answer = placeAmong(term, distractors(term, 3), options);
            for (const MedicalTerm &o : options)
                q.options << o.word();
            q.prompt = QStringLiteral("%1 %2。").arg(term.word(), term.meaningCn());
            list << q;
        }
        passage = QStringLiteral("<p><b>Words about the %1</b></p>\n<p>The %1 can be affected by many conditions, and each has its own "
                                 "name. %2</p>")
                      .arg(organ.organ, text.join(QLatin1Char(' ')));
        return list;
    }

    QList<GeneratedQuestion> readingQuestions(int count, QString &passage)
    {
        const int stem = m_random.below(static_cast<int>(termStems().size()));
        const TermStem &organ = termStems().at(stem);
        const QList<MedicalTerm> terms = organTerms(stem, count + 2);
        QStringList first;
        QStringList second;
        for (int i = 0; i < terms.size(); ++i)
            (i % 2 ? second : first) << QStringLiteral("%1 is %2.").arg(capitalised(terms.at(i).word()), terms.at(i).meaning());
        passage = QStringLiteral("<p><b>The %1 in the clinic</b></p>\n<p>The %1 is examined in many patients. %2</p>\n")
                      .arg(organ.organ, first.join(QLatin1Char(' ')));
        if (m_random.chance(10))
            passage += QStringLiteral("<p>[~%1]</p>\n").arg(m_random.pick(InlinePictures));
        passage += QStringLiteral("<p>%1 A doctor explains each of these words to the patient in plain language.</p>")
                       .arg(second.join(QLatin1Char(' ')));
        QList<GeneratedQuestion> list;
        for (int i = 0; i < count; ++i)
            list << choiceQuestion(Reading, terms.at(i), m_random.chance(20) ? 5 : 4);
        return list;
    }

    // One set of `count` questions of the section under the item; `order` numbers
    // the set within the item.
    void addSet(qint64 item, int order, int section, int count)
    {
        const qint64 sub = item * 100 + order;
        QString passage;
        QList<GeneratedQuestion> questions;
        if (section == Cloze)
            questions = clozeQuestions(count, passage);
        else if (section == Reading)
            questions = readingQuestions(count, passage);
        else
            questions = plainQuestions(section, count);
        const QString type = answerTypeOf(section);
        m_categoryDetail.row({item, section, sub, passage, type});

        GeneratedSet set;
        set.sub = sub;
        for (int i = 0; i < questions.size(); ++i) {
            const GeneratedQuestion &q = questions.at(i);
            const qint64 id = m_nextQuestionId++;
            QVariantList row{id, sub, i + 1, q.text, static_cast<qint64>(q.options.size())};
            for (int o = 0; o < 5; ++o)
                row << (o < q.options.size() ? QVariant(q.options.at(o)) : QVariant());
            row << q.answer << q.prompt;
            m_medicalInfo.row(row);
            set.questionIds << id;
        }
        m_sets << set;
    }

    // Splits `total` into `parts` sizes of at least one, roughly even.
    QList<int> split(int total, int parts)
    {
        QList<int> sizes(parts, 1);
        for (int left = total - parts; left > 0; --left)
            ++sizes[m_random.below(parts)];
        return sizes;
    }

    QList<int> plainSections(int count)
    {
        QList<int> sections = PlainSections;
        m_random.shuffle(sections);
        return sections.mid(0, count);
    }

    // ---- modules ----------------------------------------------------------------

    // Returns the number of questions used.
    int addLectures(int lessons, int available)
    {
        int used = 0;
        int lesson = 0;
        for (int g = 0; lesson < lessons; ++g) {
            const qint64 group = addGroup(QStringLiteral("2"), g, QStringLiteral("拓展篇（%1）").arg(chineseNumber(g + 1)));
            const int inGroup = std::min(lessons - lesson, m_random.between(4, 12));
            for (int i = 0; i < inGroup; ++i, ++lesson) {
                const int stem = m_random.below(static_cast<int>(termStems().size()));
                const TermStem &organ = termStems().at(stem);
                const qint64 item = addItem(group, i + 1, QStringLiteral("第%1课 %2").arg(lesson + 1).arg(organ.organCn));
                addLessonTexts(item, stem);
                const int size = std::min(m_random.between(8, 20), std::max(2, (available - used) / 4));
                const int setCount = std::min(size, m_random.between(2, 3));
                const QList<int> sizes = split(size, setCount);
                const QList<int> sections = plainSections(setCount);
                for (int s = 0; s < setCount; ++s)
                    addSet(item, s + 1, sections.at(s), sizes.at(s));
                used += size;
            }
        }
        return used;
    }

    void addLessonTexts(qint64 item, int stem)
    {
        const TermStem &organ = termStems().at(stem);
        const QList<MedicalTerm> terms = organTerms(stem, 6);
        QStringList essay{QStringLiteral("The %1").arg(organ.organ), QString()};
        QStringList trans{QStringLiteral("%1").arg(organ.organCn), QString()};
        QStringList words;
        QStringList notes;
        for (int i = 0; i < terms.size(); ++i) {
            const MedicalTerm &t = terms.at(i);
            essay << QStringLiteral("%1 is %2. Doctors meet it often, and a patient should know what the word means.")
                         .arg(capitalised(t.word()), t.meaning());
            trans << QStringLiteral("%1即%2。医生经常遇到它，病人也应当了解这个词的意思。").arg(t.word(), t.meaningCn());
            words << QStringLiteral("%1  %2").arg(t.word(), t.meaningCn());
            notes << QStringLiteral("%1. %2：词根 %3（%4）+ 后缀 -%5。")
                         .arg(i + 1)
                         .arg(t.word(), organ.root, organ.organCn, termSuffixes().at(t.suffix).ending);
            essay << QString();
            trans << QString();
        }
        m_classHead.row({item, essay.join(QLatin1Char('\n')).trimmed(), words.join(QLatin1Char('\n')), notes.join(QLatin1Char('\n')),
                         trans.join(QLatin1Char('\n')).trimmed()});
    }

    void addExams(int papers)
    {
        int paper = 0;
        for (int g = 0; paper < papers; ++g) {
            const qint64 group = addGroup(QStringLiteral("4"), g, QStringLiteral("模拟试卷（%1）").arg(chineseNumber(g + 1)));
            const int inGroup = std::min(papers - paper, m_random.between(8, 20));
            for (int i = 0; i < inGroup; ++i, ++paper) {
                const qint64 item = addItem(group, i + 1, QStringLiteral("模拟试卷 %1").arg(paper + 1));
                // Five sections, 100 questions; the reading section has four passages.
                int order = 1;
                if (paper % 2 == 0) {
                    addSet(item, order++, WordChoice, 25);
                    addSet(item, order++, Cloze, 15);
                    for (int p = 0; p < 4; ++p)
                        addSet(item, order++, Reading, 5);
                    addSet(item, order++, Multiple, 20);
                    addSet(item, order++, Translation, 20);
                } else {
                    addSet(item, order++, TermChoice, 25);
                    for (int p = 0; p < 4; ++p)
                        addSet(item, order++, Reading, 5);
                    addSet(item, order++, Spelling, 20);
                    addSet(item, order++, TrueFalse, 20);
                    addSet(item, order++, Cloze, 15);
                }
            }
        }
    }

    void addChapters(int questions)
    {
        static const QStringList themes{QStringLiteral("词汇与术语"), QStringLiteral("临床表达"), QStringLiteral("病历阅读"),
                                        QStringLiteral("检查与诊断"), QStringLiteral("手术与治疗")};
        int chapter = 0;
        int left = questions;
        int g = 0;
        for (; left > 0; ++g) {
            const qint64 group = addGroup(QStringLiteral("3"), g, QStringLiteral("专项练习（%1）").arg(g + 1));
            const int inGroup = m_random.between(8, 30);
            for (int i = 0; i < inGroup && left > 0; ++i, ++chapter) {
                int size = m_random.chance(5) ? 200 : m_random.between(10, 60);
                // The last chapter takes what is left rather than leave a tiny one.
                if (left - size < 10)
                    size = left;
                left -= size;
                const TermStem &organ = termStems().at(m_random.below(static_cast<int>(termStems().size())));
                const qint64 item = addItem(group, i + 1, QStringLiteral("第%1章 %2 · %3").arg(chapter + 1).arg(organ.organCn, m_random.pick(themes)));
                addChapterSets(item, size);
            }
        }
        // The wrong-answer review comes last: its items are made by the program.
        for (const auto &review : m_demoGroups.value(QStringLiteral("3"))) {
            if (review.first == QStringLiteral("答错复习")) {
                m_categoryInfo.row({m_nextGroupId++, m_moduleId.value(QStringLiteral("3")), QString::number(g + 1), review.first, review.second});
            }
        }
    }

    // Each set of a chapter has its own section; a passage, when there is one, is
    // on the last set, where the chapter page shows it.
    void addChapterSets(qint64 item, int size)
    {
        const bool passage = size >= 4 && m_random.chance(35);
        const int passageSize = passage ? std::min(size, m_random.between(4, 10)) : 0;
        const int plain = size - passageSize;
        int setCount = plain == 0 ? 0 : std::min(plain, plain <= 15 ? m_random.between(1, 2) : m_random.between(2, 4));
        int order = 1;
        if (setCount > 0) {
            const QList<int> sizes = split(plain, setCount);
            const QList<int> sections = plainSections(setCount);
            for (int s = 0; s < setCount; ++s)
                addSet(item, order++, sections.at(s), sizes.at(s));
        }
        if (passage)
            addSet(item, order, m_random.chance(50) ? Cloze : Reading, passageSize);
    }

    void addVocabulary()
    {
        static const QStringList themes{QStringLiteral("内科词汇"), QStringLiteral("外科词汇"), QStringLiteral("妇产科词汇"),
                                        QStringLiteral("儿科词汇"), QStringLiteral("检验与影像词汇"), QStringLiteral("药学词汇")};
        // How often each initial letter begins a term, A to Z.
        static const std::array<int, 26> weights{8, 5, 9, 6, 5, 4, 4, 5, 4, 1, 1, 4, 6, 4, 4, 9, 1, 4, 8, 5, 2, 3, 1, 1, 1, 1};
        const int weightSum = std::accumulate(weights.begin(), weights.end(), 0);

        std::vector<TermSupply> supplies;
        for (int l = 0; l < 26; ++l)
            supplies.emplace_back(QChar(u'A' + l), m_random);

        const int groups = std::max(2, m_options.words / 1000);
        // One word of every letter in every group; the rest shared out by weight.
        QList<int> spares(groups, 0);
        for (int left = m_options.words - groups * 26; left > 0; --left)
            ++spares[m_random.below(groups)];
        qint64 wordId = 1;
        for (int g = 0; g < groups; ++g) {
            const qint64 group = addGroup(QStringLiteral("5"), g,
                                          QStringLiteral("%1（%2）").arg(themes.at(g % themes.size())).arg(g / themes.size() + 1));
            const int spare = spares.at(g);
            std::array<int, 26> counts;
            int given = 0;
            for (size_t l = 0; l < 26; ++l) {
                counts[l] = 1 + spare * weights[l] / weightSum;
                given += counts[l];
            }
            for (int extra = 26 + spare - given; extra > 0; --extra)
                ++counts[static_cast<size_t>(m_random.below(26))];

            QList<MedicalTerm> terms;
            for (int l = 0; l < 26; ++l) {
                for (int n = 0; n < counts[static_cast<size_t>(l)]; ++n)
                    terms << supplies[static_cast<size_t>(l)].take();
            }
            // Alphabetical within the group, so the ids of a letter are dense.
            QList<QPair<QString, MedicalTerm>> sorted;
            for (const MedicalTerm &t : terms)
                sorted << qMakePair(t.word(), t);
            std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
                const int c = a.first.compare(b.first, Qt::CaseInsensitive);
                return c != 0 ? c < 0 : a.first < b.first;
            });
            for (const auto &entry : sorted)
                addWord(wordId++, entry.second, group);
        }
    }

    void addWord(qint64 id, const MedicalTerm &term, qint64 group)
    {
        static const QList<QPair<QString, QString>> examples{
            {QStringLiteral("The doctor suspected %1 after the examination."), QStringLiteral("检查后医生怀疑是%1。")},
            {QStringLiteral("%1 was written in the patient's notes."), QStringLiteral("病历中记录了%1。")},
            {QStringLiteral("The nurse explained %1 to the family."), QStringLiteral("护士向家属解释了%1。")},
            {QStringLiteral("The textbook has a chapter on %1."), QStringLiteral("教科书中有一章讲%1。")}};
        const auto &example = m_random.pick(examples);
        QString en = example.first.arg(term.word());
        en = capitalised(en);
        m_words.row({id, term.word(), QStringLiteral("n. ") + term.meaningCn(), term.meaning(), en, example.second.arg(term.meaningCn()), group});
    }

    void addStudyPlan()
    {
        const int weeks = 24;
        const int done = m_random.between(0, 4);
        for (int w = 1; w <= weeks; ++w) {
            const TermStem &organ = termStems().at(m_random.below(static_cast<int>(termStems().size())));
            const TermSuffix &suffix = termSuffixes().at(m_random.below(static_cast<int>(termSuffixes().size())));
            const QString topic = organ.organCn + QStringLiteral("相关词汇");
            m_plan.row({w, QStringLiteral("第%1周 %2").arg(w).arg(topic), w <= done ? 1 : 0,
                        QStringLiteral("掌握与%1有关的常用术语，能读懂相关的病历和短文。").arg(organ.organCn),
                        QStringLiteral("词根 %1- 与后缀 -%2 的组合容易混淆。").arg(organ.root, suffix.ending),
                        QStringLiteral("完成“章节练习”中与%1有关的章节；在“词汇练习”中练习相关单词。").arg(organ.organCn),
                        QStringLiteral("把术语拆成词根与后缀来记忆，例如 %1%2 = %1（%3）+ %2。").arg(organ.root, suffix.ending, organ.organCn),
                        QStringLiteral("每天学习 40 分钟；做错的题目在“答错复习”中再做一遍。")});
        }
    }

    // Rows set by set, in a random order of the sets, as a learner who opened them
    // over time leaves them: some only shown, most marked right or wrong.
    void addHistory()
    {
        QList<int> order;
        for (int i = 0; i < m_sets.size(); ++i)
            order << i;
        m_random.shuffle(order);
        int written = 0;
        // More rows than questions: the sets come round again in the same order.
        while (written < m_options.history && !order.isEmpty()) {
            for (int index : order) {
                const GeneratedSet &set = m_sets.at(index);
                for (qint64 id : set.questionIds) {
                    if (written >= m_options.history)
                        return;
                    const int outcome = m_random.below(100);
                    qint64 right = 0, wrong = 0, last = 0;
                    if (outcome >= 15 && outcome < 65) {
                        right = m_random.between(1, 3);
                        wrong = m_random.between(0, 1);
                        last = 1;
                    } else if (outcome >= 65) {
                        right = m_random.between(0, 1);
                        wrong = m_random.between(1, 3);
                        last = 2;
                    }
                    m_history.row({id, set.sub, right, qint64(0), wrong, qint64(0), last});
                    ++written;
                }
            }
        }
    }

    const GeneratorOptions m_options;
    SeededRandom m_random;
    TSQLiteDatabase &m_db;
    PreparedInsert m_categoryInfo;
    PreparedInsert m_categoryDetail;
    PreparedInsert m_medicalInfo;
    PreparedInsert m_history;
    PreparedInsert m_classHead;
    PreparedInsert m_words;
    PreparedInsert m_plan;

    QMap<QString, qint64> m_moduleId;                           // module key -> CategoryID
    QMap<QString, QList<QPair<QString, QString>>> m_demoGroups; // module key -> caption, picture
    qint64 m_nextGroupId = 100;
    qint64 m_nextItemId = 10000;
    qint64 m_nextQuestionId = 1;
    QList<GeneratedSet> m_sets;
};

} // namespace

void generateBank(const QString &path, const QByteArray &key, const GeneratorOptions &options)
{
    if (options.questions < MinGeneratedQuestions)
        throw VellumError(QStringLiteral("A generated bank needs at least %1 questions").arg(MinGeneratedQuestions));
    if (options.words < MinGeneratedWords)
        throw VellumError(QStringLiteral("A generated bank needs at least %1 words").arg(MinGeneratedWords));
    if (options.history < 0)
        throw VellumError(QStringLiteral("The number of history rows cannot be negative"));

    writeNewBank(path, key, [&](TSQLiteDatabase &db) {
        // The whole bank is one transaction; a large cache keeps its pages in memory
        // until the commit.
        db.execSQL(QStringLiteral("PRAGMA cache_size = -65536"));
        db.beginTransaction();
        try {
            Generator(db, options).run();
            db.commit();
        } catch (...) {
            if (db.inTransaction())
                db.rollback();
            throw;
        }
    });
}

} // namespace VellumBank
