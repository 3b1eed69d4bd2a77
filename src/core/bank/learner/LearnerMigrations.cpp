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
        // 4: running totals of the answers on record, by study day and set and by
        // question, kept by a trigger at every event written (a marking, an import),
        // so that the statistics read a few rows a day instead of every event; the
        // exam-day forecast of each day; the markings by day and by module. Events
        // already on record are totalled here.
        {
            QStringLiteral("create table if not exists %1.DayTally (StudyDay TEXT NOT NULL, SubCategory INTEGER NOT NULL, "
                           "Answered INTEGER NOT NULL, Correct INTEGER NOT NULL, PRIMARY KEY (StudyDay, SubCategory)) without rowid"),
            QStringLiteral("create table if not exists %1.QuestionTally (QuestionID INTEGER NOT NULL, SubCategory INTEGER NOT NULL, "
                           "Answered INTEGER NOT NULL, Correct INTEGER NOT NULL, LastDay TEXT NOT NULL, LastCorrect INTEGER NOT NULL, "
                           "PRIMARY KEY (QuestionID, SubCategory)) without rowid"),
            QStringLiteral("create index if not exists %1.QuestionTally_Sub on QuestionTally (SubCategory)"),
            // One exam-day forecast a study day, kept as it was computed that day.
            QStringLiteral("create table if not exists %1.ForecastDay (StudyDay TEXT PRIMARY KEY, ExamDay TEXT NOT NULL, "
                           "Score REAL NOT NULL, SeenShare REAL NOT NULL)"),
            QStringLiteral("create index if not exists %1.Marking_Day on Marking (StudyDay)"),
            QStringLiteral("create index if not exists %1.Marking_Module on Marking (Module, MarkedAtUtc)"),
            QStringLiteral("delete from %1.DayTally"),
            QStringLiteral("insert into %1.DayTally select StudyDay, SubCategory, sum(Outcome in (1, 2)), sum(Outcome = 1) "
                           "from %1.AnswerEvent group by StudyDay, SubCategory"),
            QStringLiteral("delete from %1.QuestionTally"),
            QStringLiteral("insert into %1.QuestionTally select QuestionID, SubCategory, sum(Outcome in (1, 2)), "
                           "sum(Outcome = 1), max(StudyDay), 0 from %1.AnswerEvent group by QuestionID, SubCategory"),
            QStringLiteral("update %1.QuestionTally set LastCorrect = coalesce((select e.Outcome = 1 from %1.AnswerEvent e "
                           "where e.QuestionID = QuestionTally.QuestionID and e.SubCategory = QuestionTally.SubCategory "
                           "order by e.StudyDay desc, e.AnsweredAtUtc desc, e.EventID desc limit 1), 0)"),
            // An "insert or ignore" that finds the event on record inserts no row
            // and so fires nothing: an import done twice adds nothing twice.
            QStringLiteral("create trigger if not exists %1.AnswerEvent_Tally after insert on AnswerEvent begin "
                           "insert or ignore into DayTally values (new.StudyDay, new.SubCategory, 0, 0); "
                           "update DayTally set Answered = Answered + (new.Outcome in (1, 2)), Correct = Correct + (new.Outcome = 1) "
                           "where StudyDay = new.StudyDay and SubCategory = new.SubCategory; "
                           "insert or ignore into QuestionTally values (new.QuestionID, new.SubCategory, 0, 0, '', 0); "
                           "update QuestionTally set Answered = Answered + (new.Outcome in (1, 2)), Correct = Correct + (new.Outcome = 1), "
                           "LastCorrect = case when new.StudyDay >= LastDay then new.Outcome = 1 else LastCorrect end, "
                           "LastDay = max(LastDay, new.StudyDay) "
                           "where QuestionID = new.QuestionID and SubCategory = new.SubCategory; "
                           "end"),
        },
        // 5: the memory model's state of every question answered, kept up to date
        // at each marking so that the day plan and the forecast need no replay of
        // every answer; the parameters and the answers it was made from (a
        // mismatch with the file means: rebuild it by a replay); and the day's
        // plan of 今日复习, fixed for the study day it was made for.
        {
            QStringLiteral("create table if not exists %1.MemoryState (QuestionID INTEGER PRIMARY KEY, "
                           "Stability REAL NOT NULL, Difficulty REAL NOT NULL, FirstDay TEXT NOT NULL, LastDay TEXT NOT NULL, "
                           "Answers INTEGER NOT NULL, Lapses INTEGER NOT NULL, LastRight INTEGER NOT NULL)"),
            QStringLiteral("create table if not exists %1.MemoryModel (Key TEXT PRIMARY KEY, Value TEXT NOT NULL)"),
            QStringLiteral("create table if not exists %1.DayPlanQuestion (StudyDay TEXT NOT NULL, Position INTEGER NOT NULL, "
                           "QuestionID INTEGER NOT NULL, PRIMARY KEY (StudyDay, Position))"),
        },
        // 6: the totals the statistics page reads at every showing, kept whole so
        // that it reads a row a study day and a row a set rather than a row a day
        // and set: answered and right by study day and by set over all time, and
        // the questions' totals by set in one index (the estimated recall of a
        // chapter reads the index alone). Filled from the day-and-set totals,
        // which equal the events on record; kept by a trigger of their own.
        {
            QStringLiteral("create table if not exists %1.StudyDayTally (StudyDay TEXT PRIMARY KEY, Answered INTEGER NOT NULL, "
                           "Correct INTEGER NOT NULL) without rowid"),
            QStringLiteral("create table if not exists %1.SetTally (SubCategory INTEGER PRIMARY KEY, Answered INTEGER NOT NULL, "
                           "Correct INTEGER NOT NULL)"),
            QStringLiteral("create index if not exists %1.QuestionTally_Recall on QuestionTally "
                           "(SubCategory, Answered, Correct, LastDay, LastCorrect)"),
            QStringLiteral("delete from %1.StudyDayTally"),
            QStringLiteral("insert into %1.StudyDayTally select StudyDay, sum(Answered), sum(Correct) from %1.DayTally group by StudyDay"),
            QStringLiteral("delete from %1.SetTally"),
            QStringLiteral("insert into %1.SetTally select SubCategory, sum(Answered), sum(Correct) from %1.DayTally group by SubCategory"),
            QStringLiteral("create trigger if not exists %1.AnswerEvent_Totals after insert on AnswerEvent begin "
                           "insert or ignore into StudyDayTally values (new.StudyDay, 0, 0); "
                           "update StudyDayTally set Answered = Answered + (new.Outcome in (1, 2)), Correct = Correct + (new.Outcome = 1) "
                           "where StudyDay = new.StudyDay; "
                           "insert or ignore into SetTally values (new.SubCategory, 0, 0); "
                           "update SetTally set Answered = Answered + (new.Outcome in (1, 2)), Correct = Correct + (new.Outcome = 1) "
                           "where SubCategory = new.SubCategory; "
                           "end"),
        },
    };
    return steps;
}

} // namespace Bank
