#include "core/bank/learner/LearnerMigrations.h"

namespace Bank {

// Each migration is a list of statements with "%1" standing for the schema name.
// Never change a migration once released: add the next one at the end.
const QList<QStringList> &LearnerMigrations()
{
    static const QList<QStringList> steps{
        // 1: the file's identity, the markings and one event per question marked.
        {
            QStringLiteral("create table %1.LearnerInfo (Key TEXT PRIMARY KEY, Value TEXT NOT NULL)"),
            QStringLiteral("insert into %1.LearnerInfo (Key, Value) values ('Format', 'vellum-learner')"),
            QStringLiteral("create table %1.Marking (MarkingID INTEGER PRIMARY KEY, Uid TEXT NOT NULL UNIQUE, "
                           "MarkedAtUtc TEXT NOT NULL, StudyDay TEXT NOT NULL, Module TEXT NOT NULL, Item TEXT NOT NULL)"),
            QStringLiteral("create table %1.AnswerEvent (EventID INTEGER PRIMARY KEY, MarkingUid TEXT NOT NULL, "
                           "QuestionID INTEGER NOT NULL, SubCategory INTEGER NOT NULL, AnsweredAtUtc TEXT NOT NULL, "
                           "StudyDay TEXT NOT NULL, Module TEXT NOT NULL, Item TEXT NOT NULL, "
                           "Outcome INTEGER NOT NULL, Answer TEXT NOT NULL, UNIQUE (MarkingUid, QuestionID, SubCategory))"),
            QStringLiteral("create index %1.AnswerEvent_Question on AnswerEvent (QuestionID, AnsweredAtUtc)"),
        },
        // 2: settings kept with the learner, and events by study day (statistics).
        {
            QStringLiteral("create table %1.Setting (Key TEXT PRIMARY KEY, Value TEXT NOT NULL)"),
            QStringLiteral("create index %1.AnswerEvent_Day on AnswerEvent (StudyDay)"),
        },
        // 3: flagged questions, and timed exam attempts with the answers given so
        // far, saved as they change so that a closed window loses nothing.
        {
            QStringLiteral("create table if not exists %1.FlaggedQuestion (QuestionID INTEGER PRIMARY KEY, "
                           "FlaggedAtUtc TEXT NOT NULL)"),
            QStringLiteral("create table if not exists %1.ExamAttempt (AttemptID INTEGER PRIMARY KEY, "
                           "PaperID INTEGER NOT NULL, Paper TEXT NOT NULL, Mode INTEGER NOT NULL, "
                           "LimitMs INTEGER NOT NULL, UsedMs INTEGER NOT NULL DEFAULT 0, StartedAtUtc TEXT NOT NULL, "
                           "DeadlineUtc TEXT NOT NULL DEFAULT '', State INTEGER NOT NULL DEFAULT 0, "
                           "EndedAtUtc TEXT NOT NULL DEFAULT '', MarkingUid TEXT NOT NULL DEFAULT '', "
                           "Pauses TEXT NOT NULL DEFAULT '', SectionTimes TEXT NOT NULL DEFAULT '', "
                           "RightCount INTEGER NOT NULL DEFAULT 0, QuestionCount INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral("create index if not exists %1.ExamAttempt_Paper on ExamAttempt (PaperID, State)"),
            QStringLiteral("create table if not exists %1.ExamAttemptAnswer (AttemptID INTEGER NOT NULL, "
                           "QuestionID INTEGER NOT NULL, Answer TEXT NOT NULL, PRIMARY KEY (AttemptID, QuestionID))"),
        },
    };
    return steps;
}

} // namespace Bank
