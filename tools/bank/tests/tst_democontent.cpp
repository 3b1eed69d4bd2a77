// The demo bank as the program meets it: the module tree, every answer type, the
// passages, the vocabulary pages, the information pages and parameters, and the
// pictures that vellum-art draws for it.
#include "BankTestSupport.h"
#include "core/VellumError.h"

#include <algorithm>

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

using namespace VellumBank;

// All slots share one bank built in initTestCase and one picture tree drawn by the vellum-art
// executable. The picture slots read the saved exit code and log instead of running the tool
// again, and they fail showing that log when the tool did not exit with 0.
class TestDemoContent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void topLevelHoldsTheNineModules();
    void parametersAreComplete();
    void lecturesHaveTextsAndExercises();
    void chaptersCoverEveryAnswerType();
    void chapterPassageIsOnTheLastSet();
    void questionsAreConsistentWithTheirType();
    void blockKeysAreUniqueWithinAPage();
    void examHasASectionOfSeveralPassages();
    void vocabularyFillsSeveralPages();
    void vocabularyQuizNeverOffersTwoWordsOfOneMeaning();
    void studyPlanIsOpen();
    void informationGroupsResolveToPages();
    void artDrawsEveryPictureTheBankNames();
    void artDrawsTheFixedPictures_data();
    void artDrawsTheFixedPictures();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TSQLiteDatabase> m_db;
    QString m_programDir;
    QString m_artLog;
    // Stays -1 when initTestCase returns before the tool finishes, so every picture slot fails in
    // that case.
    int m_artExit = -1;

    // Rows come back as strings with their columns joined by '|', which is why expected rows such
    // as "1|..." and calls to section() on '|' appear throughout.
    qint64 count(const QString &sql) { return countOf(*m_db, sql); }
    QStringList rows(const QString &sql) { return rowsOf(*m_db, sql); }
};

void TestDemoContent::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString bank = m_dir.filePath(QStringLiteral("demo.db"));
    // The bank is built from the demo source and reopened with the same TestKey. m_db must be set
    // before any slot runs, because every query goes through it.
    buildBank(demoSourceDir(), bank, TestKey);
    m_db = openBank(bank, TestKey);

    m_programDir = m_dir.filePath(QStringLiteral("program"));
    QProcess art;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the tool render without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    art.setProcessEnvironment(env);
    // Merged channels make the saved log include the tool's error output.
    art.setProcessChannelMode(QProcess::MergedChannels);
    art.start(QStringLiteral(VELLUM_ART_EXE), {demoSourceDir(), m_programDir});
    // Waits up to 240000 ms. On a timeout the QVERIFY returns early, leaving m_artExit at -1 and
    // the log empty.
    QVERIFY(art.waitForFinished(240000));
    m_artExit = art.exitCode();
    m_artLog = QString::fromUtf8(art.readAll());
}

void TestDemoContent::topLevelHoldsTheNineModules()
{
    QCOMPARE(rows(QStringLiteral("select OrderIndex, DisplayText from categoryinfo where pid=0 order by OrderIndex asc")),
             (QStringList{QStringLiteral("1|学习计划"), QStringLiteral("2|课程讲解"), QStringLiteral("3|章节练习"),
                          QStringLiteral("4|模拟考试"), QStringLiteral("5|词汇练习"), QStringLiteral("6|考试指南"),
                          QStringLiteral("7|联系我们"), QStringLiteral("8|问题反馈"), QStringLiteral("9|在线升级")}));
    // Every top-level module carries a non-empty Remark. The picture test later uses it as the
    // file prefix of that module's 100x60 buttons.
    QCOMPARE(count(QStringLiteral("select count(*) from CategoryInfo where pid=0 and ifnull(Remark,'')=''")), 0);
    // Every module but the two commands has groups; the commands have none.
    QCOMPARE(rows(QStringLiteral("select OrderIndex from CategoryInfo m where pid=0 and not exists "
                                 "(select 1 from CategoryInfo g where g.pid=m.CategoryID) order by OrderIndex")),
             (QStringList{QStringLiteral("8"), QStringLiteral("9")}));
    // Every parent exists.
    QCOMPARE(count(QStringLiteral("select count(*) from CategoryInfo c where pid<>0 and not exists "
                                  "(select 1 from CategoryInfo p where p.CategoryID=c.pid)")), 0);
}

