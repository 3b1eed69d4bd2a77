#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Generated question banks of any size, for measuring the program on a bank as
// large as a real one and for tests that need many rows.
//
// A generated bank has the schema and the fixed rows of the demo bank (the nine
// modules, the category types, the parameters, the information pages and their
// groups) and, made from the seed, everything else: lessons with their texts and
// exercises, chapters of typical sizes (10 to 60 questions, some of 200) in many
// groups, exam papers of 100 questions in five sections, the wrong-answer review
// group, vocabulary groups with words of every initial letter, a study plan and a
// practice history with right and wrong outcomes. The same options give the same
// rows, on every machine.
//
// Questions are shared out: one exam paper per 500 questions, one lesson per 400
// (at least two), the rest in chapters. There is one vocabulary group per 1000
// words (at least two). History rows are written set by set, as the program
// writes them when a set is first shown; more rows than questions give some
// questions a second row, which the program's statements treat like one.
namespace VellumBank {

struct GeneratorOptions
{
    std::uint64_t seed = 1;
    int questions = 50000;
    int words = 20000;
    int history = 200000;
};

// The smallest bank that still has every module: one paper, two lessons and a
// few chapters; two vocabulary groups with every letter.
inline constexpr int MinGeneratedQuestions = 300;
inline constexpr int MinGeneratedWords = 52;

// Writes the bank to path (replacing a previous file only once it is complete) in
// one transaction with bound values. Raises VellumError for options out of range
// or when the bank cannot be written.
void generateBank(const QString &path, const QByteArray &key, const GeneratorOptions &options);

} // namespace VellumBank
