// The full-text index on real encrypted banks: what a query finds, that the
// learner's operators are plain text, where a hit leads, and when the index is
// made again.

#include "SearchBank.h"
#include "TestSupport.h"
#include "core/VellumError.h"
#include "core/search/SearchIndex.h"
#include "core/search/SearchService.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Bank::SearchKind;
using TestSupport::Key;

namespace {

// "kind:target" of every hit, in the order listed.
QStringList targets(const Search::Results &results)
{
    // The kind is written as its integer value, so the expectations read like "0:100101".
    QStringList out;
    for (const Search::Hit &hit : results.hits)
        out << QString::number(static_cast<int>(hit.kind)) + QLatin1Char(':') + hit.target;
    return out;
}

} // namespace

// Slots run in declaration order; rebuiltOnlyWhenTheTextsChange swaps m_dir for a new bank, and
// the service test after it works on that bank.
class SearchIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void finds_data();
    void finds();
    void hitsCarryTheirPlaceAndSnippet();
    void indexIsEncrypted();
    void rebuiltOnlyWhenTheTextsChange();
    void serviceAnswersWhileAndAfterBuilding();

private:
    QString bankPath() const { return m_dir->filePath(QStringLiteral("MedicalDB EN.DB")); }
    QString indexPath() const { return Search::IndexPathFor(bankPath()); }
    Search::BuildReport update()
    {
        // A fresh flag that stays false, so each call runs to the end.
        std::atomic<bool> cancel{false};
        return Search::UpdateIndex(bankPath(), indexPath(), Key, cancel);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// One bank and index for the tests that only read; the others change copies.
void SearchIndexTest::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    SearchBank::make(bankPath(), Key);
    // The directory is new and holds no index, so this first update has to build it.
    QVERIFY(update().rebuilt);
}

void SearchIndexTest::finds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // Targets of the Question kind, the one written as 0.
    const auto q = [](int id) { return QStringLiteral("0:%1").arg(id); };
    // Stemming, case and accents.
    QTest::newRow("plural finds singular") << "infections " << QStringList{q(100101)};
    QTest::newRow("capitals") << "INFECTION " << QStringList{q(100101)};
    // No trailing space, so the last word counts as still being typed and "thromb" matches as a
    // prefix; the rows with a trailing space match whole words only.
    QTest::newRow("typed so far") << "thromb" << QStringList{q(100102)};
    QTest::newRow("accent typed, none stored") << "sugár " << QStringList{q(100104)};
    QTest::newRow("accent stored, none typed") << "cafe " << QStringList{q(100106)};
    // Chinese by substring, inside longer runs.
    QTest::newRow("pair inside a run") << "栓塞" << QStringList{q(100102)};
    QTest::newRow("three inside a run") << "动脉栓" << QStringList{q(100102)};
    QTest::newRow("one character, last of a run") << "症" << QStringList{q(100102)};
    // The pair "栓动" does not occur, since the text has the two characters in the other order.
    QTest::newRow("characters not adjacent") << "栓动" << QStringList{};
    // The passage of 1004 leads to its question 100401; the word's Chinese sentence gives "3:1".
    QTest::newRow("Chinese across kinds")
        << "心肌梗死" << QStringList{QStringLiteral("1:100401"), QStringLiteral("3:1")};
    QTest::newRow("English and Chinese together") << "thrombosis 并发症" << QStringList{q(100102)};
    // Markup and pictures are no text.
    QTest::newRow("tag name") << "span " << QStringList{};
    // The attribute value goes with the span tag; "infarct" is still met as 100401's option and as
    // the stem of "infarction".
    QTest::newRow("attribute value") << "infarct " << QStringList{q(100401), QStringLiteral("3:1")};
    QTest::newRow("picture file") << "murmurpic" << QStringList{};
    // The whole marker "[~...]" is removed, extension included.
    QTest::newRow("picture extension") << "jpg " << QStringList{};
    QTest::newRow("text beside a tag") << "heart sounds" << QStringList{q(100105)};
    QTest::newRow("passage text in bold") << "electrocardiogram " << QStringList{QStringLiteral("1:100401")};
    // Operators typed by the learner are words: only texts holding all of them.
    QTest::newRow("OR") << "insulin OR glucose " << QStringList{q(100103)};
    QTest::newRow("quoted NEAR") << "\"insulin\" NEAR bed " << QStringList{q(100103)};
    QTest::newRow("minus") << "insulin -glucose " << QStringList{q(100103)};
    // Star and minus are separators; "sugar" has no space after it and matches as a prefix, and
    // only 100104 holds both words.
    QTest::newRow("star") << "insulin* -sugar*" << QStringList{q(100104)};
    QTest::newRow("apostrophe") << "O'Brien's" << QStringList{q(100106)};
    QTest::newRow("SQL text") << "'); drop table orders; --" << QStringList{q(100103)};
    // "en" becomes an ordinary word that no text holds, not a column filter.
    QTest::newRow("column filter") << "en:insulin " << QStringList{};
    // Quote and parenthesis are separators; "insulin" still being typed matches as a prefix in
    // both insulin texts.
    QTest::newRow("unbalanced quote and parenthesis") << "\"(insulin" << QStringList{q(100103), q(100104)};
    // No words or runs remain, so the expression is empty and nothing is listed.
    QTest::newRow("nothing searchable") << "\" * - ( ) ' :" << QStringList{};
}

