/*
 * Reads the vocabulary module's groups and words through the data module. Each read runs inside
 * ReportedRead, so a failed query (OpenSQL giving no table) and a row the field readers reject
 * both end as no value, while an empty result is still a value. Every input is bound, and a group
 * id is converted by categoryValue before binding.
 */
#include "core/bank/WordReads.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/bank/ReportedRead.h"
#include "core/SQLiteDatabase.h"

namespace Bank {

namespace {

// The groups are the direct children of the module's CategoryInfo row.
const QString GroupsQuery = QStringLiteral("select * from CategoryInfo where pid=? order by CategoryID asc");
// An aggregate without group by returns one row even for an empty table, with NULL min and max.
const QString TableRangeQuery = QStringLiteral("select min(wordid) as minid,max(wordid) as maxid from words");
// The letter plus % matches words beginning with it: "b" becomes "b%", which matches both "Bone"
// and "bile", since SQLite's LIKE ignores ASCII case.
const QString LetterCountQuery = QStringLiteral(
    "select min(wordid) as minwordid,max(wordid) as maxwordid, count(*) as TotalWords from words where categoryid=? and "
    "word like ? ");
// In SQLite's "Limit a, b" form, a is the offset and b the count, so offset 40 and count 20 give
// the 41st to 60th matching rows.
const QString LetterPageQuery = QStringLiteral("Select * from Words Where categoryid=? and Word Like ? Limit ? , ? ");
const QString LookupQuery = QStringLiteral("select * from Words where Word = ? limit 1");
const QString IdExistsQuery = QStringLiteral("select wordid from words where wordid=?");
// Four single-row subqueries are cross-joined into one row of columns A to D, but the result has
// no row at all when any subquery is empty.
const QString MeaningsQuery = QStringLiteral(
    "select *from (select explain As A from words where wordid=? ) As A, (select explain As B from words where wordid=? ) "
    "As B, (select explain As C from words where wordid=? ) As C, (select explain As D from words where wordid=? )");
// The fallback returns the wordid and meaning of whichever of the four ids have words, in no set
// order.
const QString SomeMeaningsQuery = QStringLiteral("select wordid, explain from words where wordid in (?,?,?,?)");

// A group's CategoryID goes to SQL as the integer it is; anything else as text,
// which matches no row.
QVariant categoryValue(const QString &categoryId)
{
    bool ok = false;
    // "12" binds as the integer 12, while "12a" fails to parse and binds as the text "12a".
    const qlonglong value = categoryId.toLongLong(&ok);
    return ok ? QVariant(value) : QVariant(categoryId);
}

Word readWord(const TSQLiteTable &row)
{
    // Columns are read by name, so readWord takes any select * row of Words.
    return Word{GetFieldStr(row, QStringLiteral("WordID")),    GetFieldStr(row, QStringLiteral("Word")),
                GetFieldStr(row, QStringLiteral("Explain")),   GetFieldStr(row, QStringLiteral("Similar")),
                GetFieldStr(row, QStringLiteral("ExampleEn")), GetFieldStr(row, QStringLiteral("ExampleCn"))};
}

// min() and max() over no rows are NULL: they read as 0, as the counts do.
qint64 intOrZero(const TSQLiteTable &row, const QString &column)
{
    if (row.value(row.fieldIndex(column)).isNull())
        return 0;
    return GetFieldInt(row, column);
}

} // namespace

std::optional<QList<VocabularyGroup>> VocabularyGroups(TdmMain &dm, qint64 moduleCategoryId)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<VocabularyGroup>> {
        const auto rows = dm.OpenSQL(GroupsQuery, {moduleCategoryId});
        // OpenSQL gives nothing when the query failed, and the data module has already shown that
        // failure.
        if (!rows)
            return std::nullopt;
        QList<VocabularyGroup> groups;
        for (; !rows->eof(); rows->next())
            groups << VocabularyGroup{GetFieldStr(*rows, QStringLiteral("CategoryID")), GetFieldStr(*rows, QStringLiteral("DisplayText")),
                                      GetFieldStr(*rows, QStringLiteral("Remark"))};
        return groups;
    });
}

