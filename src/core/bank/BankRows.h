#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Plain rows read from the question bank, as the page builders take them. Texts
// are as stored: question texts, options and passages may carry markup and
// inline picture markers.
namespace Bank {

// One row of MedicalInfo.
struct Question
{
    QString id;          // MedicalID
    QString text;        // QuestionText
    QStringList options; // A, B, ... as many as AnswerCount; read for the choice types only
    QString answer;
    QString prompt;
    QString orderIndex;  // OrderIndex: the number shown where the page numbers nothing itself
};

// One row of CategoryDetail with the questions of its sub-category.
struct QuestionSet
{
    QString key;      // CategoryTypeID: the block key of the page
    QString typeText; // CategoryTypeText
    QString sub;      // SubCategory
    QString type;     // TypeID: "0"/"1" one choice, "2" several, "3" a text answer
    QString essay;    // InstanceDesc: the passage, empty for none
    QList<Question> questions;
};

// One section of an exam paper: a category type with its sets (sub-categories),
// one set per passage.
struct ExamSection
{
    QString key;      // CategoryTypeID
    QString typeText; // CategoryTypeText
    QList<QuestionSet> sets;
};

// The lecture texts of a lesson (a row of ClassHead).
struct LessonTexts
{
    QString essay; // Essay: the passage
    QString words; // Words: its vocabulary
    QString notes; // Notes
    QString trans; // Trans: the translation
};

// A category type that holds questions last answered wrongly.
struct ReviewType
{
    int id = 0;
    QString text;
};

// The answer types whose options are read and shown.
inline bool IsChoiceType(const QString &type)
{
    return type == QLatin1String("0") || type == QLatin1String("1") || type == QLatin1String("2");
}

} // namespace Bank
