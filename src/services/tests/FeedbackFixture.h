#pragma once

// A program folder with a real encrypted bank holding the questions the report
// tests use, the parameters of the error-report service, and the data module
// open on it.

#include "BankTool.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "services/QuestionFeedback.h"
#include "TestSupport.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace FeedbackFixture {

inline const QString AppTitle = QStringLiteral("反馈测试");
inline const QString ItemType = QStringLiteral("VLM-TEST-7");

// Questions by MedicalID: 201 single choice ("0"), 202 single choice ("1"),
// 203 multiple choice ("2"), 204 text answer ("3"), 205 choice without options,
// 206 a set type with no answer input ("7").
class Bank
{
public:
    // endpoint: ParamConfig key 15. timeoutSeconds: the program's setting (0: none).
    explicit Bank(const QString &endpoint, int timeoutSeconds = 0)
    {
        if (timeoutSeconds > 0) {
            QSettings settings(m_folder.path(QStringLiteral("vellum.ini")), QSettings::IniFormat);
            settings.setValue(QStringLiteral("WebService/TimeoutSeconds"), timeoutSeconds);
        }
        const QString file = m_folder.path(QStringLiteral("Data/MedicalDB EN.DB"));
        VellumBank::createBank(file, TestSupport::Key);
        {
            auto db = VellumBank::openBank(file, TestSupport::Key);
            const QString param = QStringLiteral("insert into ParamConfig values (?,?,?,?)");
            db->execSQL(param, {1, 5, AppTitle, ItemType});
            db->execSQL(param, {2, 12, QString(), QStringLiteral("images/LeftMenu/Item_")});
            db->execSQL(param, {3, 14, QString(), QStringLiteral("MedicalSrv.wsdl")});
            db->execSQL(param, {4, 15, QString(), endpoint});
            db->execSQL(param, {5, 16, QString(), QStringLiteral("MedicalSrv")});
            db->execSQL(param, {6, 17, QString(), QStringLiteral("MedicalSrvSoap")});
            db->execSQL(QStringLiteral("insert into CategoryDetail values (1,1,20,'','0'),(1,1,21,'','1'),"
                                       "(1,1,22,'','2'),(1,1,23,'','3'),(1,1,24,'','7')"));
            const QString question = QStringLiteral(
                "insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, C, D, E, "
                "Answer, Prompt) values (?,?,?,?,?,?,?,?,?,?,?,?)");
            const QVariant none;
            const QVariantList rows[] = {
                {201, 20, 1, QStringLiteral("The organ that <b>pumps</b> blood & \"lymph\" is the ___."), 3,
                 QStringLiteral("heart"), QStringLiteral("liver"), QStringLiteral("kidney"), none, none,
                 QStringLiteral("A"), QStringLiteral("心脏")},
                {202, 21, 1, QStringLiteral("Insulin is made in the ___."), 2, QStringLiteral("liver"),
                 QStringLiteral("pancreas"), none, none, none, QStringLiteral("B"), QStringLiteral("胰腺")},
                {203, 22, 1, QStringLiteral("Which are organs of digestion?"), 4, QStringLiteral("stomach"),
                 QStringLiteral("lung"), QStringLiteral("colon"), QStringLiteral("skin"), none, QStringLiteral("AC"),
                 QString()},
                {204, 23, 1, QStringLiteral("The ___ pumps blood."), 2, QStringLiteral("not"), QStringLiteral("shown"),
                 none, none, none, QStringLiteral("heart"), QStringLiteral("心脏")},
                {205, 21, 2, QStringLiteral("Name the organ."), 0, none, none, none, none, none,
                 QStringLiteral("lung"), QStringLiteral("肺")},
                {206, 24, 1, QStringLiteral("Read the passage."), 2, QStringLiteral("x"), QStringLiteral("y"), none,
                 none, none, QString(), QString()},
            };
            for (const QVariantList &row : rows)
                db->execSQL(question, row);
        }
        m_dm = std::make_unique<TdmMain>();
        dmMain = m_dm.get();
    }

    ~Bank()
    {
        dmMain = nullptr;
        GlobaParam = RDGlobaParam();
        WebServiceParam = RDWebService();
    }

    QString path(const QString &relative) const { return m_folder.path(relative); }
    bool opened() const { return !m_dm->NeedTerminate; }

private:
    TestSupport::ProgramFolder m_folder;
    std::unique_ptr<TdmMain> m_dm;
};

// A page as the report flow sees it: a fixed answer to each question, and a
// record of the numbers it was asked for.
class ScriptedPage final : public FeedbackQuestionSource
{
public:
    bool several = false;
    int count = 1;
    std::function<QString(int)> idFor = [](int) { return QStringLiteral("201"); };
    QList<int> asked;

    bool needsQuestionNumber() override { return several; }
    int questionCount() override { return count; }
    QString medicalIdFor(int selectedNo) override
    {
        asked << selectedNo;
        return idFor(selectedNo);
    }
};

// Acts on modal windows as they come up, in order: each step waits for a visible
// top-level widget of its object name, then runs once. Records every window name
// it saw shown.
class DialogScript final : public QObject
{
public:
    DialogScript()
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogScript::poll);
        m_timer.start(20);
    }

    void then(const QString &objectName, std::function<void(QWidget *)> action)
    {
        m_steps.append({objectName, std::move(action)});
    }

    QStringList seen;
    bool finished() const { return m_steps.isEmpty(); }

private:
    void poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !w->objectName().isEmpty() && !seen.contains(w->objectName()))
                seen << w->objectName();
        }
        if (m_busy || m_steps.isEmpty())
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->objectName() != m_steps.first().first)
                continue;
            auto step = m_steps.takeFirst();
            m_busy = true;
            step.second(w);
            m_busy = false;
            return;
        }
    }

    QTimer m_timer;
    QList<QPair<QString, std::function<void(QWidget *)>>> m_steps;
    bool m_busy = false;
};

} // namespace FeedbackFixture