void SearchIndexTest::finds()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    Search::IndexReader reader(indexPath(), Key);
    Search::Results results;
    try {
        results = reader.find(typed);
    } catch (const VellumError &error) {
        QFAIL(qPrintable(error.message()));
    }
    QCOMPARE(targets(results), found);
}

void SearchIndexTest::hitsCarryTheirPlaceAndSnippet()
{
    Search::IndexReader reader(indexPath(), Key);
    QVERIFY(reader.isComplete());

    // Question hits come before the lesson text; within them, module "2" (200101) comes before
    // module "3" (100105).
    const Search::Results heart = reader.find(QStringLiteral("heart "));
    // By kind, then by module (the toolbar's order), group, item.
    QCOMPARE(targets(heart), (QStringList{QStringLiteral("0:200101"), QStringLiteral("0:100105"), QStringLiteral("2:Essay")}));
    const Search::Hit &question = heart.hits.at(1);
    QCOMPARE(question.place.moduleKey, QStringLiteral("3"));
    QCOMPARE(question.place.moduleName, QStringLiteral("章节练习"));
    QCOMPARE(question.place.groupId, 31);
    QCOMPARE(question.place.itemId, 311);
    QCOMPARE(question.place.itemName, QStringLiteral("感染"));
    // The span tag and the picture marker are gone from the snippet, and the options follow the
    // question, joined by " · ".
    QCOMPARE(question.snippetHtml, QStringLiteral("<b>Heart</b> sounds are heard. · yes · no"));
    QCOMPARE(question.snippetText, QStringLiteral("Heart sounds are heard. · yes · no"));
    QCOMPARE(heart.hits.at(0).place.moduleKey, QStringLiteral("2"));
    QCOMPARE(heart.hits.at(2).place.itemName, QStringLiteral("第一课"));

    const Search::Results lesson = reader.find(QStringLiteral("泵血"));
    QCOMPARE(targets(lesson), QStringList{QStringLiteral("2:Trans")});
    // The Chinese match is put in <b> by SnippetHtml, since the index's own snippet marks English
    // words only.
    QCOMPARE(lesson.hits.at(0).snippetHtml, QStringLiteral("心脏<b>泵血</b>。"));

    const Search::Results word = reader.find(QStringLiteral("necrosis "));
    QCOMPARE(targets(word), QStringList{QStringLiteral("3:1")});
    QCOMPARE(word.hits.at(0).title, QStringLiteral("infarction"));
    QCOMPARE(word.hits.at(0).place.groupId, 51);
    QCOMPARE(word.hits.at(0).place.moduleKey, QStringLiteral("5"));

    // More than listed: the kind says it was cut.
    const Search::Results cut = reader.find(QStringLiteral("yes "), 2);
    QCOMPARE(cut.hits.size(), 2);
    QCOMPARE(cut.kindsCut, QList<SearchKind>{SearchKind::Question});
}

