#pragma once

#include <QString>

// Counts of the learner's progress, for the backup list and the installation's
// log. Each query yields its counts in one row; they take no values.
namespace Bank {

// Questions of a bank answered at least once.
inline const QString PractisedCountQuery = QStringLiteral(
    "select count(distinct MedicalID) from MedicalOPHistory where coalesce(YD, 0) > 0 or coalesce(CD, 0) > 0");
// Study-plan entries marked done in a bank.
inline const QString PlanMarksCountQuery = QStringLiteral("select count(*) from studyplan where IsEnd=1");
// Answers on record in a learner file opened on its own.
inline const QString AnswersCountQuery = QStringLiteral("select count(*) from AnswerEvent");
// Over the bank with the learner file attached as "learner": the answers on
// record, and their questions, that the bank no longer holds.
inline const QString AnswersWithoutQuestionQuery = QStringLiteral(
    "select count(*), count(distinct QuestionID) from learner.AnswerEvent "
    "where QuestionID not in (select MedicalID from main.MedicalInfo)");

} // namespace Bank
