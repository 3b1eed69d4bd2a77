// The marking lists a question page hands back (RigthList, WrongList): the checks
// that keep page text out of statements, and the history update itself against a
// real encrypted bank.
//
// Input: line 1 the right list, the rest the wrong list.
#include "FuzzSupport.h"

#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/Prompter.h"
#include "core/SQLiteDatabase.h"
#include "shell/markup/MarkingHistory.h"
#include "TestSupport.h"

#include <QRegularExpression>

#include <memory>

namespace {

// A statement that fails shows a message box: with checked lists that must
// never happen, so a message is a finding.
class FindingPrompter final : public Prompter
{
public:
    void message(const QString &, const QString &text) override { Fuzz::fail("a history statement failed", text); }
    bool question(const QString &, const QString &text) override { Fuzz::fail("unexpected question", text); }
};

FindingPrompter g_prompter;
std::unique_ptr<TestSupport::ProgramFolder> g_folder;
std::unique_ptr<TdmMain> g_dm;

void createBank()
{
    TSQLiteDatabase db(ProgramDir() + BankFiles::Bank, TestSupport::Key);
    for (const char *sql : {
             "create table paramconfig (id INTEGER, ParamKey INTEGER, ParamDesc TEXT, ParamValue TEXT)",
             "insert into paramconfig values (1, 5, 'Fuzz', 'ITEM'), (2, 12, '', 'images/Item/'),"
             " (3, 14, '', 'http://127.0.0.1/wsdl'), (4, 15, '', 'http://127.0.0.1/svc'), (5, 16, '', 'Srv'),"
             " (6, 17, '', 'SrvSoap')",
             "create table MedicalInfo (MedicalID INTEGER, SubCategory INTEGER)",
             "insert into MedicalInfo values (1, 12), (2, 12), (3, 13), (4, -1)",
             "create table MedicalOPHistory (MedicalID INTEGER, SubCategory INTEGER, YD INTEGER,"
             " WD INTEGER, CD INTEGER, Ext1 INTEGER, Ext2 INTEGER)",
         })
        db.execSQL(QString::fromUtf8(sql));
}

void checkInteger(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("\\A-?[0-9]+\\z"));
    bool fits = false;
    text.toLongLong(&fits);
    Fuzz::require(History::IsPlainInteger(text) == (digits.match(text).hasMatch() && fits),
                  "IsPlainInteger disagrees with its definition", text);
    if (History::IsIdList(text)) {
        for (const QString &id : text.split(QLatin1Char(',')))
            Fuzz::require(History::IsPlainInteger(id), "IsIdList accepted a non-integer", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SetPrompter(&g_prompter);
    g_folder = std::make_unique<TestSupport::ProgramFolder>();
    createBank();
    g_dm = std::make_unique<TdmMain>();
    Fuzz::require(!g_dm->NeedTerminate, "the fuzz bank did not open");
    for (const char *subCategory : {"12", "13", "-1"})
        History::AddHistoryRows(*g_dm, QString::fromLatin1(subCategory));
    // The bank lives only for this run: commits need not wait for the disk.
    g_dm->SQLiteDB->execSQL(QStringLiteral("PRAGMA synchronous=OFF"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Fuzz::forEachText(data, size, [](const QString &input) {
        const QStringList parts = Fuzz::leadingLines(input, 1);
        for (const QString &entry : parts.at(0).split(QLatin1Char('|'))) {
            checkInteger(entry);
            checkInteger(GetSubStr(entry, 1, QStringLiteral(":")));
        }
        History::SaveMarkResult(*g_dm, parts.at(0), parts.at(1));
    });
    return 0;
}