void SearchIndexTest::indexIsEncrypted()
{
    QFile file(indexPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // The encrypted file has neither SQLite's header nor any stored text in the clear.
    QVERIFY(!content.startsWith("SQLite format 3"));
    QVERIFY(!content.contains("thrombosis"));
    // Opening or reading with another key raises VellumError.
    QVERIFY_THROWS_EXCEPTION(VellumError, Search::IndexReader(indexPath(), QByteArrayLiteral("Other-Key-0123456789a")).isComplete());
}

void SearchIndexTest::rebuiltOnlyWhenTheTextsChange()
{
    // A bank of its own, so the changes below leave the shared index of the read-only tests alone.
    m_dir = std::make_unique<QTemporaryDir>();
    SearchBank::make(bankPath(), Key);
    QVERIFY(update().rebuilt);
    // Nothing changed between the two calls, so the second finds the index up to date.
    QVERIFY(!update().rebuilt);
    {
        // The learner's history changes the file, not the texts.
        TSQLiteDatabase bank(bankPath(), Key, TSQLiteDatabase::OpenMode::ExistingOnly);
        // The history write changes the file's size or time but not the digest of its texts, so no
        // rebuild follows.
        bank.execSQL(QStringLiteral("insert into MedicalOPHistory values (100101, 1001, 1, 0, 0, 0, 1)"));
    }
    QVERIFY(!update().rebuilt);

    // A new bank (an upgrade) with a changed question.
    QFile::remove(bankPath());
    SearchBank::make(bankPath(), Key);
    {
        TSQLiteDatabase bank(bankPath(), Key, TSQLiteDatabase::OpenMode::ExistingOnly);
        bank.execSQL(QStringLiteral("update MedicalInfo set QuestionText='What follows an embolism?' where MedicalID=100102"));
    }
    const Search::BuildReport report = update();
    QVERIFY(report.rebuilt);
    QCOMPARE(report.texts, 14);
    Search::IndexReader reader(indexPath(), Key);
    QCOMPARE(targets(reader.find(QStringLiteral("embolism"))), QStringList{QStringLiteral("0:100102")});
    // The old wording of 100102 is gone from the rebuilt index.
    QCOMPARE(targets(reader.find(QStringLiteral("thrombosis"))), QStringList{});

    // A build cut short leaves the index incomplete; the next one finishes it.
    {
        TSQLiteDatabase bank(bankPath(), Key, TSQLiteDatabase::OpenMode::ExistingOnly);
        bank.execSQL(QStringLiteral("update Words set Explain='心肌坏死' where WordID=1"));
    }
    // A flag already set makes UpdateIndex stop at its first check and report cancelled.
    std::atomic<bool> cancel{true};
    QVERIFY(Search::UpdateIndex(bankPath(), indexPath(), Key, cancel).cancelled);
    QVERIFY(update().rebuilt);
    // The reader opened before these rebuilds reads the new rows: "坏死" from the changed Explain.
    QCOMPARE(targets(reader.find(QStringLiteral("坏死"))), QStringList{QStringLiteral("3:1")});
}

void SearchIndexTest::serviceAnswersWhileAndAfterBuilding()
{
    // Without an index the service has to build one, so it goes through Building.
    QFile::remove(indexPath());
    SearchService service;
    QSignalSpy changed(&service, &SearchService::stateChanged);
    service.start(bankPath(), Key);
    // start sets Building synchronously, before the worker has done anything.
    QCOMPARE(service.state(), SearchService::State::Building);
    // Never an error while building; results come once the texts are written.
    QTRY_VERIFY_WITH_TIMEOUT(service.state() == SearchService::State::Ready, 20000);
    // At least two signals: one from start and one from finishBuild.
    QVERIFY(changed.count() >= 2);
    QCOMPARE(targets(service.find(QStringLiteral("infections "))), QStringList{QStringLiteral("0:100101")});

    // A bank that cannot be read: the service says so and finds nothing.
    SearchService broken;
    // UpdateIndex raises for the missing bank, and the queued finishBuild sets Failed with the
    // error message.
    broken.start(m_dir->filePath(QStringLiteral("missing.db")), Key);
    QTRY_VERIFY_WITH_TIMEOUT(broken.state() == SearchService::State::Failed, 20000);
    QVERIFY(!broken.failure().isEmpty());
    // A Failed service answers empty without opening a reader.
    QVERIFY(broken.find(QStringLiteral("heart")).hits.isEmpty());
}

// No GUI is needed, but the queued finishBuild needs the event loop that QTRY_VERIFY_WITH_TIMEOUT
// spins.
QTEST_GUILESS_MAIN(SearchIndexTest)
#include "tst_searchindex.moc"