void TestDemoContent::parametersAreComplete()
{
    // No row has id -1. The update at the end of this slot relies on that to change nothing.
    QCOMPARE(count(QStringLiteral("select count(*) from ParamConfig where id=-1")), 0);
    // Nine keys that each occur once, together with a total of nine rows, means these are the only
    // keys and none repeats.
    QCOMPARE(rows(QStringLiteral("select ParamKey from ParamConfig group by ParamKey having count(*)=1 order by ParamKey")),
             (QStringList{QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14"),
                          QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18")}));
    QCOMPARE(count(QStringLiteral("select count(*) from ParamConfig")), 9);

    // The program's own parameter statements.
    QCOMPARE(rows(QStringLiteral("select * from (select paramvalue As defWSDL from paramconfig where ParamKey=14) As A,"
                                 "(select paramvalue As defURL from paramconfig where ParamKey=15) As B,"
                                 "(select paramvalue As defSvc from paramconfig where ParamKey=16) As C,"
                                 "(select paramvalue As defPrt from paramconfig where ParamKey=17) As D")),
             QStringList{QStringLiteral("MedicalSrv.wsdl|http://127.0.0.1:18080/MedicalSrv.asmx|MedicalSrv|MedicalSrvSoap")});
    QCOMPARE(rows(QStringLiteral("select paramvalue from ParamConfig where ParamKey =18")),
             QStringList{QStringLiteral("http://127.0.0.1:18081/UPGradeDB.BAK")});
    QCOMPARE(rows(QStringLiteral("select ParamDesc from paramconfig where ParamKey=5")), QStringList{QStringLiteral("医学英语考试学习系统")});
    QVERIFY(!rows(QStringLiteral("select paramvalue from ParamConfig where ParamKey =5")).first().isEmpty());
    // section(…, 3) keeps the fourth column and everything after it, which must parse as a
    // yyyy-MM-dd date.
    const QString examDate = rows(QStringLiteral("select * from ParamConfig where paramkey = 10")).first().section(QLatin1Char('|'), 3);
    QVERIFY2(QDate::fromString(examDate, QStringLiteral("yyyy-MM-dd")).isValid(), qPrintable(examDate));
    // The start-up test write touches no row.
    m_db->execSQL(QStringLiteral("update paramconfig set paramvalue='Test' where id=-1"));
    QCOMPARE(count(QStringLiteral("select count(*) from ParamConfig where ParamValue='Test'")), 0);
}

void TestDemoContent::lecturesHaveTextsAndExercises()
{
    // Lessons are the grandchildren of module 2: module, then group, then lesson.
    const QStringList lessons = rows(QStringLiteral(
        "select l.CategoryID from CategoryInfo m, CategoryInfo g, CategoryInfo l "
        "where m.pid=0 and m.OrderIndex='2' and g.pid=m.CategoryID and l.pid=g.CategoryID order by l.CategoryID"));
    QVERIFY(lessons.size() >= 3);
    for (const QString &lesson : lessons) {
        const QStringList head = rows(QStringLiteral("select * from ClassHead where CategoryID=%1").arg(lesson));
        QCOMPARE(head.size(), 1);
        // Splitting the single ClassHead row on '|' and checking every part rejects any empty or
        // NULL column. A value that itself contained '|' would also split here.
        for (const QString &part : head.first().split(QLatin1Char('|')))
            QVERIFY2(!part.isEmpty(), qPrintable(lesson));
        QVERIFY(count(QStringLiteral("select count(*) from CategoryDetail A,CategoryType B where A.CategoryTypeID=B.CategoryTypeID "
                                     "and A.CategoryID=%1").arg(lesson)) >= 2);
        QVERIFY(count(QStringLiteral("select count(*) from MedicalInfo q, CategoryDetail d where q.SubCategory=d.SubCategory "
                                     "and d.CategoryID=%1").arg(lesson)) >= 4);
    }
}

void TestDemoContent::chaptersCoverEveryAnswerType()
{
    // Kept as a subquery string, so each query below that filters on pid=%1 compares against
    // module 3's id.
    const QString module = QStringLiteral("(select CategoryID from CategoryInfo where pid=0 and OrderIndex='3')");
    // The second column is the SQL truth value of a non-empty Remark, so "|1" means the review
    // group has a picture caption. The next check requires that group to have no chapters.
    QCOMPARE(rows(QStringLiteral("select DisplayText, ifnull(Remark,'') <> '' from CategoryInfo where pid=%1 and DisplayText='答错复习'").arg(module)),
             QStringList{QStringLiteral("答错复习|1")});
    QCOMPARE(count(QStringLiteral("select count(*) from CategoryInfo c, CategoryInfo g where c.pid=g.CategoryID "
                                  "and g.pid=%1 and g.DisplayText='答错复习'").arg(module)), 0);
    // Both caption kinds show: picture groups and at least one text caption.
    QVERIFY(count(QStringLiteral("select count(*) from CategoryInfo where pid=%1 and ifnull(Remark,'')=''").arg(module)) >= 1);

    const QStringList groups = rows(QStringLiteral("select g.CategoryID from CategoryInfo g where g.pid=%1 and exists "
                                                   "(select 1 from CategoryInfo c where c.pid=g.CategoryID)").arg(module));
    QVERIFY(groups.size() >= 2);
    QVERIFY(count(QStringLiteral("select count(*) from CategoryInfo c, CategoryInfo g where c.pid=g.CategoryID and g.pid=%1").arg(module)) >= 6);

    // chapterSets selects every set under every chapter of module 3. It is embedded as a subquery;
    // arg() replaces only %1, so the LIKE patterns below keep their % wildcards.
    const QString chapterSets = QStringLiteral("select d.* from CategoryDetail d, CategoryInfo c, CategoryInfo g "
                                               "where d.CategoryID=c.CategoryID and c.pid=g.CategoryID and g.pid=%1").arg(module);
    // The distinct TypeIDs must be exactly 0 to 3, so each of the four answer types occurs in some
    // chapter.
    QCOMPARE(rows(QStringLiteral("select distinct TypeID from (%1) order by TypeID").arg(chapterSets)),
             (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QVERIFY(count(QStringLiteral("select count(*) from (%1) where InstanceDesc<>''").arg(chapterSets)) >= 2);
    // '[' has no special meaning in SQLite's LIKE, so '%[~%]%' finds any text containing "[~"
    // followed later by "]".
    QVERIFY(count(QStringLiteral("select count(*) from (%1) where InstanceDesc like '%[~%]%'").arg(chapterSets)) >= 1);
    // At least one question uses a fifth option, E.
    QVERIFY(count(QStringLiteral("select count(*) from MedicalInfo q, (%1) d where q.SubCategory=d.SubCategory and q.E<>''").arg(chapterSets)) >= 1);
    QVERIFY(count(QStringLiteral("select count(*) from MedicalInfo q, (%1) d where q.SubCategory=d.SubCategory "
                                 "and q.QuestionText like '%[~%]%'").arg(chapterSets)) >= 1);
    // Every set's type has a caption.
    QCOMPARE(count(QStringLiteral("select count(*) from CategoryDetail d where not exists "
                                  "(select 1 from CategoryType t where t.CategoryTypeID=d.CategoryTypeID)")), 0);
}

void TestDemoContent::chapterPassageIsOnTheLastSet()
{
    // The chapter page shows the passage of the last set its query returns; a
    // passage anywhere else would never be seen.
    const QStringList chapters = rows(QStringLiteral("select distinct CategoryID from CategoryDetail where InstanceDesc<>'' and CategoryID in "
                                                     "(select c.CategoryID from CategoryInfo c, CategoryInfo g, CategoryInfo m where c.pid=g.CategoryID "
                                                     "and g.pid=m.CategoryID and m.pid=0 and m.OrderIndex='3')"));
    QVERIFY(!chapters.isEmpty());
    for (const QString &chapter : chapters) {
        // This is the program's own statement, with no order by. "last" is therefore whichever row
        // SQLite returns last, which is the row the page ends up showing.
        TSQLiteTable t = m_db->getTable(QStringLiteral("select A.*,B.CategoryTypeText from  CategoryDetail A,CategoryType B "
                                                       "Where A.CategoryTypeID=B.CategoryTypeID And A.CategoryID=%1").arg(chapter));
        const int desc = t.fieldIndex(QStringLiteral("InstanceDesc"));
        int withPassage = 0;
        QString last;
        for (; !t.eof(); t.next()) {
            last = t.value(desc).toString();
            withPassage += last.isEmpty() ? 0 : 1;
        }
        // Exactly one set of the chapter has a passage, and the final QVERIFY puts it on that last
        // row.
        QCOMPARE(withPassage, 1);
        QVERIFY2(!last.isEmpty(), qPrintable(chapter));
    }
}

void TestDemoContent::questionsAreConsistentWithTheirType()
{
    // These three counts make question sets and questions match up. Every question has a set, no
    // SubCategory is shared by two sets, and every set has at least one question.
    QCOMPARE(count(QStringLiteral("select count(*) from MedicalInfo q where not exists (select 1 from CategoryDetail d where d.SubCategory=q.SubCategory)")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from (select SubCategory from CategoryDetail group by SubCategory having count(*)>1)")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from CategoryDetail d where not exists (select 1 from MedicalInfo q where q.SubCategory=d.SubCategory)")), 0);

    TSQLiteTable t = m_db->getTable(QStringLiteral("select q.*, d.TypeID from MedicalInfo q, CategoryDetail d where q.SubCategory=d.SubCategory"));
    int checked = 0;
    for (; !t.eof(); t.next()) {
        auto text = [&](const char *column) { return t.value(t.fieldIndex(QString::fromLatin1(column))).toString(); };
        const QString id = text("MedicalID");
        const QString type = text("TypeID");
        const int n = t.value(t.fieldIndex(QStringLiteral("AnswerCount"))).toInt();
        const QString letters = QStringLiteral("ABCDE");
        for (int i = 0; i < letters.size(); ++i) {
            // Only NULL counts as a missing option, so an empty string in A to E is still present.
            // Options must fill exactly the first AnswerCount letters: with n=3, A to C are set
            // and D and E are NULL.
            const bool present = !t.value(t.fieldIndex(letters.mid(i, 1))).isNull();
            QVERIFY2(present == (i < n), qPrintable(id + QStringLiteral(": options do not match AnswerCount")));
        }
        const QString answer = text("Answer");
        QVERIFY2(!answer.isEmpty() && !text("QuestionText").isEmpty() && !text("Prompt").isEmpty(), qPrintable(id));
        // Types 0 and 1 take one answer letter within the offered options. Type 2 takes two or
        // more, each offered, in ascending order: "ACD" passes, "CA" fails. Type 3 has no options
        // at all.
        if (type == QLatin1String("0") || type == QLatin1String("1")) {
            QVERIFY2(n >= 2 && answer.size() == 1 && letters.left(n).contains(answer), qPrintable(id));
        } else if (type == QLatin1String("2")) {
            QVERIFY2(n >= 3 && answer.size() >= 2, qPrintable(id));
            for (const QChar c : answer)
                QVERIFY2(letters.left(n).contains(c), qPrintable(id));
            QVERIFY2(std::is_sorted(answer.begin(), answer.end()), qPrintable(id));
        } else {
            QCOMPARE(type, QStringLiteral("3"));
            QVERIFY2(n == 0, qPrintable(id));
        }
        ++checked;
    }
    // At least 80 questions must pass these checks, so an accidentally empty join cannot pass
    // trivially.
    QVERIFY(checked >= 80);
}

void TestDemoContent::blockKeysAreUniqueWithinAPage()
{
    // Lessons and chapters key their blocks by category type: one set per type.
    QCOMPARE(rows(QStringLiteral("select d.CategoryID, d.CategoryTypeID from CategoryDetail d, CategoryInfo c, CategoryInfo g, CategoryInfo m "
                                 "where d.CategoryID=c.CategoryID and c.pid=g.CategoryID and g.pid=m.CategoryID and m.pid=0 "
                                 "and m.OrderIndex in ('2','3') group by d.CategoryID, d.CategoryTypeID having count(*)>1")),
             QStringList());
}

void TestDemoContent::examHasASectionOfSeveralPassages()
{
    // Papers are the grandchildren of module 4.
    const QStringList papers = rows(QStringLiteral("select c.CategoryID from CategoryInfo c, CategoryInfo g, CategoryInfo m where c.pid=g.CategoryID "
                                                   "and g.pid=m.CategoryID and m.pid=0 and m.OrderIndex='4' order by c.CategoryID"));
    QVERIFY(papers.size() >= 2);
    bool severalPassages = false;
    for (const QString &paper : papers) {
        // The exam's own section statement, with its unqualified OrderIndex.
        const QStringList sections = rows(QStringLiteral(" select distinct CategoryID,A.CategoryTypeID As CategoryTypeID,B.CategoryTypeText As CategoryTypeText"
                                                         "  from  CategoryDetail A,CategoryType B  Where A.CategoryTypeID=B.CategoryTypeID And A.CategoryID=%1 order by OrderIndex").arg(paper));
        // At least three distinct sections per paper. Column 1 of each row is the type id.
        QVERIFY(sections.size() >= 3);
        QStringList types;
        for (const QString &s : sections)
            types << s.section(QLatin1Char('|'), 1, 1);
        QStringList sorted = rows(QStringLiteral("select distinct B.CategoryTypeID, B.OrderIndex from CategoryDetail A, CategoryType B "
                                                 "where A.CategoryTypeID=B.CategoryTypeID and A.CategoryID=%1 order by B.OrderIndex").arg(paper));
        for (QString &s : sorted)
            s = s.section(QLatin1Char('|'), 0, 0);
        // The order the section statement produces must equal ordering by CategoryType.OrderIndex.
        QCOMPARE(types, sorted);
        for (const QString &type : types) {
            // A type with two or more sets in one paper is a section of several passages. Each of
            // its sets must carry a passage, and at least one such section must exist across all
            // papers.
            const QStringList sets = rows(QStringLiteral("select A.InstanceDesc from  CategoryDetail A Where A.CategoryTypeID=%1 And A.CategoryID=%2").arg(type, paper));
            if (sets.size() >= 2) {
                for (const QString &desc : sets)
                    QVERIFY(!desc.isEmpty());
                severalPassages = true;
            }
        }
    }
    QVERIFY(severalPassages);
}

void TestDemoContent::vocabularyFillsSeveralPages()
{
    const QStringList groups = rows(QStringLiteral("select g.CategoryID from CategoryInfo g, CategoryInfo m where g.pid=m.CategoryID and m.pid=0 and m.OrderIndex='5'"));
    QVERIFY(groups.size() >= 2);
    QVERIFY(count(QStringLiteral("select count(*) from words")) >= 100);
    // Each word's categoryid must name an existing CategoryInfo row.
    QCOMPARE(count(QStringLiteral("select count(*) from Words w where not exists (select 1 from CategoryInfo g where g.CategoryID=w.categoryid)")), 0);
    // Dense ids over the whole table and within every group and letter.
    QCOMPARE(rows(QStringLiteral("select max(WordID)-min(WordID)+1 = count(*) from Words")), QStringList{QStringLiteral("1")});
    int lettersOverOnePage = 0;
    QSet<QChar> initials;
    for (const QString &group : groups) {
        QCOMPARE(rows(QStringLiteral("select max(WordID)-min(WordID)+1 = count(*) from Words where categoryid=%1").arg(group)), QStringList{QStringLiteral("1")});
        // SQLite's LIKE ignores ASCII case, so 'A%' also matches words starting with a lowercase
        // a.
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            // The vocabulary frame's own count statement.
            const QStringList r = rows(QStringLiteral("select min(wordid) as minwordid,max(wordid) as maxwordid, count(*) as TotalWords from words "
                                                      "where categoryid=%1 and word like '%2' ").arg(group, QString(QLatin1Char(letter)) + QLatin1Char('%')));
            const qint64 total = r.first().section(QLatin1Char('|'), 2).toLongLong();
            // When no word starts with the letter, min and max are NULL, so the letter is skipped
            // before the span is computed.
            if (total == 0)
                continue;
            initials.insert(QLatin1Char(letter));
            // The ids of one letter within a group must also be contiguous, for example 40 to 63
            // for 24 words.
            const qint64 span = r.first().section(QLatin1Char('|'), 1, 1).toLongLong() - r.first().section(QLatin1Char('|'), 0, 0).toLongLong() + 1;
            QCOMPARE(span, total);
            // More than 24 words in a letter counts here as spilling past one page, and at least
            // two letters must do so.
            if (total > 24)
                ++lettersOverOnePage;
        }
    }
    QVERIFY(lettersOverOnePage >= 2);
    QVERIFY(initials.size() >= 15);
    // The doubled quote inside the SQL literal matches one apostrophe. Exactly one word may
    // contain an apostrophe.
    QCOMPARE(rows(QStringLiteral("select Word from Words where Word like '%''%'")), QStringList{QStringLiteral("Alzheimer's disease")});
    QCOMPARE(count(QStringLiteral("select count(*) from Words where ifnull(Explain,'')='' or ifnull(ExampleEn,'')='' or ifnull(ExampleCn,'')=''")), 0);
}

// The meanings of a vocabulary entry: "n. 肿瘤（美式 tumor）" gives 肿瘤, "n. 瘫痪，麻痹"
// gives 瘫痪 and 麻痹. A trailing 症 is dropped, so 癌 and 癌症 count as one meaning.
static QSet<QString> meaningsOf(QString explain)
{
    // Removes asides in full-width or ASCII parentheses, including their contents.
    static const QRegularExpression aside(QStringLiteral("（[^）]*）|\\([^)]*\\)"));
    // Strips tags such as "n.", "adj." or a paired "n./v.". The leading \b stops a letter at the
    // end of a longer word from being taken as a tag.
    static const QRegularExpression partOfSpeech(QStringLiteral("\\b(?:n|v|adj|adv|prep)\\.(?:/(?:n|v|adj|adv)\\.)?"));
    // Meanings are separated by full-width or ASCII commas and semicolons, or by whitespace.
    static const QRegularExpression separators(QStringLiteral("[，；,;\\s]+"));
    explain.remove(aside).remove(partOfSpeech);
    QSet<QString> meanings;
    for (QString m : explain.split(separators, Qt::SkipEmptyParts)) {
        // The size test keeps a meaning that is only the single character from being chopped to
        // nothing.
        if (m.size() > 1 && m.endsWith(QChar(0x75c7))) // 症
            m.chop(1);
        meanings.insert(m);
    }
    return meanings;
}

void TestDemoContent::vocabularyQuizNeverOffersTwoWordsOfOneMeaning()
{
    // The quiz draws the wrong options of a word from the ids of its letter, widened
    // to at least 50 ids within the table; two words of one meaning in that range
    // would make a question with two right answers.
    const QStringList bounds = rows(QStringLiteral("select min(wordid), max(wordid) from words"));
    const qint64 minId = bounds.first().section(QLatin1Char('|'), 0, 0).toLongLong();
    const qint64 maxId = bounds.first().section(QLatin1Char('|'), 1, 1).toLongLong();
    // Maps each word id to its word and its parsed meanings. Ids not in the table give an empty
    // set through value().
    QHash<qint64, QPair<QString, QSet<QString>>> words;
    for (const QString &r : rows(QStringLiteral("select WordID, Word, Explain from Words")))
        words.insert(r.section(QLatin1Char('|'), 0, 0).toLongLong(),
                     {r.section(QLatin1Char('|'), 1, 1), meaningsOf(r.section(QLatin1Char('|'), 2))});
    // Checks the parser against word 1, whose meanings must include the expected term.
    QVERIFY(words.value(1).second.contains(QStringLiteral("腹部")));

    int ranges = 0;
    for (const QString &group : rows(QStringLiteral("select g.CategoryID from CategoryInfo g, CategoryInfo m where g.pid=m.CategoryID and m.pid=0 and m.OrderIndex='5'"))) {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const QStringList r = rows(QStringLiteral("select min(wordid) as minwordid,max(wordid) as maxwordid, count(*) as TotalWords from words "
                                                      "where categoryid=%1 and word like '%2' ").arg(group, QString(QLatin1Char(letter)) + QLatin1Char('%')));
            if (r.first().section(QLatin1Char('|'), 2).toLongLong() == 0)
                continue;
            const qint64 lo = r.first().section(QLatin1Char('|'), 0, 0).toLongLong();
            const qint64 hi = r.first().section(QLatin1Char('|'), 1, 1).toLongLong();
            qint64 first = lo;
            qint64 last = hi;
            // Short ranges are widened by half the shortfall on each side, rounded up, and clipped
            // at the table's first and last ids. For example, lo=10 and hi=29 is 20 ids, so
            // half=(50-20+1)/2=15. With minId=1 the range becomes first=1 (only 9 ids below exist)
            // and last=44 when maxId allows.
            if (hi - lo + 1 < 50) {
                const qint64 half = (50 - (hi - lo + 1) + 1) / 2;
                first = lo - std::min(half, lo - minId);
                last = hi + std::min(half, maxId - hi);
            }
            ++ranges;
            // Each word of the letter is compared with every other id in the widened range. Any
            // shared meaning fails and names both words.
            for (qint64 id = lo; id <= hi; ++id) {
                for (qint64 other = first; other <= last; ++other) {
                    if (other == id)
                        continue;
                    const QSet<QString> shared = words.value(id).second & words.value(other).second;
                    QVERIFY2(shared.isEmpty(), qPrintable(QStringLiteral("%1 / %2: %3").arg(words.value(id).first, words.value(other).first,
                                                                                             QStringList(shared.begin(), shared.end()).join(QLatin1Char(',')))));
                }
            }
        }
    }
    // At least 15 letter ranges must be checked.
    QVERIFY(ranges >= 15);
}

void TestDemoContent::studyPlanIsOpen()
{
    QVERIFY(count(QStringLiteral("select count(*) from studyplan")) >= 6);
    // Every plan entry must be unfinished, meaning IsEnd is 0.
    QCOMPARE(count(QStringLiteral("select count(*) from studyplan where IsEnd<>0")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from studyplan where ifnull(Purpose,'')='' or ifnull(Hard,'')='' or ifnull(Content,'')='' "
                                  "or ifnull(Focus,'')='' or ifnull(Suggest,'')=''")), 0);
    // Module 1 needs a group for the plan entries to appear in.
    QVERIFY(count(QStringLiteral("select count(*) from CategoryInfo g, CategoryInfo m where g.pid=m.CategoryID and m.pid=0 and m.OrderIndex='1'")) >= 1);
}

void TestDemoContent::informationGroupsResolveToPages()
{
    // ParamKey 13 holds "groupid:infoid;" pairs with a trailing ';'. SkipEmptyParts drops the
    // empty piece after that final separator.
    const QString map = rows(QStringLiteral("select ParamValue from paramconfig where ParamKey = 13")).first();
    QVERIFY(map.endsWith(QLatin1Char(';')));
    QHash<QString, QString> infoOf;
    for (const QString &pair : map.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char(':'));
        // Each pair has exactly one colon.
        QCOMPARE(parts.size(), 2);
        infoOf.insert(parts.at(0), parts.at(1));
    }
    const QStringList groups = rows(QStringLiteral("select m.OrderIndex, g.CategoryID from CategoryInfo g, CategoryInfo m "
                                                   "where g.pid=m.CategoryID and m.pid=0 and m.OrderIndex in ('6','7')"));
    QVERIFY(groups.size() >= 3);
    // Equal sizes, plus each group id being found, mean the map has exactly one entry for each
    // group of modules 6 and 7.
    QCOMPARE(infoOf.size(), groups.size());
    QString contactPages;
    for (const QString &g : groups) {
        const QString id = g.section(QLatin1Char('|'), 1, 1);
        QVERIFY2(infoOf.contains(id), qPrintable(id));
        // The info id is quoted, so it is compared as text.
        const QStringList page = rows(QStringLiteral("select Content from testinfo where infoid='%1'").arg(infoOf.value(id)));
        QCOMPARE(page.size(), 1);
        QVERIFY(page.first().startsWith(QLatin1String("<!DOCTYPE html>")));
        QVERIFY(page.first().contains(QLatin1String("lang=\"zh-CN\"")));
        // Row "7|id" belongs to module 7. Only those pages are collected for the picture-path
        // checks below.
        if (g.startsWith(QLatin1Char('7')))
            contactPages += page.first();
    }
    for (const char *path : {"images/ShellFrame/Lumora软件出版社证明.jpg", "images/ShellFrame/Lumora软件版权证.jpg", "images/Template/zhengce.gif"})
        QVERIFY2(contactPages.contains(QString::fromUtf8(path)), path);
}

