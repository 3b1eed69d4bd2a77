#include "services/QuestionFeedback.h"

#include "core/GlobaUnit.h"
#include "services/FeedBackFrm.h"
#include "services/SelectQuestionNoFrm.h"

void ReportQuestionError(QWidget *parent, FeedbackQuestionSource &page)
{
    QString idText;
    if (page.needsQuestionNumber()) {
        TfrmSelectQustionNo chooser(parent);
        chooser.QuestionCount = page.questionCount();
        chooser.exec();
        idText = page.medicalIdFor(chooser.SelectedNo);
    } else {
        idText = page.medicalIdFor(-1);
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
