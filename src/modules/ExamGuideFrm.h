#pragma once

#include "shell/BaseTabFrm.h"

// The exam-guide module: one stored information page per group, shown as stored.
class TfrmExamGuide : public TfrmBaseTab
{
    Q_OBJECT

public:
    explicit TfrmExamGuide(QWidget *parent = nullptr);

    void OpenGroup(BarGroup *group) override;
    void LoadTemplate() override;
    void GroupsLoaded() override;

    // Shows one group: its caption as the title, then its page.
    void ShowInfoGroup(BarGroup *group);
    // Reads the page of the information id and loads it as the whole document;
    // without such a page the view keeps what it shows.
    void LoadInfoPage(const QString &infoId);

protected:
    // The document to show for a stored page; the exam guide shows it as stored.
    virtual QString InfoDocument(const QString &storedPage) const;
};