void TestDemoContent::artDrawsEveryPictureTheBankNames()
{
    QVERIFY2(m_artExit == 0, qPrintable(m_artLog));
    struct Set
    {
        QString prefix;
        QSize size;
    };
    QList<Set> sets;
    // Remark is the prefix of a three-picture button set. Rows with pid 0, the top-level modules,
    // use 100x60 pictures and all others use 200x30. The ParamKey 12 prefix adds a 16x16 set.
    for (const QString &r : rows(QStringLiteral("select pid, Remark from CategoryInfo where ifnull(Remark,'')<>''")))
        sets << Set{r.section(QLatin1Char('|'), 1), r.startsWith(QLatin1String("0|")) ? QSize(100, 60) : QSize(200, 30)};
    sets << Set{rows(QStringLiteral("select ParamValue from paramconfig where ParamKey=12")).first(), QSize(16, 16)};
    // At least 20 sets: nine modules, ten or more groups, and the ParamKey 12 set.
    QVERIFY(sets.size() >= 9 + 10 + 1);
    for (const Set &set : sets) {
        for (int n = 1; n <= 3; ++n) {
            // Each set needs files prefix1.bmp to prefix3.bmp. The format is checked from the file
            // itself, not from its name.
            const QString file = QDir(m_programDir).filePath(set.prefix + QString::number(n) + QStringLiteral(".bmp"));
            QImageReader reader(file);
            QCOMPARE(reader.format(), QByteArray("bmp"));
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(file));
            QCOMPARE(image.size(), set.size);
        }
        // The three looks differ.
        const QImage one(QDir(m_programDir).filePath(set.prefix + QStringLiteral("1.bmp")));
        const QImage three(QDir(m_programDir).filePath(set.prefix + QStringLiteral("3.bmp")));
        QVERIFY2(one != three, qPrintable(set.prefix));
    }

    for (const QString &type : rows(QStringLiteral("select CategoryTypeID from CategoryType"))) {
        // Each category type needs a 120x32 caption picture named after its id.
        const QImage image(QDir(m_programDir).filePath(QStringLiteral("images/Template/CateType_%1_1.jpg").arg(type)));
        QCOMPARE(image.size(), QSize(120, 32));
    }
    QCOMPARE(count(QStringLiteral("select count(*) from CategoryDetail d where not exists (select 1 from CategoryType t where t.CategoryTypeID=d.CategoryTypeID)")), 0);

    // Collects every "[~name]" marker in passages, question texts, options, answers and prompts.
    // ifnull is needed because missing options are NULL, and NULL || anything yields NULL, which
    // would hide the markers in the other columns.
    static const QRegularExpression marker(QStringLiteral("\\[~([^\\]]+)\\]"));
    QSet<QString> inline_;
    for (const QString &text : rows(QStringLiteral("select InstanceDesc from CategoryDetail union all select QuestionText from MedicalInfo "
                                                   "union all select ifnull(A,'')||ifnull(B,'')||ifnull(C,'')||ifnull(D,'')||ifnull(E,'')||Answer||Prompt from MedicalInfo"))) {
        for (auto it = marker.globalMatch(text); it.hasNext();)
            inline_.insert(it.next().captured(1));
    }
    QVERIFY(inline_.size() >= 3);
    for (const QString &name : inline_) {
        // Each marker names a file under "images/Test Images/" that must load and be at least 100
        // pixels wide.
        const QImage image(QDir(m_programDir).filePath(QStringLiteral("images/Test Images/") + name));
        QVERIFY2(!image.isNull() && image.width() >= 100, qPrintable(name));
    }
}

