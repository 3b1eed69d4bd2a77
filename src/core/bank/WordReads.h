#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TdmMain;

// The reads of the vocabulary module. Values reach SQL only as bound parameters.
// A failed read (the query, or a row the field readers cannot take) has been
// shown by the data module and gives no value.
namespace Bank {

// One row of Words, as the vocabulary page shows it.
struct Word
{
    QString id;        // WordID
    QString word;      // Word
    QString explain;   // Explain: the Chinese meaning
    QString similar;   // Similar: synonyms
    QString exampleEn; // ExampleEn
    QString exampleCn; // ExampleCn
};

// Smallest and largest WordID of a set of words; both 0 when the set is empty.
struct WordIdRange
{
    qint64 min = 0;
    qint64 max = 0;
};

// The words of one initial letter within a vocabulary group.
struct LetterWords
{
    WordIdRange ids;
    qint64 total = 0;
};

// A vocabulary group: one CategoryInfo row under the module.
struct VocabularyGroup
{
    QString id;      // CategoryID, as text: matched against the words' categoryid
    QString caption; // DisplayText
    QString picture; // Remark: the prefix of the caption's picture set
};

// The vocabulary groups of the module, in CategoryID order.
std::optional<QList<VocabularyGroup>> VocabularyGroups(TdmMain &dm, qint64 moduleCategoryId);

// The WordID range of the whole Words table.
std::optional<WordIdRange> WordTableRange(TdmMain &dm);

// The id range and number of the words of a vocabulary group (its CategoryID as
// the group carries it) that begin with the letter, in either case.
std::optional<LetterWords> LetterWordCount(TdmMain &dm, const QString &categoryId, const QString &letter);

// The words of the group and letter from `offset` on, at most `count`, in the
// table's own order.
std::optional<QList<Word>> LetterWordPage(TdmMain &dm, const QString &categoryId, const QString &letter, qint64 offset,
                                          qint64 count);

// The word as the learner typed it (a bound value). A word stored with an
// apostrophe ("Alzheimer's disease") is found as typed; when that finds nothing,
// the word is looked up again with every apostrophe removed, so that stray
// apostrophes do not hide it. No value when there is no such word or the read
// failed.
std::optional<Word> LookUpWord(TdmMain &dm, const QString &typed);

// Whether a word has this WordID.
std::optional<bool> WordIdExists(TdmMain &dm, qint64 id);

// The meanings (Explain) of four words, in the order given. An id of 0, or one
// without a word, gives an empty meaning.
std::optional<std::array<QString, 4>> WordMeanings(TdmMain &dm, const std::array<qint64, 4> &ids);

} // namespace Bank
