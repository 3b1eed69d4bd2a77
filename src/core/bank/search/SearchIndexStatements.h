#pragma once

#include "core/bank/SearchSource.h"

#include <QList>
#include <QString>

class TSQLiteDatabase;

// The statements of the full-text index, Data/Search.db: a database of its own
// beside the bank (built by core/search/SearchIndex). Values are bound; every
// statement raises VellumError on failure.
namespace Bank {

// Makes the index's tables when missing, in write-ahead mode so that readers go
// on while it is written; an index of another `format` is emptied and made anew.
void PrepareSearchIndex(TSQLiteDatabase &db, const QString &format);

// The index's own notes (format, the bank file and content it was built from).
QString ReadSearchState(TSQLiteDatabase &db, const QString &name);
void WriteSearchState(TSQLiteDatabase &db, const QString &name, const QString &value);

// Empties the index and forgets what it was built from (inside the caller's
// transaction).
void ClearSearchIndex(TSQLiteDatabase &db);

// One document: its texts (the English with its stems, the Chinese as grams)
// and the place it leads to.
struct SearchDocumentRow
{
    qint64 docid = 0;
    SearchKind kind = SearchKind::Question;
    SearchPlace place;
    QString target;
    QString title;
    QString en;
    QString zh;
};
void InsertSearchDocument(TSQLiteDatabase &db, const SearchDocumentRow &document);
// Merges the index's b-trees into one: queries read less.
void OptimizeSearchIndex(TSQLiteDatabase &db);

// A document found: its place, a snippet of the English text with the matches
// between char(2) and char(3), and the whole English text.
struct SearchHitRow
{
    SearchKind kind = SearchKind::Question;
    SearchPlace place;
    QString target;
    QString title;
    QString snippet;
    QString en;
};
// Documents matching the full-text expression with docids from `firstDocid` to
// `lastDocid`, in docid order, at most `limit`.
QList<SearchHitRow> FindSearchDocuments(TSQLiteDatabase &db, const QString &match, qint64 firstDocid, qint64 lastDocid,
                                        int limit);

} // namespace Bank
