#pragma once

#include "SeededRandom.h"

#include <QList>
#include <QString>

// Medical terms built from word parts, for generated question banks: a stem names
// an organ or tissue ("hepat", liver, 肝), a suffix what happens to it ("itis",
// inflammation, 炎), a modifier qualifies the whole ("chronic", 慢性). Every term
// carries its English and Chinese meaning, so that questions, options and
// vocabulary entries can be made from it and stay consistent with each other.
namespace VellumBank {

struct TermStem
{
    QString root;    // joins the suffix directly: "hepat" + "itis"
    QString organ;   // English: "liver"
    QString organCn; // Chinese: "肝"
};

struct TermSuffix
{
    QString ending;    // "itis", "omegaly"
    QString meaning;   // English, %1 the organ: "inflammation of the %1"
    QString meaningCn; // Chinese, %1 the organ: "%1炎"
};

struct TermModifier
{
    QString word; // "chronic"
    QString cn;   // "慢性"
};

struct MedicalTerm
{
    int stem = 0;
    int suffix = 0;
    int modifier = -1; // none
    int variant = 0;   // 0, or the type number that tells two terms of the same parts apart

    QString word() const;
    QString meaning() const;   // English
    QString meaningCn() const; // Chinese
    QChar initial() const { return word().at(0).toUpper(); }
};

const QList<TermStem> &termStems();
const QList<TermSuffix> &termSuffixes();
const QList<TermModifier> &termModifiers();

// A term of one word (stem and suffix) with the given parts.
MedicalTerm simpleTerm(int stem, int suffix);

// Hands out terms of one initial letter without repeating one: in a shuffled
// order first the one-word terms, then those with a modifier, then the same terms
// again with a type number ("hepatitis type 2").
class TermSupply
{
public:
    TermSupply(QChar letter, SeededRandom &random);
    MedicalTerm take();

private:
    QList<MedicalTerm> m_terms;
    qsizetype m_next = 0;
    int m_round = 0;
};

} // namespace VellumBank
