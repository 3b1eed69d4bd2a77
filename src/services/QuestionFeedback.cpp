#include "services/QuestionFeedback.h"

#include "core/GlobaUnit.h"
#include "core/VellumError.h"
#include "services/FeedBackFrm.h"
#include "services/SelectQuestionNoFrm.h"

namespace {

// Asks the page which question is meant, letting the user choose its number when
// the page holds several. Raises the page's errors.
QString questionIdFromPage(QWidget *parent, FeedbackQuestionSource &page)
{
    if (!page.needsQuestionNumber())
        return page.medicalIdFor(-1);
    TfrmSelectQustionNo chooser(parent);
    chooser.QuestionCount = page.questionCount();
    chooser.exec();
    return page.medicalIdFor(chooser.SelectedNo);
}

} // namespace

void ReportQuestionError(QWidget *parent, FeedbackQuestionSource &page)
{
    QString idText;
    try {
        idText = questionIdFromPage(parent, page);
    } catch (const VellumError &e) {
        // A page that cannot answer ends the report here, not in the caller's
        // event handler.
        MsgBox(e.message());
        return;
    }

    bool ok = false;
    const int medicalId = idText.trimmed().toInt(&ok);
    if (!ok || medicalId <= 0) {
        MsgBox(QStringLiteral("无法确定要反馈的题目（页面给出的题目编号“%1”无效）。").arg(idText));
        return;
    }

    TfrmFeedBack report(parent);
    report.ReportMedicalID = medicalId;
    if (!report.LoadQuestion())
        return;
    report.exec();
}
