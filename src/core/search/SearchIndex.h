#pragma once

#include "core/bank/SearchSource.h"
#include "core/search/SearchText.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class TSQLiteDatabase;

// The full-text index of the bank: an FTS4 table in a file of its own beside
// the bank (Data/Search.db), encrypted with the bank's key. The index records
// which bank it was built from: the bank file's size and time (a quick check)
// and a digest of every searchable text and caption (the bank file also changes
// when the learner's history is written, which must not cost a rebuild).
//
// The index's own SQL lives here: it is a database of this module, not the
// bank; the reads of the bank are in core/bank/SearchSource.
namespace Search {

// The index file of a bank, beside it.
QString IndexPathFor(const QString &bankPath);

// Size and modification time of a file, as recorded in the index.
QString FileIdentity(const QString &path);

struct BuildReport
{
    bool rebuilt = false;   // false: the index already matched the bank
    bool cancelled = false;
    int texts = 0;          // texts indexed by a rebuild
};

// Brings the index up to date with the bank; builds it when missing or when the
// bank's texts changed. `schemaReady` is called once the index's tables exist
// (queries may start then), `cancel` is checked between chunks. Raises
// VellumError when the bank or the index cannot be read or written.
BuildReport UpdateIndex(const QString &bankPath, const QString &indexPath, const QByteArray &key,
                        const std::atomic<bool> &cancel, const std::function<void()> &schemaReady = {});

// One result of a search.
struct Hit
{
    Bank::SearchKind kind = Bank::SearchKind::Question;
    Bank::SearchPlace place;
    QString target;      // MedicalID, lesson tab or WordID
    QString title;       // the word, for words
    QString snippetHtml; // escaped text, matches in <b>
    QString snippetText; // the same without markup
};

struct Results
{
    QList<Hit> hits;   // by kind, then module, group, item and order
    QList<Bank::SearchKind> kindsCut; // kinds that had more results than listed
};

// Queries over a connection of their own (the thread that made the reader).
class IndexReader final
{
public:
    // Opens an index that exists; raises VellumError otherwise.
    IndexReader(const QString &indexPath, const QByteArray &key);
    ~IndexReader();
    IndexReader(const IndexReader &) = delete;
    IndexReader &operator=(const IndexReader &) = delete;

    // Whether the index was built to the end for the bank it names.
    bool isComplete();
    // At most `perKind` results of each kind. The learner's text reaches SQL
    // only as the bound MATCH expression built from quoted tokens.
    Results find(const QString &typed, int perKind = 30);

private:
    std::unique_ptr<TSQLiteDatabase> m_db;
};

} // namespace Search
