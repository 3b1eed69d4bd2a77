#include "core/search/SearchIndex.h"

#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace Search {

namespace {

// Raised when the layout of the index changes: an older index is made again.
const QString Format = QStringLiteral("1");

const QStringList Schema{
    QStringLiteral("create table if not exists SearchState (Name TEXT PRIMARY KEY, Value TEXT)"),
    QStringLiteral("create table if not exists SearchPlace (docid INTEGER PRIMARY KEY, Kind INTEGER, ModuleKey TEXT, "
                   "ModuleName TEXT, GroupID INTEGER, GroupName TEXT, ItemID INTEGER, ItemName TEXT, Target TEXT, Title TEXT)"),
    QStringLiteral("create virtual table if not exists SearchText using fts4(en, zh, tokenize=porter)"),
};

// Documents of one kind have docids from kind * KindSpan on, in the order they are
// listed: a query reads them in docid order and stops at its limit, unsorted.
constexpr qint64 KindSpan = 1000000000;

const QString FindQuery = QStringLiteral(
    "select p.Kind, p.ModuleKey, p.ModuleName, p.GroupID, p.GroupName, p.ItemID, p.ItemName, p.Target, p.Title, "
    "snippet(SearchText, char(2), char(3), '…', 0, 14), SearchText.en "
    "from SearchText join SearchPlace p on p.docid=SearchText.docid "
    "where SearchText match ? and SearchText.docid between ? and ? limit ?");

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
    const TSQLiteTable rows = db.getTable(QStringLiteral("select Value from SearchState where Name=?"), {name});
    return rows.eof() ? QString() : rows.value(0).toString();
}

void setState(TSQLiteDatabase &db, const QString &name, const QString &value)
{
    db.execSQL(QStringLiteral("insert or replace into SearchState (Name, Value) values (?, ?)"), {name, value});
}

void createSchema(TSQLiteDatabase &db)
{
    // Readers go on while the index is written.
    db.getTable(QStringLiteral("pragma journal_mode=wal"));
    for (const QString &statement : Schema)
        db.execSQL(statement);
    const TSQLiteTable format = db.getTable(QStringLiteral("select Value from SearchState where Name='Format'"));
    if (!format.eof() && format.value(0).toString() == Format)
        return;
    db.beginTransaction();
    db.execSQL(QStringLiteral("drop table SearchText"));
    db.execSQL(QStringLiteral("drop table SearchPlace"));
    db.execSQL(QStringLiteral("delete from SearchState"));
    for (const QString &statement : Schema)
        db.execSQL(statement);
    setState(db, QStringLiteral("Format"), Format);
    db.commit();
}

void addToDigest(QCryptographicHash &digest, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const qint64 size = utf8.size();
    digest.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
    digest.addData(utf8);
}

void addToDigest(QCryptographicHash &digest, const Bank::SearchPlace &place)
{
    for (const QString &t : {place.moduleKey, place.moduleName, QString::number(place.groupId), place.groupName,
                             QString::number(place.itemId), place.itemName})
        addToDigest(digest, t);
}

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
    createSchema(index);
    if (schemaReady)
        schemaReady();

    const QString file = FileIdentity(bankPath);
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
                digest.addData(QByteArrayView("\n", 1));
                addToDigest(digest, QString::number(static_cast<int>(t.kind)) + QLatin1Char('/') + t.target);
                addToDigest(digest, *place);
                addToDigest(digest, joined);
                documents << Document{t.kind, *place, t.target, t.title, t.order, IndexText(joined), ChineseGrams(joined)};
            }
            return !cancel.load();
        });
    }
    if (cancel.load()) {
        report.cancelled = true;
        return report;
    }
    const QString content = QString::fromLatin1(digest.result().toHex());
    if (complete && state(index, QStringLiteral("BankContent")) == content) {
        // Only the learner's history changed the file.
        setState(index, QStringLiteral("BankFile"), file);
        return report;
    }

    std::stable_sort(documents.begin(), documents.end(), listedBefore);
    index.beginTransaction();
    index.execSQL(QStringLiteral("delete from SearchState where Name in ('BankFile', 'BankContent')"));
    index.execSQL(QStringLiteral("delete from SearchText"));
    index.execSQL(QStringLiteral("delete from SearchPlace"));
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
                docid = kind * KindSpan;
                previousKind = kind;
            }
            ++docid;
            index.execSQL(QStringLiteral("insert into SearchText (docid, en, zh) values (?, ?, ?)"), {docid, d.en, d.zh});
            index.execSQL(QStringLiteral("insert into SearchPlace values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {docid, kind, d.place.moduleKey, d.place.moduleName, d.place.groupId, d.place.groupName,
                           d.place.itemId, d.place.itemName, d.target, d.title});
        }
        index.commit();
    }
    // One b-tree instead of one per chunk: queries read less. Left for another
    // start when the program is ending: the index answers without it.
    if (!cancel.load())
        index.execSQL(QStringLiteral("insert into SearchText (SearchText) values ('optimize')"));
    index.beginTransaction();
    setState(index, QStringLiteral("BankFile"), file);
    setState(index, QStringLiteral("BankContent"), content);
    index.commit();
    report.rebuilt = true;
    report.texts = static_cast<int>(documents.size());
    return report;
}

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
    if (match.isEmpty())
        return results;
    for (const Bank::SearchKind kind : {Bank::SearchKind::Question, Bank::SearchKind::Passage, Bank::SearchKind::Lesson,
                                        Bank::SearchKind::Word}) {
        const qint64 first = static_cast<qint64>(kind) * KindSpan;
        // One more than listed tells whether there are more.
        TSQLiteTable rows = m_db->getTable(FindQuery, {match, first, first + KindSpan - 1, perKind + 1});
        int n = 0;
        for (; !rows.eof(); rows.next()) {
            if (++n > perKind) {
                results.kindsCut << kind;
                break;
            }
            Hit hit;
            hit.kind = static_cast<Bank::SearchKind>(rows.value(0).toInt());
            hit.place = Bank::SearchPlace{rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toLongLong(),
                                          rows.value(4).toString(), rows.value(5).toLongLong(), rows.value(6).toString()};
            hit.target = rows.value(7).toString();
            hit.title = rows.value(8).toString();
            const QString marked =
                query.words.isEmpty() ? ChineseSnippet(rows.value(10).toString(), query) : rows.value(9).toString();
            hit.snippetHtml = SnippetHtml(marked, query);
            hit.snippetText = WithoutMarkers(marked);
            results.hits << hit;
        }
    }
    return results;
}

} // namespace Search
