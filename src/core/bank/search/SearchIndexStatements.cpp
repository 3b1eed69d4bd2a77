/*
 * Keeps a full-text search index in SQLite. The index has three tables: SearchState holds
 * name/value notes, SearchPlace holds where each document leads, and an FTS4 SearchText table
 * holds each document's English and Chinese texts. SearchPlace and SearchText are keyed by the
 * same docid. PrepareSearchIndex runs first: it creates the tables and rebuilds them when the
 * stored format differs. InsertSearchDocument writes each document into both tables under one
 * docid, and FindSearchDocuments joins them back on that docid to return hits with a snippet.
 */
#include "core/bank/search/SearchIndexStatements.h"

#include "core/SQLiteDatabase.h"

namespace Bank {

namespace {

// Every statement is "if not exists", so running the list again on an existing index changes
// nothing; PrepareSearchIndex runs it twice.
const QStringList Schema{
    QStringLiteral("create table if not exists SearchState (Name TEXT PRIMARY KEY, Value TEXT)"),
    QStringLiteral("create table if not exists SearchPlace (docid INTEGER PRIMARY KEY, Kind INTEGER, ModuleKey TEXT, "
                   "ModuleName TEXT, GroupID INTEGER, GroupName TEXT, ItemID INTEGER, ItemName TEXT, Target TEXT, Title TEXT)"),
    QStringLiteral("create virtual table if not exists SearchText using fts4(en, zh, tokenize=porter)"),
};

// snippet() marks matches with char(2) and char(3), joins fragments with '…', and takes up to 14
// tokens from column 0 (en). The selected columns 0 to 10 are the indices FindSearchDocuments
// reads. The docid range is inclusive at both ends.
const QString FindQuery = QStringLiteral(
    "select p.Kind, p.ModuleKey, p.ModuleName, p.GroupID, p.GroupName, p.ItemID, p.ItemName, p.Target, p.Title, "
    "snippet(SearchText, char(2), char(3), '…', 0, 14), SearchText.en "
    "from SearchText join SearchPlace p on p.docid=SearchText.docid "
    "where SearchText match ? and SearchText.docid between ? and ? limit ?");

} // namespace

QString ReadSearchState(TSQLiteDatabase &db, const QString &name)
{
    const TSQLiteTable rows = db.getTable(QStringLiteral("select Value from SearchState where Name=?"), {name});
    // A name with no row gives a null QString.
    return rows.eof() ? QString() : rows.value(0).toString();
}

void WriteSearchState(TSQLiteDatabase &db, const QString &name, const QString &value)
{
    // Name is the primary key, so writing a name again replaces its value rather than adding a
    // row.
    db.execSQL(QStringLiteral("insert or replace into SearchState (Name, Value) values (?, ?)"), {name, value});
}

void PrepareSearchIndex(TSQLiteDatabase &db, const QString &format)
{
    // Readers go on while the index is written.
    db.getTable(QStringLiteral("pragma journal_mode=wal"));
    // The tables are made before the format check so that SearchState can be read on a brand-new
    // file.
    for (const QString &statement : Schema)
        db.execSQL(statement);
    const QString Format = QStringLiteral("Format");
    // Same format: the existing index and its notes are kept as they are.
    if (ReadSearchState(db, Format) == format)
        return;
    // Dropping, recreating and storing the new format commit together, so a failure leaves the old
    // index whole.
    db.beginTransaction();
    // These drops cannot miss: the schema above has just made sure the tables exist.
    db.execSQL(QStringLiteral("drop table SearchText"));
    db.execSQL(QStringLiteral("drop table SearchPlace"));
    // Every note goes, including the build sources, so the rebuilt index records only its new
    // format.
    db.execSQL(QStringLiteral("delete from SearchState"));
    for (const QString &statement : Schema)
        db.execSQL(statement);
    WriteSearchState(db, Format, format);
    db.commit();
}

void ClearSearchIndex(TSQLiteDatabase &db)
{
    // Only the two build-source notes are removed; Format stays, so the next PrepareSearchIndex
    // does not rebuild the tables.
    db.execSQL(QStringLiteral("delete from SearchState where Name in ('BankFile', 'BankContent')"));
    db.execSQL(QStringLiteral("delete from SearchText"));
    db.execSQL(QStringLiteral("delete from SearchPlace"));
}

void InsertSearchDocument(TSQLiteDatabase &db, const SearchDocumentRow &d)
{
    // The docid is set explicitly so that the SearchText row and the SearchPlace row share it as
    // their join key.
    db.execSQL(QStringLiteral("insert into SearchText (docid, en, zh) values (?, ?, ?)"), {d.docid, d.en, d.zh});
    // Values follow SearchPlace's column order from the schema; the kind is stored as its integer
    // value.
    db.execSQL(QStringLiteral("insert into SearchPlace values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {d.docid, static_cast<qint64>(d.kind), d.place.moduleKey, d.place.moduleName, d.place.groupId,
                d.place.groupName, d.place.itemId, d.place.itemName, d.target, d.title});
}

void OptimizeSearchIndex(TSQLiteDatabase &db)
{
    // An insert of 'optimize' into the table's own hidden column is FTS4's command to merge its
    // b-trees.
    db.execSQL(QStringLiteral("insert into SearchText (SearchText) values ('optimize')"));
}

QList<SearchHitRow> FindSearchDocuments(TSQLiteDatabase &db, const QString &match, qint64 firstDocid, qint64 lastDocid,
                                        int limit)
{
    QList<SearchHitRow> hits;
    // Parameters bind in the query's order: match expression, first docid, last docid, row limit.
    for (TSQLiteTable rows = db.getTable(FindQuery, {match, firstDocid, lastDocid, limit}); !rows.eof(); rows.next()) {
        SearchHitRow hit;
        hit.kind = static_cast<SearchKind>(rows.value(0).toInt());
        // Columns 1 to 6 go into the place in the same order InsertSearchDocument wrote them.
        hit.place = SearchPlace{rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toLongLong(),
                                rows.value(4).toString(), rows.value(5).toLongLong(), rows.value(6).toString()};
        hit.target = rows.value(7).toString();
        hit.title = rows.value(8).toString();
        hit.snippet = rows.value(9).toString();
        hit.en = rows.value(10).toString();
        hits << hit;
    }
    return hits;
}

} // namespace Bank
