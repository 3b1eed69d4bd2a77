#pragma once

#include <QString>
#include <QStringList>

// The text side of the full-text search, without any database: what the index
// stores for a text and how a learner's query becomes an FTS4 MATCH expression.
//
// The index holds two columns per text, both tokenised by FTS4's `porter`
// tokenizer (ASCII case folded, English words stemmed):
//  - `en`: the plain text with accents folded ("café" -> "cafe"), case kept so
//    that it can be shown as a snippet;
//  - `zh`: the runs of Chinese characters as overlapping character pairs, each
//    run followed by its last character alone ("心电图" -> "心电 电图 图").
//    A Chinese query is the phrase of its own pairs, so it matches exactly the
//    texts that hold it as a substring; a one-character query is a prefix
//    ("心*"), which meets every pair starting with it and every run ending with it.
//
// Query syntax (see docs/ARCHITECTURE.md): the learner's text is plain
// text. It is cut into words (letters and digits) and Chinese runs; every other
// character, FTS operators and SQL included (" * - ' ( ) : ^ NEAR OR AND NOT), is a
// separator or an ordinary word. Each word becomes one double-quoted FTS token,
// all of them must match (AND); the last word also matches as a prefix while the
// learner is still typing it (no space after it yet) once it has three letters.
// The commonest English words ("the", "of", "or", ...) are left out unless the
// query holds nothing else.
namespace Search {

// The searchable text of bank markup: picture markers "[~name]" and HTML tags
// dropped, the common entities decoded, control characters and runs of white
// space made one space.
QString PlainText(const QString &markup);

// Accents folded (compatibility decomposition without combining marks): the
// form of the `en` column and of English query words.
QString FoldAccents(const QString &text);

// The `en` column of a plain text: accents folded, letters beyond ASCII case
// folded (the tokenizer folds ASCII only), and punctuation beyond ASCII made its
// ASCII form or a space (the tokenizer would keep "’" or "–" inside a word).
QString IndexText(const QString &plain);

// Whether the character is one of the Chinese (CJK) characters matched by substring.
bool IsCjk(char32_t c);

// The `zh` column of a text: pairs of each run of Chinese characters.
QString ChineseGrams(const QString &text);

// A learner's query, taken apart.
struct Query
{
    QStringList words;        // English words (and numbers), accents folded, lower case
    QStringList chineseRuns;  // runs of Chinese characters, in order
    bool lastIsPrefix = false; // the last word or run is still being typed
    bool isEmpty() const { return words.isEmpty() && chineseRuns.isEmpty(); }
};

Query ParseQuery(const QString &typed);

// The FTS4 MATCH expression of a query: every part a double-quoted token or
// phrase, joined by spaces (AND). Empty for an empty query. No column filter is
// needed (and FTS4 here ignores a quoted phrase behind one): English words never
// stand in `zh`, and a Chinese phrase met in `en` is a whole run there, which
// holds it as a substring all the same.
QString MatchExpression(const Query &query);

// Markers that the index's snippet function puts around a matched token.
inline constexpr QChar MatchStart{0x02};
inline constexpr QChar MatchEnd{0x03};

// HTML of a snippet: text escaped, the marked matches (and every occurrence of
// the query's Chinese runs) in <b>...</b>.
QString SnippetHtml(const QString &markedSnippet, const Query &query);

// A snippet cut from a plain text around the first occurrence of the first
// Chinese run: about `context` characters either side, with "…" where cut,
// matches marked with MatchStart/MatchEnd. The beginning of the text when the
// run is not found.
QString ChineseSnippet(const QString &plain, const Query &query, int context = 24);

// The snippet without its markers (the accessible text of a result).
QString WithoutMarkers(const QString &markedSnippet);

} // namespace Search
