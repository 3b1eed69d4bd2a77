#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TSQLiteDatabase;

// The reads that feed the full-text index: every searchable text of the bank
// with the place it is shown at. They run on the index's own thread over a
// connection of its own, so they take the connection and raise VellumError on
// failure. Long tables are read in short statements of `ChunkRows` rows: a read
// never holds the bank long enough to keep the learner's writes waiting.
namespace Bank {

inline constexpr int ChunkRows = 2000;

// Where a text is shown: the module (its toolbar key and caption), the side-bar
// group and the item (a chapter, paper or lesson; none for a word).
struct SearchPlace
{
    QString moduleKey;
    QString moduleName;
    qint64 groupId = 0;
    QString groupName;
    qint64 itemId = 0;
    QString itemName;
};

// What a text is.
enum class SearchKind { Question = 0, Passage = 1, Lesson = 2, Word = 3 };

// One searchable text as stored (markup and picture markers included).
struct SearchSourceText
{
    SearchKind kind = SearchKind::Question;
    qint64 placeId = 0;  // the item (questions, passages, lessons) or the group (words)
    QString target;      // MedicalID to bring into view, the lesson's tab, or the WordID
    QString title;       // the word itself for words, else empty
    qint64 order = 0;    // order within the place
    QStringList parts;   // the texts, searched together
};

// The places of the three-level category tree: items by CategoryID, and groups
// by CategoryID (the places of words).
struct SearchPlaces
{
    QHash<qint64, SearchPlace> items;
    QHash<qint64, SearchPlace> groups;
};
SearchPlaces ReadSearchPlaces(TSQLiteDatabase &db);

// Hands every text of the bank, chunk by chunk, to `take`; stops when it
// answers false. Questions (text, options and explanation), passages (with the
// first question of their set as target), lessons (one text per tab) and words.
void ReadSearchTexts(TSQLiteDatabase &db, const std::function<bool(const QList<SearchSourceText> &)> &take);

} // namespace Bank
