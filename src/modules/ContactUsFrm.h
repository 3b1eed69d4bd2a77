#pragma once

#include "modules/ExamGuideFrm.h"

// The contact module: the publisher's stored information pages, whose three
// certificate pictures are found under the program folder.
class TfrmContactUs : public TfrmExamGuide
{
    Q_OBJECT

public:
    explicit TfrmContactUs(QWidget *parent = nullptr);

protected:
    QString InfoDocument(const QString &storedPage) const override;
};
