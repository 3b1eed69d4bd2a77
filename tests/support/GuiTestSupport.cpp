#include "GuiTestSupport.h"

#include "BankTool.h"
#include "core/GlobaUnit.h"
#include "core/MainDm.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "shell/MainFrm.h"
#include "app/ModuleFrames.h"
#include "shell/ProgramSession.h"
#include "core/NestedWait.h"
#include "core/SQLiteDatabase.h"
#include "services/ShowMessageFrm.h"
#include "shell/BaseTabFrm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTest>
#include <QWebEnginePage>

namespace GuiTest {

QStringList misnamedControls(QWidget *root)
{
    QStringList wrong;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root))
            continue;
        QString shown;
        if (auto *label = qobject_cast<QLabel *>(w))
            shown = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            shown = button->text();
        else if (auto *list = qobject_cast<QListWidget *>(w)) {
            // Each entry is read out by its caption as it stands now.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(list);
            QAccessibleTableInterface *table = a ? a->tableInterface() : nullptr;
            for (int row = 0; row < list->count(); ++row) {
                const QString caption = list->item(row)->text();
                QAccessibleInterface *cell = table ? table->cellAt(row, 0) : nullptr;
                const QString name = cell ? cell->text(QAccessible::Name) : QString();
                if (!name.contains(caption))
                    wrong << list->objectName() + QStringLiteral(" entry ") + QString::number(row) + QStringLiteral(": shows \"")
                                 + caption + QStringLiteral("\", read as \"") + name + QLatin1Char('"');
            }
            continue;
        } else if (qobject_cast<QLineEdit *>(w) || qobject_cast<HtmlView *>(w)) {
            if (w->accessibleName().isEmpty())
                wrong << w->objectName() + QStringLiteral(": no name");
            continue;
        } else {
            continue;
        }
        shown.remove(QLatin1Char('&'));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        const QString name = a ? a->text(QAccessible::Name) : QString();
        if (shown.isEmpty()) {
            if (qobject_cast<QAbstractButton *>(w) && w->focusPolicy() != Qt::NoFocus && name.isEmpty())
                wrong << w->objectName() + QStringLiteral(": picture button without a name");
        } else if (!shown.contains(QLatin1Char('<')) && !name.contains(shown)) {
            wrong << w->objectName() + QStringLiteral(": shows \"") + shown + QStringLiteral("\", read as \"") + name
                         + QLatin1Char('"');
        }
    }
    return wrong;
}

