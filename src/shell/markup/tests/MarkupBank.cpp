/*
 * Writes the encrypted test bank with the parameter rows and the three tables the markup tests
 * read, then lets each test add its own rows. logText gathers the program folder's log files into
 * one string for tests that check what was logged.
 */
#include "MarkupBank.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/SQLiteDatabase.h"
#include "TestSupport.h"

#include <QDir>

namespace MarkupBank {

void create(const QStringList &extraStatements)
{
    TSQLiteDatabase db(ProgramDir() + BankFiles::Bank, TestSupport::Key);
    const QStringList schema{
        QStringLiteral("create table paramconfig (id INTEGER, ParamKey INTEGER, ParamDesc TEXT, ParamValue TEXT)"),
        QStringLiteral("insert into paramconfig values (1, 5, '医学英语', 'ITEM5'), (2, 12, '', 'images/Item/'),"
                       " (3, 14, '', 'http://127.0.0.1/wsdl'), (4, 15, '', 'http://127.0.0.1/svc'),"
                       " (5, 16, '', 'MedicalSrv'), (6, 17, '', 'MedicalSrvSoap')"),
        QStringLiteral("create table MedicalInfo (MedicalID INTEGER, SubCategory INTEGER, OrderIndex TEXT,"
                       " QuestionText TEXT, AnswerCount INTEGER, A TEXT, B TEXT, C TEXT, D TEXT, E TEXT,"
                       " Answer TEXT, Prompt TEXT)"),
        QStringLiteral("create table MedicalOPHistory (MedicalID INTEGER, SubCategory INTEGER, YD INTEGER,"
                       " WD INTEGER, CD INTEGER, Ext1 INTEGER, Ext2 INTEGER)"),
    };
    // The schema runs first and the extra statements after it, as one list, so question rows
    // always find their tables.
    for (const QString &sql : schema + extraStatements)
        db.execSQL(sql);
}

QString logText()
{
    const QDir logs(ProgramDir() + QStringLiteral("log"));
    QString text;
    // Only files matching *.log are read, sorted by name, so the text comes back in a fixed order.
    for (const QString &name : logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
        text += TestSupport::readText(logs.filePath(name));
    return text;
}

} // namespace MarkupBank