std::optional<WordIdRange> WordTableRange(TdmMain &dm)
{
    return ReportedRead(dm, [&]() -> std::optional<WordIdRange> {
        const auto rows = dm.OpenSQL(TableRangeQuery);
        if (!rows)
            return std::nullopt;
        // An empty table still gives one row, and intOrZero turns its NULLs into {0, 0}.
        if (rows->eof())
            return WordIdRange{};
        return WordIdRange{intOrZero(*rows, QStringLiteral("minid")), intOrZero(*rows, QStringLiteral("maxid"))};
    });
}

std::optional<LetterWords> LetterWordCount(TdmMain &dm, const QString &categoryId, const QString &letter)
{
    return ReportedRead(dm, [&]() -> std::optional<LetterWords> {
        const auto rows = dm.OpenSQL(LetterCountQuery, {categoryValue(categoryId), letter + QLatin1Char('%')});
        if (!rows)
            return std::nullopt;
        // With no matching word, count is 0 and both ids read as 0 through intOrZero.
        if (rows->eof())
            return LetterWords{};
        return LetterWords{{intOrZero(*rows, QStringLiteral("minwordid")), intOrZero(*rows, QStringLiteral("maxwordid"))},
                           intOrZero(*rows, QStringLiteral("TotalWords"))};
    });
}

std::optional<QList<Word>> LetterWordPage(TdmMain &dm, const QString &categoryId, const QString &letter, qint64 offset,
                                          qint64 count)
{
    return ReportedRead(dm, [&]() -> std::optional<QList<Word>> {
        const auto rows = dm.OpenSQL(LetterPageQuery, {categoryValue(categoryId), letter + QLatin1Char('%'), offset, count});
        if (!rows)
            return std::nullopt;
        QList<Word> words;
        // rowCount sizes the list for the whole page before the rows are walked.
        words.reserve(rows->rowCount());
        for (; !rows->eof(); rows->next())
            words << readWord(*rows);
        return words;
    });
}

std::optional<Word> LookUpWord(TdmMain &dm, const QString &typed)
{
    return ReportedRead(dm, [&]() -> std::optional<Word> {
        auto rows = dm.OpenSQL(LookupQuery, {typed});
        // Example: typed "its'" finds nothing as typed and is tried again as "its", while text
        // without apostrophes is looked up once.
        const QString stripped = QString(typed).remove(QLatin1Char('\''));
        // The retry also follows a failed first query, provided stripping changed the text.
        if ((!rows || rows->eof()) && stripped != typed)
            rows = dm.OpenSQL(LookupQuery, {stripped});
        if (!rows || rows->eof())
            return std::nullopt;
        return readWord(*rows);
    });
}

std::optional<bool> WordIdExists(TdmMain &dm, qint64 id)
{
    return ReportedRead(dm, [&]() -> std::optional<bool> {
        const auto rows = dm.OpenSQL(IdExistsQuery, {id});
        if (!rows)
            return std::nullopt;
        // Any row at all means the id is taken.
        return !rows->eof();
    });
}

std::optional<std::array<QString, 4>> WordMeanings(TdmMain &dm, const std::array<qint64, 4> &ids)
{
    return ReportedRead(dm, [&]() -> std::optional<std::array<QString, 4>> {
        std::array<QString, 4> meanings;
        // The same four ids, in the same order, feed both queries.
        const QVariantList values{ids[0], ids[1], ids[2], ids[3]};
        // The four meanings in one row; there is no row when an id has no word.
        const auto row = dm.OpenSQL(MeaningsQuery, values);
        if (!row)
            return std::nullopt;
        // Every id has a word, so the single row holds all four meanings in order.
        if (!row->eof()) {
            static const QString columns[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
            for (size_t i = 0; i < meanings.size(); ++i)
                meanings[i] = GetFieldStr(*row, columns[i]);
            return meanings;
        }
        const auto rows = dm.OpenSQL(SomeMeaningsQuery, values);
        if (!rows)
            return std::nullopt;
        for (; !rows->eof(); rows->next()) {
            const qint64 id = GetFieldInt(*rows, QStringLiteral("wordid"));
            // Ids are matched by value, so a repeated id fills each of its positions, and an id
            // without a word keeps an empty meaning. Example: for ids {5, 7, 9, 5} where 7 has no
            // word, the first query gives no row; here word 5 fills positions 0 and 3, word 9
            // fills position 2, and position 1 stays empty.
            for (size_t i = 0; i < ids.size(); ++i) {
                if (ids[i] == id)
                    meanings[i] = GetFieldStr(*rows, QStringLiteral("explain"));
            }
        }
        return meanings;
    });
}

} // namespace Bank
