/*
 * Adds a chapter-practice tree with a second group, three question types, three sections and four
 * questions to a test bank; it inserts no ParamConfig rows.
 */
#pragma once

#include "GuiTestSupport.h"

// Chapter practice (toolbar 3) with its review group: chapter 311 holds two
// single-choice questions and a text answer, chapter 312 a multiple-choice one.
// The caller adds its own parameters (and any other module) first.
inline void addTwoChapters(GuiTest::TestProgram &program)
{
    // Group 33 sits beside 31 under category 3 and is given no chapters or sections.
    program.exec(QStringLiteral("insert into CategoryInfo values (3,0,'3','章节练习',''),(31,3,'1','基础医学',''),"
                                "(33,3,'2','答错复习',''),(311,31,'1','两种题型',''),(312,31,'2','单一题型','')"));
    program.exec(QStringLiteral("insert into CategoryType values (1,'单项选择',1),(2,'填空',2),(3,'多项选择',3)"));
    program.exec(QStringLiteral("insert into CategoryDetail values (311,1,1001,'','0'),(311,2,1002,'','3'),(312,3,1003,'','2')"));
    // Only options A to C are written here, so this insert has ten placeholders.
    const QString question = QStringLiteral(
        "insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, C, Answer, Prompt) "
        "values (?,?,?,?,?,?,?,?,?,?)");
    // AnswerCount counts the non-null options: 2 and 2 for the single choices, 0 for the text
    // answer, 3 for the multiple choice answered AC.
    const QVariantList rows[] = {
        {100101, 1001, 1, QStringLiteral("The organ that pumps blood is the ___."), 2, QStringLiteral("heart"),
         QStringLiteral("liver"), QVariant(), QStringLiteral("A"), QString()},
        {100102, 1001, 2, QStringLiteral("Insulin is made in the ___."), 2, QStringLiteral("liver"),
         QStringLiteral("pancreas"), QVariant(), QStringLiteral("B"), QString()},
        {100201, 1002, 1, QStringLiteral("The ___ pumps blood."), 0, QVariant(), QVariant(), QVariant(), QStringLiteral("heart"), QString()},
        {100301, 1003, 1, QStringLiteral("Which are organs of digestion?"), 3, QStringLiteral("stomach"), QStringLiteral("lung"),
         QStringLiteral("colon"), QStringLiteral("AC"), QString()},
    };
    // Each row's ten values bind in the insert's column order.
    for (const QVariantList &row : rows)
        program.exec(question, row);
}