TestProgram::TestProgram()
{
    const QString images = TestSupport::builtProgramDir() + QStringLiteral("/images");
    QDirIterator it(images, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = path(QStringLiteral("images/") + QDir(images).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
    const QString bank = path(QStringLiteral("Data/MedicalDB EN.DB"));
    VellumBank::createBank(bank, TestSupport::Key);
    m_db = VellumBank::openBank(bank, TestSupport::Key);
}

TestProgram::~TestProgram() = default;

void TestProgram::exec(const QString &sql, const QVariantList &params)
{
    m_db->execSQL(sql, params);
}

std::unique_ptr<ProgramSession> TestProgram::start()
{
    m_db.reset();
    auto session = std::make_unique<ProgramSession>(ModuleFrames());
    // As on the desktop: the pages live in a shown window.
    session->mainWindow()->resize(1280, 800);
    if (qEnvironmentVariableIsEmpty("VELLUM_TEST_HIDDEN"))
        session->mainWindow()->show();
    return session;
}

BankRows::BankRows(TestProgram &program)
    : m_exec([&program](const QString &sql, const QVariantList &values) { program.exec(sql, values); })
{
}

BankRows::BankRows(TSQLiteDatabase &db) : m_exec([&db](const QString &sql, const QVariantList &values) { db.execSQL(sql, values); })
{
}

BankRows &BankRows::parameter(int key, const QString &description, const QString &value)
{
    m_exec(QStringLiteral("insert into ParamConfig (id, ParamKey, ParamDesc, ParamValue) values (?,?,?,?)"),
           {++m_parameters, key, description, value});
    return *this;
}

BankRows &BankRows::category(qint64 id, qint64 parent, const QString &orderIndex, const QString &text)
{
    m_exec(QStringLiteral("insert into CategoryInfo (CategoryID, pid, OrderIndex, DisplayText, Remark) values (?,?,?,?,'')"),
           {id, parent, orderIndex, text});
    return *this;
}

BankRows &BankRows::type(qint64 id, const QString &text, int orderIndex)
{
    m_exec(QStringLiteral("insert into CategoryType (CategoryTypeID, CategoryTypeText, OrderIndex) values (?,?,?)"),
           {id, text, orderIndex});
    return *this;
}

BankRows &BankRows::set(qint64 category, qint64 type, qint64 sub, const QString &passage, const QString &typeId)
{
    m_exec(QStringLiteral("insert into CategoryDetail (CategoryID, CategoryTypeID, SubCategory, InstanceDesc, TypeID) "
                          "values (?,?,?,?,?)"),
           {category, type, sub, passage.isNull() ? QStringLiteral("") : passage, typeId});
    return *this;
}

BankRows &BankRows::lessonText(qint64 category, const QString &essay, const QString &words, const QString &notes,
                               const QString &translation)
{
    m_exec(QStringLiteral("insert into ClassHead (CategoryID, Essay, Words, Notes, Trans) values (?,?,?,?,?)"),
           {category, essay, words, notes, translation});
    return *this;
}

BankRows &BankRows::question(const Question &q)
{
    QVariantList options;
    for (int i = 0; i < 5; ++i)
        options << (i < q.options.size() ? QVariant(q.options.at(i)) : QVariant());
    m_exec(QStringLiteral("insert into MedicalInfo (MedicalID, SubCategory, OrderIndex, QuestionText, AnswerCount, A, B, C, D, E, "
                          "Answer, Prompt) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
           QVariantList{q.id, q.sub, q.order, q.text, static_cast<int>(q.options.size())} + options
               + QVariantList{q.answer, q.prompt});
    return *this;
}

BankRows &BankRows::word(qint64 id, const QString &word, const QString &explanation, qint64 group, const QString &similar,
                         const QString &exampleEn, const QString &exampleCn)
{
    m_exec(QStringLiteral("insert into Words (WordID, Word, Explain, Similar, ExampleEn, ExampleCn, categoryid) "
                          "values (?,?,?,?,?,?,?)"),
           {id, word, explanation, similar, exampleEn, exampleCn, group});
    return *this;
}

QVariant js(HtmlView *view, const QString &expression)
{
    auto value = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    view->page()->runJavaScript(expression, [value, done, waiting](const QVariant &result) {
        *value = result;
        *done = true;
        if (waiting)
            waiting->quit();
    });
    RunEventsUntil(loop, [done] { return *done; }, 20000);
    return *value;
}

QString pageText(HtmlView *view, const QString &expression)
{
    return js(view, expression).toString();
}

bool pageHas(HtmlView *view, const QString &elementId)
{
    return js(view, QStringLiteral("!!document.getElementById('%1')").arg(elementId)).toBool();
}

QString elementValue(HtmlView *view, const QString &elementId)
{
    return pageText(view, QStringLiteral("document.getElementById('%1').value").arg(elementId));
}

bool clickElement(HtmlView *view, const QString &elementId)
{
    return js(view, QStringLiteral("(function(){var e=document.getElementById('%1'); if(!e) return false; e.click(); return true;})()")
                        .arg(elementId))
        .toBool();
}

QString practiceHistory(qint64 medicalId)
{
    const auto rows = dmMain->OpenSQL(
        QStringLiteral("select YD, CD, Ext2 from MedicalOPHistory where MedicalID=%1").arg(medicalId));
    if (!rows || rows->eof())
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 %3")
        .arg(GetFieldInt(*rows, QStringLiteral("YD")))
        .arg(GetFieldInt(*rows, QStringLiteral("CD")))
        .arg(GetFieldInt(*rows, QStringLiteral("Ext2")));
}

QString markAndReadScore(QWidget *frame)
{
    MessageWindowWatcher watcher;
    frame->findChild<QPushButton *>(QStringLiteral("bbtnShowMark"))->click();
    if (watcher.seen.isEmpty())
        return QString();
    return watcher.seen.last().caption + QLatin1Char('\n') + watcher.seen.last().html;
}

ModuleSession::ModuleSession(const std::function<void(TestProgram &)> &fillBank)
    : m_program(std::make_unique<TestProgram>())
{
    fillBank(*m_program);
    m_prompter = std::make_unique<RecordingPrompter>();
    m_session = m_program->start();
}

ModuleSession::~ModuleSession()
{
    WBSetObserver({});
    m_session.reset();
    m_prompter.reset();
    m_program.reset();
}

TfrmMain *ModuleSession::mainWindow() const
{
    return m_session->mainWindow();
}

void ModuleSession::restart()
{
    m_session.reset();
    m_session = m_program->start();
}

bool waitFor(const std::function<bool()> &condition, int milliseconds)
{
    QEventLoop loop;
    return RunEventsUntil(loop, condition, milliseconds);
}

bool waitPainted(HtmlView *view, int milliseconds)
{
    auto painted = std::make_shared<bool>(false);
    view->whenPainted([painted] { *painted = true; });
    return waitFor([painted] { return *painted; }, milliseconds);
}

TfrmBaseTab *openModule(TfrmMain *main, const QString &key)
{
    for (int i = 0; i < 10; ++i) {
        MenuButton *button = main->menuButton(i);
        if (!button || button->Hint != key || !main->isMenuButtonShown(i))
            continue;
        QTest::mouseClick(button, Qt::LeftButton);
        TfrmBaseTab *shown = main->frameForKey(key);
        if (shown)
            waitPainted(shown->view());
        return shown;
    }
    return nullptr;
}

MessageWindowWatcher::MessageWindowWatcher()
{
    connect(&m_timer, &QTimer::timeout, this, &MessageWindowWatcher::poll);
    m_timer.start(30);
}

void MessageWindowWatcher::poll()
{
    if (m_busy || !frmShowMessage || !frmShowMessage->isVisible()) {
        m_visibleFor.invalidate();
        return;
    }
    // A message given while the window's page still loads goes in when the load
    // completes: read it then (or after ten seconds, to report what is there).
    if (!m_visibleFor.isValid())
        m_visibleFor.start();
    if (frmShowMessage->isLoading() && m_visibleFor.elapsed() < 10000)
        return;
    const QScopedValueRollback busy(m_busy, true);
    Seen entry;
    entry.caption = frmShowMessage->windowTitle();
    entry.html = js(frmShowMessage->view(), QStringLiteral(
                                                "(function(){var e=document.getElementById('DIV_Message');"
                                                "return e ? e.innerHTML : null;})()"))
                     .toString();
    seen.append(entry);
    if (auto *close = frmShowMessage->findChild<QPushButton *>(QStringLiteral("bbtnFinish")))
        close->click();
}

} // namespace GuiTest
