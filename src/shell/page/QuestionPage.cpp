/*
 * Drives the question page shown in an HtmlView. write() turns page steps into one batch of bridge
 * writes and holds back Later steps. The held steps are then fed to the page in batches, each
 * after a paint; the other methods run page scripts or read page variables. m_busy turns away
 * re-entrant writes and calls while the bridge's waits process events. m_pageSerial tags each
 * page, so paint callbacks and parts reports from an older page are ignored. Calls about the whole
 * page run completePage() first, which sends every pending part in one script.
 */
#include "shell/page/QuestionPage.h"

#include "core/GlobaUnit.h"
#include "core/VellumError.h"
#include "core/gui/HtmlBridge.h"
#include "core/gui/HtmlView.h"
#include "shell/markup/PageCalls.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopedValueRollback>
#include <QWebEnginePage>

using Markup::PageStep;

QuestionPage::QuestionPage(HtmlView *view) : m_view(view)
{
    if (!m_view)
        return;
    // The callback holds only a weak copy of m_alive, so once this object is destroyed the copy
    // expires and `this` is not touched.
    const std::weak_ptr<char> alive = m_alive;
    QObject::connect(m_view, &HtmlView::pageReport, m_view, [this, alive](const QString &name, const QString &value) {
        // The page reports the serial it was given with QuestionPartsDone. A late report for page
        // 3 arriving after page 4 was written does not match, so page 4 stays unwhole until its
        // own report.
        if (!alive.expired() && name == PageCalls::PartsReport && value == QString::number(m_pageSerial))
            m_pageWhole = true;
    });
}

bool QuestionPage::write(const Markup::PageSteps &steps)
{
    // Refused while busy, so a write never interleaves with a rebuild whose bridge wait is
    // processing events.
    if (m_busy) {
        TryWriteLog(QStringLiteral("A page write arrived while the page was being rebuilt; it was left out."));
        return false;
    }
    // The parts of the page on screen are of no use to the new one.
    m_laterParts.clear();
    // Bumping the serial before writing makes pending paint callbacks of the previous page, which
    // compare their captured serial, do nothing.
    ++m_pageSerial;
    {
        // Restores m_busy to false when the block ends, also when a bridge call throws.
        const QScopedValueRollback busy(m_busy, true);
        QList<WBWrite> writes;
        writes.reserve(steps.size());
        bool content = false;
        for (const PageStep &step : steps) {
            if (step.kind == PageStep::Later) {
                m_laterParts << step;
                continue;
            }
            addWrite(step, writes);
            // Only an InnerHtml step counts as new content; the flags below are shown only then.
            content = content || step.kind == PageStep::InnerHtml;
        }
        // With parts off, the later parts, the done marker and the completion call join the same
        // batch. The list is emptied, so the page counts as whole at once.
        if (!s_writesInParts && !m_laterParts.isEmpty()) {
            for (const PageStep &part : std::as_const(m_laterParts)) {
                const QStringList markup = part.value.toStringList();
                writes.append({WBWrite::Script, PageCalls::AppendQuestionPart(part.target, markup.value(0), markup.value(1)), {}});
            }
            writes.append({WBWrite::Script, PageCalls::QuestionPartsDone(m_pageSerial), {}});
            writes.append({WBWrite::Script, PageCalls::CompleteQuestionParts(), {}});
            m_laterParts.clear();
        }
        if (content && m_flagSource) {
            const QList<qint64> flagged = m_flagSource();
            if (!flagged.isEmpty())
                writes.append({WBWrite::Script, PageCalls::ShowFlags(flagged), {}});
        }
        // One batch: a page written step by step lays out and paints after every step.
        WBApplyWrites(m_view, writes);
    }
    // This runs after the busy scope so applyTextStep can act. A text step asked for during the
    // rebuild is applied here.
    m_pageWhole = m_laterParts.isEmpty();
    applyTextStep();
    if (!m_laterParts.isEmpty())
        sendPartsWhenPainted();
    return true;
}

void QuestionPage::sendPartsWhenPainted()
{
    // The captured serial lets the callback tell whether the page it was queued for is still the
    // one on screen.
    const quint64 page = m_pageSerial;
    const std::weak_ptr<char> alive = m_alive;
    m_view->whenPainted([this, page, alive] {
        if (!alive.expired() && page == m_pageSerial)
            sendParts();
    });
}

