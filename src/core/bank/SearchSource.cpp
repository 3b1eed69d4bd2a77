/*
 * Reads every searchable text of the bank, and the place it is shown at, for the full-text index.
 * ReadSearchPlaces builds two lookups from the three-level CategoryInfo tree: items and groups.
 * ReadSearchTexts hands questions, passages, lessons and words to a callback, in that order, each
 * tagged with the id of its place. Questions and words are read in pages keyed on their ids. A
 * false from the callback ends every later phase.
 */
#include "core/bank/SearchSource.h"

#include "core/SQLiteDatabase.h"

namespace Bank {

namespace {

// Each item is a grandchild of a top-level module (pid 0). The row gives the item, its group and
// its module, and the module's OrderIndex serves as the module key.
const QString ItemPlacesQuery = QStringLiteral(
    "select i.CategoryID, i.DisplayText, g.CategoryID, g.DisplayText, m.OrderIndex, m.DisplayText "
    "from CategoryInfo i join CategoryInfo g on g.CategoryID=i.pid join CategoryInfo m on m.CategoryID=g.pid "
    "where m.pid=0");
// Groups are the direct children of a top-level module; they are the places of words.
const QString GroupPlacesQuery = QStringLiteral(
    "select g.CategoryID, g.DisplayText, m.OrderIndex, m.DisplayText "
    "from CategoryInfo g join CategoryInfo m on m.CategoryID=g.pid where m.pid=0");
// q.* keeps the option columns the bank has (A to D, or up to E).
const QString QuestionsQuery = QStringLiteral(
    "select q.*, d.CategoryID as SearchItemID from MedicalInfo q join CategoryDetail d on d.SubCategory=q.SubCategory "
    "where q.MedicalID>? order by q.MedicalID limit ?");
// Only sets with a non-empty passage are read. The fourth column is the smallest MedicalID of the
// set, the question brought into view.
const QString PassagesQuery = QStringLiteral(
    "select d.CategoryID, d.SubCategory, d.InstanceDesc, "
    "(select min(m.MedicalID) from MedicalInfo m where m.SubCategory=d.SubCategory) "
    "from CategoryDetail d where d.InstanceDesc is not null and d.InstanceDesc<>''");
// A CategoryID with several ClassHead rows contributes only its row with the lowest rowid.
const QString LessonsQuery = QStringLiteral(
    "select CategoryID, Essay, Words, Notes, Trans from ClassHead "
    "where rowid in (select min(rowid) from ClassHead group by CategoryID)");
// Paged like the questions: each page holds the WordIDs above the last one seen, in WordID order.
const QString WordsQuery = QStringLiteral(
    "select WordID, Word, Explain, Similar, ExampleEn, ExampleCn, categoryid from Words "
    "where WordID>? order by WordID limit ?");

QString text(const TSQLiteTable &row, int column)
{
    return row.value(column).toString();
}

} // namespace

SearchPlaces ReadSearchPlaces(TSQLiteDatabase &db)
{
    SearchPlaces places;
    for (TSQLiteTable rows = db.getTable(ItemPlacesQuery); !rows.eof(); rows.next()) {
        // QHash::insert replaces an existing key, so an item id met twice keeps its last row.
        places.items.insert(rows.value(0).toLongLong(),
                            SearchPlace{text(rows, 4), text(rows, 5), rows.value(2).toLongLong(), text(rows, 3),
                                        rows.value(0).toLongLong(), text(rows, 1)});
    }
    for (TSQLiteTable rows = db.getTable(GroupPlacesQuery); !rows.eof(); rows.next()) {
        // A group has no item, so itemId is 0 and itemName is empty.
        places.groups.insert(rows.value(0).toLongLong(),
                             SearchPlace{text(rows, 2), text(rows, 3), rows.value(0).toLongLong(), text(rows, 1), 0, {}});
    }
    return places;
}

void ReadSearchTexts(TSQLiteDatabase &db, const std::function<bool(const QList<SearchSourceText> &)> &take)
{
    QList<SearchSourceText> chunk;
    // Keyset paging: each statement takes the ChunkRows questions after the last MedicalID seen,
    // and -1 starts below every id.
    qint64 last = -1;
    for (;;) {
        TSQLiteTable rows = db.getTable(QuestionsQuery, {last, ChunkRows});
        if (rows.eof())
            break;
        // Column positions are looked up anew for each statement because q.* carries only the
        // option columns this bank has.
        const int id = rows.fieldIndex(QStringLiteral("MedicalID"));
        const int item = rows.fieldIndex(QStringLiteral("SearchItemID"));
        const int order = rows.fieldIndex(QStringLiteral("OrderIndex"));
        QList<int> textColumns{rows.fieldIndex(QStringLiteral("QuestionText"))};
        // Parts run question text, then the options present, then Prompt, so a bank with options A
        // to D gives six parts per question.
        for (const char *letter : {"A", "B", "C", "D", "E", "F"}) {
            if (rows.columns().contains(QLatin1String(letter), Qt::CaseInsensitive))
                textColumns << rows.fieldIndex(QLatin1String(letter));
        }
        textColumns << rows.fieldIndex(QStringLiteral("Prompt"));
        chunk.clear();
        for (; !rows.eof(); rows.next()) {
            // After the loop, last holds the chunk's highest MedicalID, the lower bound of the
            // next statement.
            last = rows.value(id).toLongLong();
            SearchSourceText t{SearchKind::Question, rows.value(item).toLongLong(), QString::number(last), {},
                               rows.value(order).toLongLong(), {}};
            for (int column : textColumns)
                t.parts << text(rows, column);
            chunk << t;
        }
        // take receives a reference to chunk, which is cleared and refilled afterwards, so it must
        // copy whatever it keeps.
        if (!take(chunk))
            return;
    }

    chunk.clear();
    // Passages and lessons go out as one chunk each, and take is called even when that chunk is
    // empty.
    for (TSQLiteTable rows = db.getTable(PassagesQuery); !rows.eof(); rows.next()) {
        chunk << SearchSourceText{SearchKind::Passage, rows.value(0).toLongLong(), text(rows, 3), {},
                                  rows.value(1).toLongLong(), {text(rows, 2)}};
    }
    if (!take(chunk))
        return;

    chunk.clear();
    static const QStringList Tabs{QStringLiteral("Essay"), QStringLiteral("Words"), QStringLiteral("Notes"),
                                  QStringLiteral("Trans")};
    for (TSQLiteTable rows = db.getTable(LessonsQuery); !rows.eof(); rows.next()) {
        // Each lesson gives four texts, one per tab. Tab i reads column i+1, matching the query's
        // column order, and its index is the order.
        for (int tab = 0; tab < Tabs.size(); ++tab)
            chunk << SearchSourceText{SearchKind::Lesson, rows.value(0).toLongLong(), Tabs.at(tab), {}, tab,
                                      {text(rows, tab + 1)}};
    }
    if (!take(chunk))
        return;

    last = -1;
    for (;;) {
        TSQLiteTable rows = db.getTable(WordsQuery, {last, ChunkRows});
        if (rows.eof())
            break;
        chunk.clear();
        for (; !rows.eof(); rows.next()) {
            last = rows.value(0).toLongLong();
            // A word's place is its group (categoryid), and its WordID is both target and order.
            // The word itself is the title and also the first of the parts.
            chunk << SearchSourceText{SearchKind::Word, rows.value(6).toLongLong(), QString::number(last), text(rows, 1),
                                      last, {text(rows, 1), text(rows, 2), text(rows, 3), text(rows, 4), text(rows, 5)}};
        }
        if (!take(chunk))
            return;
    }
}

} // namespace Bank
