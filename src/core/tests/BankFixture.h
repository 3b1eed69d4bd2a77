#pragma once

#include "core/SQLiteDatabase.h"
#include "core/VellumError.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Small encrypted question banks for the start-up and reader tests.
namespace BankFixture {

// A key of the right form that does not open banks made with TestSupport::Key.
inline const QByteArray OtherKey = QByteArrayLiteral("Other-Key-0123456789a");

inline const QList<int> AllKeys{5, 12, 14, 15, 16, 17, 18};

// A bank whose parameters all carry the tag, so that a test can tell banks apart:
// AppTitle "Title <tag>", ItemType "Item-<tag>", UpgradeURL "http://127.0.0.1/<tag>.db", ...
inline void makeBank(const QString &file, const QByteArray &key, const QString &tag,
                     const QList<int> &keys = AllKeys)
{
    TSQLiteDatabase db(file, key);
    db.execSQL(QStringLiteral("create table paramconfig (id INTEGER PRIMARY KEY, ParamKey INTEGER, "
                              "ParamDesc TEXT, ParamValue TEXT)"));
    auto row = [&](int paramKey, const QString &desc, const QString &value) {
        if (keys.contains(paramKey))
            db.execSQL(QStringLiteral("insert into paramconfig (ParamKey, ParamDesc, ParamValue) values (?, ?, ?)"),
                       {paramKey, desc, value});
    };
    row(5, QStringLiteral("Title ") + tag, QStringLiteral("Item-") + tag);
    row(12, QStringLiteral("item pictures"), QStringLiteral("images/Item/") + tag);
    row(14, QStringLiteral("wsdl"), QStringLiteral("http://127.0.0.1/") + tag + QStringLiteral("?wsdl"));
    row(15, QStringLiteral("url"), QStringLiteral("http://127.0.0.1/") + tag);
    row(16, QStringLiteral("service"), QStringLiteral("Svc-") + tag);
    row(17, QStringLiteral("port"), QStringLiteral("Port-") + tag);
    row(18, QStringLiteral("upgrade"), QStringLiteral("http://127.0.0.1/") + tag + QStringLiteral(".db"));
}

// A bank with the program's own schema (bank/schema.sql), the tagged parameters of
// makeBank, an exam date (key 10), the questions given as {MedicalID, SubCategory}
// and study-plan entries 1 to 3, none done.
inline void makeFullBank(const QString &file, const QByteArray &key, const QString &tag,
                         const QList<QPair<int, int>> &questions, const QString &examDate = QStringLiteral("2027/01/01"))
{
    {
        TSQLiteDatabase db(file, key);
        QFile schema(QStringLiteral(VELLUM_SOURCE_DIR) + QStringLiteral("/bank/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            throw VellumError(QStringLiteral("no schema"));
        QString text = QString::fromUtf8(schema.readAll());
        text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
        for (const QString &statement : text.split(QLatin1Char(';'))) {
            if (!statement.trimmed().isEmpty())
                db.execSQL(statement);
        }
        for (const auto &q : questions)
            db.execSQL(QStringLiteral("insert into MedicalInfo (MedicalID, SubCategory, QuestionText, AnswerCount, Answer) "
                                      "values (?, ?, ?, 4, 'A')"),
                       {q.first, q.second, QStringLiteral("Q%1 ").arg(q.first) + tag});
        for (int id = 1; id <= 3; ++id)
            db.execSQL(QStringLiteral("insert into studyplan (StudyPlanID, Title, IsEnd) values (?, ?, 0)"),
                       {id, QStringLiteral("Plan %1").arg(id)});
        db.execSQL(QStringLiteral("insert into ParamConfig (ParamKey, ParamDesc, ParamValue) values (10, 'exam date', ?)"),
                   {examDate});
    }
    TSQLiteDatabase db(file, key);
    auto row = [&](int paramKey, const QString &desc, const QString &value) {
        db.execSQL(QStringLiteral("insert into ParamConfig (ParamKey, ParamDesc, ParamValue) values (?, ?, ?)"),
                   {paramKey, desc, value});
    };
    row(5, QStringLiteral("Title ") + tag, QStringLiteral("Item-") + tag);
    row(12, QStringLiteral("item pictures"), QStringLiteral("images/Item/") + tag);
    row(14, QStringLiteral("wsdl"), QStringLiteral("http://127.0.0.1/") + tag + QStringLiteral("?wsdl"));
    row(15, QStringLiteral("url"), QStringLiteral("http://127.0.0.1/") + tag);
    row(16, QStringLiteral("service"), QStringLiteral("Svc-") + tag);
    row(17, QStringLiteral("port"), QStringLiteral("Port-") + tag);
    row(18, QStringLiteral("upgrade"), QStringLiteral("http://127.0.0.1/") + tag + QStringLiteral(".db"));
}

// The learner's progress in a bank, as comparable text: history rows
// "MedicalID/SubCategory yd=.. cd=.. last=..", the done plan entries, the exam date.
struct Progress
{
    QStringList history;
    QStringList donePlans;
    QString examDate;
    bool operator==(const Progress &) const = default;
};

inline Progress readProgress(const QString &file, const QByteArray &key)
{
    TSQLiteDatabase db(file, key, TSQLiteDatabase::OpenMode::ExistingOnly);
    Progress p;
    TSQLiteTable h = db.getTable(QStringLiteral(
        "select MedicalID, SubCategory, YD, CD, Ext2 from MedicalOPHistory order by MedicalID, SubCategory"));
    for (; !h.eof(); h.next())
        p.history << QStringLiteral("%1/%2 yd=%3 cd=%4 last=%5")
                         .arg(h.value(0).toInt()).arg(h.value(1).toInt()).arg(h.value(2).toInt())
                         .arg(h.value(3).toInt()).arg(h.value(4).toInt());
    TSQLiteTable s = db.getTable(QStringLiteral("select StudyPlanID from studyplan where IsEnd=1 order by StudyPlanID"));
    for (; !s.eof(); s.next())
        p.donePlans << s.value(0).toString();
    TSQLiteTable d = db.getTable(QStringLiteral("select ParamValue from ParamConfig where ParamKey=10"));
    p.examDate = d.eof() ? QString() : d.value(0).toString();
    return p;
}

// Progress as a learner leaves it: questions marked, plan entries done, a date set.
inline void practise(const QString &file, const QByteArray &key, const QStringList &historyInserts,
                     const QList<int> &donePlans, const QString &examDate)
{
    TSQLiteDatabase db(file, key, TSQLiteDatabase::OpenMode::ExistingOnly);
    for (const QString &values : historyInserts)
        db.execSQL(QStringLiteral("insert into MedicalOPHistory values (") + values + QStringLiteral(")"));
    for (int id : donePlans)
        db.execSQL(QStringLiteral("update studyplan set IsEnd=1 where StudyPlanID=?"), {id});
    db.execSQL(QStringLiteral("update ParamConfig set ParamValue=? where ParamKey=10"), {examDate});
}

// An encrypted file that opens with the key but holds no paramconfig table.
inline void makeNotABank(const QString &file, const QByteArray &key)
{
    TSQLiteDatabase db(file, key);
    db.execSQL(QStringLiteral("create table notes (id INTEGER PRIMARY KEY, body TEXT)"));
}

// The upgrade state file as the download window leaves it.
inline void writeUserInfo(const QString &file, const QString &state)
{
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("[Info]\r\nNeedUpdate=" + state.toLatin1() + "\r\n");
}

} // namespace BankFixture