void QuestionPage::sendParts()
{
    // About a quarter of a megabyte a batch: handing a string to the page costs
    // its renderer about 8 ms per 100 KB, which a frame can afford.
    constexpr qsizetype BatchChars = 256 * 1024;
    if (m_laterParts.isEmpty())
        return;
    // Sending now would mix a script into the running call's wait, so it is put off to the next
    // paint.
    if (m_busy) {
        // A marking or a call is waiting for the page; the parts go on after it.
        sendPartsWhenPainted();
        return;
    }
    QString script;
    // At least one part goes into every batch, and parts are added until the script reaches
    // BatchChars (262144 chars), so a batch can overrun by one part. With parts of 200000 chars,
    // the first two are taken (400000 chars), and the third waits.
    while (!m_laterParts.isEmpty() && (script.isEmpty() || script.size() < BatchChars)) {
        const PageStep part = m_laterParts.takeFirst();
        const QStringList markup = part.value.toStringList();
        script += PageCalls::AppendQuestionPart(part.target, markup.value(0), markup.value(1)) + QLatin1Char(';');
    }
    // Only the last batch carries the done marker with the serial; the page's report of it sets
    // m_pageWhole through the constructor's handler.
    if (m_laterParts.isEmpty())
        script += PageCalls::QuestionPartsDone(m_pageSerial);
    // Not waited for: the learner keeps working meanwhile, and the page runs the
    // program's scripts in the order they were sent.
    m_view->page()->runJavaScript(script);
    if (!m_laterParts.isEmpty())
        sendPartsWhenPainted();
}

void QuestionPage::completePage()
{
    // When every part was sent but the page has not reported yet, the list is empty and the script
    // only calls CompleteQuestionParts.
    if (m_busy || m_pageWhole)
        return;
    QString script;
    for (const PageStep &part : std::as_const(m_laterParts)) {
        const QStringList markup = part.value.toStringList();
        script += PageCalls::AppendQuestionPart(part.target, markup.value(0), markup.value(1)) + QLatin1Char(';');
    }
    if (!m_laterParts.isEmpty())
        script += PageCalls::QuestionPartsDone(m_pageSerial) + QLatin1Char(';');
    script += PageCalls::CompleteQuestionParts();
    m_laterParts.clear();
    // WBRunScript waits and processes events; m_busy keeps other calls out meanwhile.
    const QScopedValueRollback busy(m_busy, true);
    WBRunScript(m_view, script);
    // Set at once, without waiting for the page's report.
    m_pageWhole = true;
}

void QuestionPage::addWrite(const PageStep &step, QList<WBWrite> &writes)
{
    switch (step.kind) {
    case PageStep::InnerHtml:
        writes.append({WBWrite::InnerHtml, step.target, step.value});
        break;
    case PageStep::InnerText:
        writes.append({WBWrite::InnerText, step.target, step.value});
        break;
    case PageStep::Script:
        writes.append({WBWrite::Script, step.target, {}});
        break;
    case PageStep::Var:
        writes.append({WBWrite::Var, step.target, step.value});
        break;
    case PageStep::TypeBar:
        // False hides the bar and records it. True adds a show script only if this object hid the
        // bar, so repeated true steps write nothing.
        if (!step.value.toBool()) {
            writes.append({WBWrite::Script, PageCalls::ShowElement(PageCalls::TypeBar, false), {}});
            m_typeBarHidden = true;
        } else if (m_typeBarHidden) {
            writes.append({WBWrite::Script, PageCalls::ShowElement(PageCalls::TypeBar, true), {}});
            m_typeBarHidden = false;
        }
        break;
    case PageStep::Later:
        break; // kept by write()
    }
}

bool QuestionPage::isAnswered()
{
    return WBGetScriptVar(m_view, PageCalls::IsAnswered).toLongLong() == 1;
}

void QuestionPage::showAnswers(bool show)
{
    if (!m_busy)
        WBRunScript(m_view, PageCalls::ShowAllAnswers(show));
}

void QuestionPage::stepFontSize(int step)
{
    if (!m_busy)
        WBRunScript(m_view, PageCalls::StepFontSize(step));
}

void QuestionPage::setTextStep(int step)
{
    m_textStep = step;
    m_textStepPending = true;
    applyTextStep();
}

void QuestionPage::applyTextStep()
{
    // A pending step waits while busy and is applied by the next call after the rebuild, such as
    // the end of write().
    if (m_busy || !m_textStepPending)
        return;
    m_textStepPending = false;
    WBRunScript(m_view, PageCalls::SetTextStep(m_textStep));
}