void TestDemoContent::artDrawsTheFixedPictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("title bar") << QStringLiteral("images/ShellFrame/MainContentTitle.jpg") << QSize(800, 30) << QByteArray("jpeg");
    // One row per number button, named "W_1", "W_2" and so on through addRow's %d.
    for (int n : {1, 2, 24, 100, 200})
        QTest::addRow("W_%d", n) << QStringLiteral("images/Template/W_%1.jpg").arg(n) << QSize(32, 26) << QByteArray("jpeg");
    QTest::newRow("publisher certificate") << QStringLiteral("images/Template/Lumora软件出版社证明.jpg") << QSize(480, 340) << QByteArray("jpeg");
    QTest::newRow("copyright certificate") << QStringLiteral("images/Template/Lumora软件版权证.jpg") << QSize(480, 340) << QByteArray("jpeg");
    QTest::newRow("policy banner") << QStringLiteral("images/Template/zhengce.gif") << QSize(200, 48) << QByteArray("gif");
}

void TestDemoContent::artDrawsTheFixedPictures()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QVERIFY2(m_artExit == 0, qPrintable(m_artLog));
    QImageReader reader(QDir(m_programDir).filePath(file));
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    // Not a blank canvas: a drawing has a few distinct colours.
    QSet<QRgb> colours;
    // Sampling every second pixel in both directions is enough to tell a drawing from a flat fill.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    QVERIFY(colours.size() >= 4);
    if (file.startsWith(QLatin1String("images/Template/W_"))) {
        // The number button is light, so the page can draw its states over it.
        QVERIFY(qGray(image.pixel(3, 3)) > 220);
        // Every button other than W_1 must differ from W_1, so the numbers are not one copied
        // picture.
        QVERIFY(file.contains(QLatin1String("W_1.")) || image != QImage(QDir(m_programDir).filePath(QStringLiteral("images/Template/W_1.jpg"))));
    }
}

// QTEST_MAIN creates a GUI application object when Qt GUI is linked, unlike the guiless main of
// the source-format test.
QTEST_MAIN(TestDemoContent)
#include "tst_democontent.moc"
