#pragma once

#include "core/SQLiteDatabase.h"
#include "core/learner/AnswerEvents.h"
#include "core/learner/LearnerFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

// Learner files with answers on record, for the learner tests.
namespace LearnerFixture {

// Local time is China's for every learner test (UTC+8, no daylight saving), so
// that study days and thinning days do not depend on the machine.
inline void useChinaTime()
{
    qputenv("TZ", "Asia/Shanghai");
    tzset();
}

inline Learner::MarkingRecord marking(const QString &uid, const QDateTime &at, const QList<QPair<qint64, Learner::Outcome>> &answers)
{
    Learner::MarkingRecord m;
    m.uid = uid;
    m.markedAt = at;
    m.module = QStringLiteral("SpecialPractice");
    m.item = QStringLiteral("第一章");
    for (const auto &a : answers)
        m.events << Learner::AnswerEvent{a.first, 12, a.second,
                                         a.second == Learner::Outcome::Unanswered ? QString() : QStringLiteral("A")};
    return m;
}

// Writes markings into a learner file (attached to a connection of its own).
inline void record(const QString &learnerPath, const QByteArray &key, const QList<Learner::MarkingRecord> &markings)
{
    TSQLiteDatabase db(QStringLiteral(":memory:"), QByteArray());
    db.execSQL(QStringLiteral("ATTACH DATABASE ? AS learner KEY ?"), {learnerPath, QString::fromLatin1(key)});
    db.beginTransaction();
    for (const auto &m : markings)
        Learner::RecordMarking(db, m);
    db.commit();
}

// Every event of a learner file as text "uid/question/sub/outcome/answer/day", in order.
inline QStringList events(const QString &learnerPath, const QByteArray &key)
{
    TSQLiteDatabase db(learnerPath, key, TSQLiteDatabase::OpenMode::ExistingOnly);
    TSQLiteTable t = db.getTable(QStringLiteral(
        "select MarkingUid, QuestionID, SubCategory, Outcome, Answer, StudyDay, AnsweredAtUtc from AnswerEvent "
        "order by MarkingUid, QuestionID"));
    QStringList rows;
    for (; !t.eof(); t.next()) {
        QStringList cells;
        for (int i = 0; i < t.columnCount(); ++i)
            cells << t.value(i).toString();
        rows << cells.join(u'/');
    }
    return rows;
}

inline QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace LearnerFixture