QuestionPage::Marking QuestionPage::mark()
{
    Marking marking;
    // Sends any pending parts first, so the marking covers every question. A call made while busy
    // returns a Marking with ok false.
    completePage();
    if (m_busy)
        return marking;
    const QScopedValueRollback busy(m_busy, true);
    // The page answers 1 only when the marking ran through; its own errors are
    // kept in the page, so a missing answer is the only sign of a failure. The
    // lists are read in the same call, before the page paints its marks.
    QString done;
    QVariantMap lists;
    if (!WBRunScriptThenRead(m_view, PageCalls::MarkPage(),
                             {PageCalls::MarkResult, PageCalls::WrongList, PageCalls::RightList, PageCalls::MarkAnswers}, &done, &lists)
        || done != QLatin1String("1"))
        return marking;
    marking.markResult = lists.value(PageCalls::MarkResult).toString();
    marking.wrongList = lists.value(PageCalls::WrongList).toString();
    marking.rightList = lists.value(PageCalls::RightList).toString();
    marking.answers = lists.value(PageCalls::MarkAnswers).toString();
    marking.ok = true;
    return marking;
}

void QuestionPage::redo()
{
    completePage();
    if (!m_busy)
        WBRunScript(m_view, PageCalls::RedoPage());
}

bool QuestionPage::showFoundQuestion(const QString &medicalId)
{
    bool whole = false;
    // The id must parse as a whole number; "12a" or an empty string is refused before any script
    // is built from it.
    medicalId.toLongLong(&whole);
    if (m_busy || !whole)
        return false;
    completePage();
    // The id is a number: nothing in it can leave the call's quotes.
    QString done;
    QVariantMap found;
    return WBRunScriptThenRead(m_view, PageCalls::ShowFoundQuestion(medicalId), {PageCalls::FoundQuestion}, &done, &found)
           && found.value(PageCalls::FoundQuestion).toInt() == 1;
}

void QuestionPage::showTab(const QString &tab)
{
    static const QStringList Tabs{QStringLiteral("Essay"), QStringLiteral("Words"), QStringLiteral("Notes"),
                                  QStringLiteral("Trans"), QStringLiteral("Question")};
    // Only the listed tab names reach the page; any other is ignored.
    if (!m_busy && Tabs.contains(tab))
        WBRunScript(m_view, PageCalls::ClickTab(tab));
}

QString QuestionPage::shownLetter()
{
    return WBGetScriptVar(m_view, PageCalls::CurrentLetter).toString();
}

int QuestionPage::shownWordPage()
{
    return WBGetScriptVar(m_view, PageCalls::CurrentGroup).toInt();
}

bool QuestionPage::needsQuestionNumber()
{
    completePage();
    // The asking script sets NeedQuestionNo, which is read back in a second call.
    WBRunScript(m_view, PageCalls::AskNeedQuestionNo());
    return WBGetScriptVar(m_view, PageCalls::NeedQuestionNo).toString() == QLatin1String("1");
}

int QuestionPage::questionCount()
{
    completePage();
    WBRunScript(m_view, PageCalls::AskQuestionCount());
    return WBGetScriptVar(m_view, PageCalls::QuestionCount).toInt();
}

QString QuestionPage::medicalIdFor(int number)
{
    completePage();
    WBRunScript(m_view, PageCalls::AskMedicalId(number));
    return WBGetScriptVar(m_view, PageCalls::CurrentMedicalId).toString();
}

void QuestionPage::showFlags(const QList<qint64> &ids)
{
    completePage();
    if (!m_busy)
        WBRunScript(m_view, PageCalls::ShowFlags(ids));
}

void QuestionPage::toggleFlag(qint64 medicalId)
{
    if (!m_busy)
        WBRunScript(m_view, PageCalls::ToggleFlag(medicalId));
}

void QuestionPage::setAttemptReporting(bool on)
{
    completePage();
    WBRunScript(m_view, PageCalls::SetAttemptReporting(on));
}

void QuestionPage::restoreAttemptAnswers(const QHash<qint64, QString> &answers)
{
    completePage();
    QJsonObject object;
    // JSON object keys are strings, so each question id becomes its decimal text, e.g. 42 becomes
    // "42".
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        object.insert(QString::number(it.key()), it.value());
    // Handed over as a page variable: the answers are the learner's own text.
    WBSetScriptVar(m_view, PageCalls::AttemptAnswers, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    WBRunScript(m_view, PageCalls::RestoreAttemptAnswers());
}

void QuestionPage::coverQuestions(bool on)
{
    completePage();
    WBRunScript(m_view, PageCalls::CoverQuestions(on));
}

QString QuestionPage::attemptSummary()
{
    completePage();
    QString done;
    QVariantMap read;
    // A failed run or read gives an empty string, as the header promises.
    if (!WBRunScriptThenRead(m_view, PageCalls::ReadAttemptSummary(), {PageCalls::AttemptSummary}, &done, &read))
        return {};
    return read.value(PageCalls::AttemptSummary).toString();
}

void QuestionPage::filterQuestions(const QString &kind)
{
    completePage();
    // Like the other calls here, filtering sends any pending parts first, so it filters every
    // question of the page.
    if (!m_busy)
        WBRunScript(m_view, PageCalls::FilterQuestions(kind));
}
