/*
 * Builds and queries a full-text search index kept in a separate Search.db beside the bank.
 * UpdateIndex first compares the bank file's size and modification time with the BankFile state,
 * then a SHA-256 digest of every listed text with the BankContent state, and rewrites the index
 * only when the content differs. Documents are sorted by kind and place and given docids in one
 * range per kind, which IndexReader::find queries kind by kind with a row limit. The SQL work is
 * done by Bank:: helpers; this code decides what is indexed, in which order and under which docid.
 */
#include "core/search/SearchIndex.h"

#include "core/SQLiteDatabase.h"
#include "core/bank/search/SearchIndexStatements.h"
#include "core/VellumError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace Search {

namespace {

// Raised when the layout of the index changes: an older index is made again.
const QString Format = QStringLiteral("1");

// Documents of one kind have docids from kind * KindSpan on, in the order they are
// listed: a query reads them in docid order and stops at its limit, unsorted.
constexpr qint64 KindSpan = 1000000000;

// One listed text with its place and its sort key order; en and zh are the two indexed forms of
// the same joined text, from IndexText and ChineseGrams.
struct Document
{
    Bank::SearchKind kind;
    Bank::SearchPlace place;
    QString target, title;
    qint64 order;
    QString en, zh;
};

QString state(TSQLiteDatabase &db, const QString &name)
{
    return Bank::ReadSearchState(db, name);
}

void setState(TSQLiteDatabase &db, const QString &name, const QString &value)
{
    Bank::WriteSearchState(db, name, value);
}

// Each text is preceded by its byte length in native byte order, so the pair "ab", "c" and the
// pair "a", "bc" give different digests.
void addToDigest(QCryptographicHash &digest, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const qint64 size = utf8.size();
    digest.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
    digest.addData(utf8);
}

// All six place fields go into the digest, so a renamed module, group or item forces a rebuild
// even when the texts stay the same.
void addToDigest(QCryptographicHash &digest, const Bank::SearchPlace &place)
{
    for (const QString &t : {place.moduleKey, place.moduleName, QString::number(place.groupId), place.groupName,
                             QString::number(place.itemId), place.itemName})
        addToDigest(digest, t);
}

// Kind comes first, so each kind's documents are contiguous and the docids below rise within a
// kind; module, group, item and order follow, and stable_sort keeps the reading order for ties.
bool listedBefore(const Document &a, const Document &b)
{
    const auto key = [](const Document &d) {
        return std::make_tuple(static_cast<int>(d.kind), d.place.moduleKey, d.place.groupId, d.place.itemId, d.order);
    };
    return key(a) < key(b);
}

} // namespace

QString IndexPathFor(const QString &bankPath)
{
    return QFileInfo(bankPath).absolutePath() + QStringLiteral("/Search.db");
}

// For example "4096:123456789" for a 4096-byte file; a change to either part marks the bank file
// as changed.
QString FileIdentity(const QString &path)
{
    const QFileInfo info(path);
    return QString::number(info.size()) + QLatin1Char(':')
           + QString::number(info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch());
}

