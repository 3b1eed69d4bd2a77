#pragma once

#include <QString>

class QWidget;

// What the report flow needs of the page shown: whether it holds several
// questions, how many, and the id of the question meant.
class FeedbackQuestionSource
{
public:
    virtual ~FeedbackQuestionSource() = default;
    // True when the page holds several questions and the user must choose one.
    virtual bool needsQuestionNumber() = 0;
    virtual int questionCount() = 0;
    // The MedicalID, as the page gives it, of question selectedNo (1-based); for
    // -1 (no choice, or Cancel) or 0 (the chooser closed) the page's current one.
    virtual QString medicalIdFor(int selectedNo) = 0;
};

// The whole report of an error in the page's question: asks the page which
// question is meant (letting the user choose its number when the page holds
// several), then opens the report window for it, modal over parent. Ends with a
// message, and without the report window, when the page raises an error (a
// VellumError), gives no usable id, or the question is not in the bank.
void ReportQuestionError(QWidget *parent, FeedbackQuestionSource &page);
