/*
 * Builds the bank that the search tests read: makeFullBank's empty tables, then rows in
 * CategoryInfo, CategoryType, CategoryDetail, MedicalInfo, ClassHead and Words. The ids chain into
 * places: CategoryInfo gives module, group and item (3 → 31 → 311), CategoryDetail gives an item
 * its SubCategory (311 → 1001), and each MedicalInfo row names a SubCategory. The texts carry
 * markup, picture markers, accents, an apostrophe, words that look like FTS or SQL operators, and
 * Chinese runs.
 */
#pragma once

#include "BankFixture.h"
#include "core/SQLiteDatabase.h"

#include <QString>

// A small encrypted bank with English and Chinese texts in every searchable
// place: chapter questions (module "3"), a passage, a lesson (module "2") and
// words (module "5").
namespace SearchBank {

inline void make(const QString &file, const QByteArray &key)
{
    BankFixture::makeFullBank(file, key, QStringLiteral("search"), {});
    // The bank is reopened with ExistingOnly so that these rows go into the file just made.
    TSQLiteDatabase db(file, key, TSQLiteDatabase::OpenMode::ExistingOnly);
    db.execSQL(QStringLiteral(
        "insert into CategoryInfo values (2,0,'2','课堂讲解',''),(21,2,'1','第一单元',''),(211,21,'1','第一课',''),"
        "(3,0,'3','章节练习',''),(31,3,'1','基础医学',''),(311,31,'1','感染',''),(312,31,'2','阅读',''),"
        "(5,0,'5','词汇练习',''),(51,5,'1','常用词汇','')"));
    db.execSQL(QStringLiteral("insert into CategoryType values (1,'单项选择',1),(4,'阅读理解',4)"));
    // The text of 1004 is the passage: a bold tag and a picture marker around "electrocardiogram",
    // plus a Chinese run, so the tests can check that only its words are indexed.
    db.execSQL(QStringLiteral(
        "insert into CategoryDetail values (311,1,1001,'','0'),"
        "(312,4,1004,'Passage: the <b>electrocardiogram</b> [~ecgtrace.jpg] showed 心肌梗死 in the patient.','1'),"
        "(211,1,2001,'','0')"));
    // AnswerCount and Answer are literals, leaving ten placeholders, in order: MedicalID,
    // SubCategory, OrderIndex, QuestionText, A, B, C, D and Prompt.
    const QString question = QStringLiteral(
        "insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, C, D, Answer, Prompt) "
        "values (?,?,?,?,4,?,?,?,?,'A',?)");
    // 100103 holds "or", "near" and "drop table orders" for the operator rows; 100105 a span whose
    // class value and picture file must not be found; 100106 an accent and an apostrophe.
    const QVariantList rows[] = {
        {100101, 1001, 1, QStringLiteral("Which infection is caused by bacteria?"), QStringLiteral("pneumonia"),
         QStringLiteral("asthma"), QStringLiteral("gout"), QStringLiteral("anaemia"), QStringLiteral("细菌感染")},
        {100102, 1001, 2, QStringLiteral("What follows deep vein thrombosis?"), QStringLiteral("stroke"),
         QStringLiteral("fever"), QStringLiteral("rash"), QStringLiteral("cough"), QStringLiteral("术后发生肺动脉栓塞是常见的并发症")},
        {100103, 1001, 3, QStringLiteral("The nurse gave insulin or glucose near the bed; drop table orders."),
         QStringLiteral("yes"), QStringLiteral("no"), QString(), QString(), QString()},
        {100104, 1001, 4, QStringLiteral("Insulin alone lowers sugar."), QStringLiteral("yes"), QStringLiteral("no"),
         QString(), QString(), QString()},
        {100105, 1001, 5, QStringLiteral("<span class=\"infarct\">Heart</span> sounds [~murmurpic.jpg] are heard."),
         QStringLiteral("yes"), QStringLiteral("no"), QString(), QString(), QString()},
        {100106, 1001, 6, QStringLiteral("Café au lait spots and O'Brien's sign."), QStringLiteral("yes"),
         QStringLiteral("no"), QString(), QString(), QString()},
        {100401, 1004, 1, QStringLiteral("What did the trace show?"), QStringLiteral("infarct"), QStringLiteral("nothing"),
         QString(), QString(), QString()},
        {200101, 2001, 1, QStringLiteral("Lesson exercise on the heart."), QStringLiteral("yes"), QStringLiteral("no"),
         QString(), QString(), QString()},
    };
    for (const QVariantList &row : rows)
        db.execSQL(question, row);
    // Lesson 211: the tests find "The heart pumps blood." under the target "Essay" and "心脏泵血。"
    // under "Trans".
    db.execSQL(QStringLiteral("insert into ClassHead values (211, 'The heart pumps blood.', 'pump: 泵', "
                              "'Notes on cardiac output.', '心脏泵血。')"));
    // Word 1 of group 51: "infarction" stems to "infarct" and its sentence holds 心肌梗死, so both
    // queries list it as "3:1".
    db.execSQL(QStringLiteral("insert into Words values (1, 'infarction', '梗死', 'necrosis', "
                              "'Myocardial infarction is common.', '心肌梗死很常见。', 51)"));
}

} // namespace SearchBank
