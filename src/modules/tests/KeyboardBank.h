/*
 * Fills a test bank with a chapter-practice tree and an exam paper, their question types, the
 * sections that link them, and eight questions.
 */
#pragma once

#include "GuiTestSupport.h"

// Chapter practice (toolbar 3) and the exam (toolbar 4). Chapter 311 has two
// sections: single choice (three questions) and a text answer; chapter 312 one
// multiple-choice question. Paper 411: a passage section (two passages) and a
// text-answer section.
inline void fillKeyboardBank(GuiTest::TestProgram &program)
{
    program.exec(QStringLiteral("insert into ParamConfig values (1,5,'键盘','ITEM'),(2,12,'','images/LeftMenu/Item_'),"
                                "(4,14,'',''),(5,15,'',''),(6,16,'',''),(7,17,'','')"));
    // The second value is the parent id: 3 and 4 are top level (parent 0), 31 sits under 3 with
    // chapters 311 and 312, and 41 under 4 with paper 411.
    program.exec(QStringLiteral(
        "insert into CategoryInfo values (3,0,'3','章节练习',''),(4,0,'4','模拟考试',''),(31,3,'1','基础医学',''),"
        "(311,31,'1','两种题型',''),(312,31,'2','多选',''),(41,4,'1','模拟试卷',''),(411,41,'1','试卷一','')"));
    program.exec(QStringLiteral("insert into CategoryType values (1,'单项选择',1),(2,'填空',2),(3,'多项选择',3),(7,'阅读理解',0)"));
    // Each row ties a category and a type to a sub-category id that the questions point to by
    // SubCategory; only 4101 and 4102 carry a passage text.
    program.exec(QStringLiteral(
        "insert into CategoryDetail values (311,1,1001,'','0'),(311,2,1002,'','3'),(312,3,1003,'','2'),"
        "(411,7,4101,'Passage A.','1'),(411,7,4102,'Passage B.','1'),(411,2,4104,'','3')"));
    const QString question = QStringLiteral(
        "insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, C, D, E, Answer, Prompt) "
        "values (?,?,?,?,?,?,?,?,?,?,?,?)");
    // Options a question lacks are bound as null; AnswerCount equals the options given, and text
    // answers have 0 options and the answer word in Answer.
    const QVariant none;
    // MedicalID is SubCategory × 100 + OrderIndex: 1001 and order 3 give 100103.
    const QVariantList rows[] = {
        {100101, 1001, 1, QStringLiteral("The organ that pumps blood is the ___."), 3, QStringLiteral("heart"), QStringLiteral("liver"),
         QStringLiteral("kidney"), none, none, QStringLiteral("A"), QString()},
        {100102, 1001, 2, QStringLiteral("Insulin is made in the ___."), 3, QStringLiteral("liver"), QStringLiteral("pancreas"),
         QStringLiteral("spleen"), none, none, QStringLiteral("B"), QString()},
        {100103, 1001, 3, QStringLiteral("Which is a bone?"), 5, QStringLiteral("aorta"), QStringLiteral("ileum"), QStringLiteral("femur"),
         QStringLiteral("retina"), QStringLiteral("cortex"), QStringLiteral("C"), QString()},
        {100201, 1002, 1, QStringLiteral("The ___ pumps blood."), 0, none, none, none, none, none, QStringLiteral("heart"), QString()},
        {100301, 1003, 1, QStringLiteral("Which are organs of digestion?"), 4, QStringLiteral("stomach"), QStringLiteral("lung"),
         QStringLiteral("colon"), QStringLiteral("skin"), none, QStringLiteral("AC"), QString()},
        {410101, 4101, 1, QStringLiteral("What pumps blood?"), 2, QStringLiteral("the heart"), QStringLiteral("the lungs"), none, none, none,
         QStringLiteral("A"), QString()},
        {410201, 4102, 1, QStringLiteral("What breathes?"), 2, QStringLiteral("the heart"), QStringLiteral("the lungs"), none, none, none,
         QStringLiteral("B"), QString()},
        {410401, 4104, 1, QStringLiteral("The ___ filter blood."), 0, none, none, none, none, none, QStringLiteral("kidneys"), QString()},
    };
    // Each row's twelve values bind to the placeholders in the insert's column order.
    for (const QVariantList &row : rows)
        program.exec(question, row);
}

