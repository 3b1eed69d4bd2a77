#pragma once

#include <QList>
#include <QString>
#include <optional>

class TSQLiteDatabase;

// The questions the study plan spreads over the days before the exam: those of
// the chapter module's items, in chapter order.
namespace Bank {

struct ChapterQuestion
{
    qint64 medicalId = 0;
    qint64 subCategory = 0;
    QString typeId;   // "0"/"1" single choice, "2" multiple choice, "3" text answer
    int answerCount = 0;
};

// Each question once, in the order of the chapters (groups, then items), the
// sets and the questions. Raises VellumError.
QList<ChapterQuestion> ChapterQuestions(TSQLiteDatabase &db);

// One question's type and options (nothing for an id the bank does not hold).
// Raises VellumError.
std::optional<ChapterQuestion> QuestionKind(TSQLiteDatabase &db, qint64 medicalId);

} // namespace Bank