BuildReport UpdateIndex(const QString &bankPath, const QString &indexPath, const QByteArray &key,
                        const std::atomic<bool> &cancel, const std::function<void()> &schemaReady)
{
    BuildReport report;
    TSQLiteDatabase index(indexPath, key);
    // Prepared before schemaReady is called, so the callback can rely on the index tables
    // existing.
    Bank::PrepareSearchIndex(index, Format);
    if (schemaReady)
        schemaReady();

    const QString file = FileIdentity(bankPath);
    // BankContent is written only at the end of a finished build, so a non-empty value marks a
    // complete index; with the file unchanged as well, the default report (not rebuilt, not
    // cancelled) is returned.
    const bool complete = !state(index, QStringLiteral("BankContent")).isEmpty();
    if (complete && state(index, QStringLiteral("BankFile")) == file)
        return report;

    // Read every text (short reads), note the digest, keep the index form.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QList<Document> documents;
    {
        TSQLiteDatabase bank(bankPath, key, TSQLiteDatabase::OpenMode::ExistingOnly);
        const Bank::SearchPlaces places = Bank::ReadSearchPlaces(bank);
        Bank::ReadSearchTexts(bank, [&](const QList<Bank::SearchSourceText> &chunk) {
            for (const Bank::SearchSourceText &t : chunk) {
                const bool byGroup = t.kind == Bank::SearchKind::Word;
                // Words are placed by their group and every other kind by its item.
                const auto place = byGroup ? places.groups.constFind(t.placeId) : places.items.constFind(t.placeId);
                // A text no side bar leads to cannot be opened: it is not listed.
                if (place == (byGroup ? places.groups.cend() : places.items.cend()))
                    continue;
                QStringList plain;
                for (const QString &part : t.parts) {
                    const QString p = PlainText(part);
                    if (!p.isEmpty())
                        plain << p;
                }
                if (plain.isEmpty())
                    continue;
                const QString joined = plain.join(QStringLiteral(" · "));
                // A separator before each document puts document boundaries into the digest.
                digest.addData(QByteArrayView("\n", 1));
                addToDigest(digest, QString::number(static_cast<int>(t.kind)) + QLatin1Char('/') + t.target);
                addToDigest(digest, *place);
                addToDigest(digest, joined);
                documents << Document{t.kind, *place, t.target, t.title, t.order, IndexText(joined), ChineseGrams(joined)};
            }
            // Returning false asks the reader to stop early; the check after the block then
            // returns before the index is touched.
            return !cancel.load();
        });
    }
    if (cancel.load()) {
        report.cancelled = true;
        return report;
    }
    const QString content = QString::fromLatin1(digest.result().toHex());
    // With the same content, only the new file identity is stored and the documents are left as
    // they are.
    if (complete && state(index, QStringLiteral("BankContent")) == content) {
        // Only the learner's history changed the file.
        setState(index, QStringLiteral("BankFile"), file);
        return report;
    }

    std::stable_sort(documents.begin(), documents.end(), listedBefore);
    // The clearing is committed on its own; insertion then runs in chunks of ChunkRows rows, each
    // in its own transaction, so cancellation is checked between chunks.
    index.beginTransaction();
    Bank::ClearSearchIndex(index);
    index.commit();

    qint64 previousKind = -1;
    qint64 docid = 0;
    for (qsizetype from = 0; from < documents.size(); from += Bank::ChunkRows) {
        if (cancel.load()) {
            report.cancelled = true;
            return report;
        }
        index.beginTransaction();
        const qsizetype to = std::min<qsizetype>(documents.size(), from + Bank::ChunkRows);
        for (qsizetype i = from; i < to; ++i) {
            const Document &d = documents.at(i);
            const qint64 kind = static_cast<qint64>(d.kind);
            if (kind != previousKind) {
                // The first document of kind k gets k * KindSpan + 1, for example 2000000001 for
                // kind 2, which keeps it inside the range find queries for that kind.
                docid = kind * KindSpan;
                previousKind = kind;
            }
            ++docid;
            Bank::InsertSearchDocument(index, {docid, d.kind, d.place, d.target, d.title, d.en, d.zh});
        }
        index.commit();
    }
    // One b-tree instead of one per chunk: queries read less. Left for another
    // start when the program is ending: the index answers without it.
    if (!cancel.load())
        Bank::OptimizeSearchIndex(index);
    // Both states are written last in one transaction, so a build that returns earlier never
    // records the new content.
    index.beginTransaction();
    setState(index, QStringLiteral("BankFile"), file);
    setState(index, QStringLiteral("BankContent"), content);
    index.commit();
    report.rebuilt = true;
    report.texts = static_cast<int>(documents.size());
    return report;
}

// ExistingOnly: the index must already have been created by UpdateIndex.
IndexReader::IndexReader(const QString &indexPath, const QByteArray &key)
    : m_db(std::make_unique<TSQLiteDatabase>(indexPath, key, TSQLiteDatabase::OpenMode::ExistingOnly))
{
}

IndexReader::~IndexReader() = default;

bool IndexReader::isComplete()
{
    return !state(*m_db, QStringLiteral("BankContent")).isEmpty();
}

Results IndexReader::find(const QString &typed, int perKind)
{
    Results results;
    const Query query = ParseQuery(typed);
    const QString match = MatchExpression(query);
    // An empty match expression returns no hits and runs no query.
    if (match.isEmpty())
        return results;
    for (const Bank::SearchKind kind : {Bank::SearchKind::Question, Bank::SearchKind::Passage, Bank::SearchKind::Lesson,
                                        Bank::SearchKind::Word}) {
        const qint64 first = static_cast<qint64>(kind) * KindSpan;
        // One more than listed tells whether there are more.
        const QList<Bank::SearchHitRow> rows = Bank::FindSearchDocuments(*m_db, match, first, first + KindSpan - 1, perKind + 1);
        int n = 0;
        for (const Bank::SearchHitRow &row : rows) {
            if (++n > perKind) {
                results.kindsCut << kind;
                break;
            }
            Hit hit;
            hit.kind = row.kind;
            hit.place = row.place;
            hit.target = row.target;
            hit.title = row.title;
            const QString marked =
                query.words.isEmpty() ? ChineseSnippet(row.en, query) : row.snippet;
            hit.snippetHtml = SnippetHtml(marked, query);
            hit.snippetText = WithoutMarkers(marked);
            results.hits << hit;
        }
    }
    return results;
}

} // namespace Search
