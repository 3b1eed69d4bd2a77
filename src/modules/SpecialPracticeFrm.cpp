#include "modules/SpecialPracticeFrm.h"

#include "core/GlobaUnit.h"
#include "core/gui/HtmlBridge.h"
#include "core/MainDm.h"
#include "shell/markup/QuestionMarkup.h"
#include "services/ShowMessageFrm.h"
#include "core/VellumError.h"
#include "shell/widgets/GroupBar.h"

using Markup::FillTemplate;
using Markup::WithoutLastChar;

namespace {

const QString ChapterQuery = QStringLiteral(
    "select A.*,B.CategoryTypeText from  CategoryDetail A,CategoryType B Where A.CategoryTypeID=B.CategoryTypeID And "
    "A.CategoryID=%1");
const QString ReviewTypesQuery = QStringLiteral(
    " select Distinct B.CategoryTypeID As CategoryTypeID,C.CategoryTypeText As CategoryTypeText from MedicalOPHistory "
    "A,CategoryDetail B ,CategoryType C where A.Ext2 In (2) And A.SubCategory = B.SubCategory and C.CategoryTypeID = "
    "B.CategoryTypeID");
const QString ReviewRowsQuery = QStringLiteral(
    " select distinct B.*  from MedicalOPHistory A, CategoryDetail B  where A.Ext2 In(2) And A.SubCategory = "
    "B.SubCategory and B.CategoryTypeID=");

// Review page fragments.
const QString R1 = QStringLiteral("<div id=\"div_Essays_%s\" style=\"display:none;height:100%%\">  %s</div>");
const QString R2 = QStringLiteral(
    "<div id=\"div_Catagory_%s\" style=\"display:none;height:%s\">  <input id=\"Select_QuestionNo_%s\" type=\"hidden\" "
    "value=\"%s\"/>   <input id=\"Question_Numbers_%s\" name=\"%s\" type=\"hidden\" value=\"%s\"/>   <input "
    "id=\"Question_HasChild_%s\" name=\"%s\" type=\"hidden\" value=\"%s\"/>   <input id=\"Question_SubCategoryID_%s\" "
    "name=\"%s\" type=\"hidden\" value=\"%s\"/>   %s</div>");
const QString R3 = QStringLiteral(
    "<div id=\"btns_Catagory_%s\" style=\"display:none;\">  <input id=\"Question_Last_%s\" type=\"button\" "
    "class=\"lastAndNext\" value=\"上一题\" onclick=\"ClickLastOrNext(-1)\"/>  <input id=\"Question_Next_%s\" "
    "type=\"button\" class=\"lastAndNext\" value=\"下一题\" onclick=\"ClickLastOrNext(1)\"/>  %s</div>");
const QString R4 = QStringLiteral("<Option id=\"Div_ComBox_%s_%s\" value=\"%s\">第%d篇</Option>");
const QString R5 = QStringLiteral("<div id=\"div_Essays_%s\" style=\"display:block;height:100%%\">  %s</div>");
const QString R6 = QStringLiteral(
    "<div id=\"div_Catagory_%s\" style=\"display:block;height:%s\">  <input id=\"Select_QuestionNo_%s\" type=\"hidden\" "
    "value=\"%s\"/>   <input id=\"Question_Numbers_%s\" name=\"%s\" type=\"hidden\" value=\"%s\"/>   <input "
    "id=\"Question_HasChild_%s\" name=\"%s\" type=\"hidden\" value=\"%s\"/>   <input id=\"Question_SubCategoryID_%s\" "
    "name=\"%s\" type=\"hidden\" value=\"%s\"/>   %s</div>");
const QString R7 = QStringLiteral(
    "<b style=\"font-size:10pt\">本章共有%d篇短文，请选择</b>  <select id=\"ComBox_Select_%s\" class=\"combox\" "
    "onChange=\"SelectCombox(this);\">    %s    </select>");
const QString R8 = QStringLiteral(
    "<div id=\"btns_Catagory_%s\" style=\"display:block;\">  <table><tr><td>%s</td><td>%s</td></tr></table></div>");
const QString R9 = QStringLiteral("<div id=\"btns_Catagory_%s\" style=\"display:none;\">  %s</div>");

QString changeCategoryScript(const QString &key)
{
    return QStringLiteral("ChangeCatagoryDiv(\"") + key + QStringLiteral("\")");
}

} // namespace

TfrmSpecialPractice::TfrmSpecialPractice(QWidget *parent) : TfrmBaseTab(parent)
{
    setObjectName(QStringLiteral("frmSpecialPractice"));
}

bool TfrmSpecialPractice::isReviewItem(const BarItem *item) const
{
    return item && item->group()->Caption() == ReviewGroupCaption;
}

void TfrmSpecialPractice::bbtnShowMarkClick()
{
    TfrmBaseTab::bbtnShowMarkClick();
}

bool TfrmSpecialPractice::CanChangeItem(BarItem *item)
{
    if (!TfrmBaseTab::CanChangeItem(item))
        return false;
    qint64 answered = 0;
    try {
        answered = WBGetScriptVar(wbHTMLContainer, QStringLiteral("IsAnswered")).toLongLong();
    } catch (const VellumError &error) {
        // A page that cannot say whether it holds answers has nothing to lose.
        TryWriteLog(error.message());
        return true;
    }
    if (answered == 1)
        return AskYesNo(QStringLiteral("切换章节清除当前的答题，是否继续？"));
    return true;
}

void TfrmSpecialPractice::resetPageState()
{
    try {
        WBSetScriptVar(wbHTMLContainer, QStringLiteral("IsAnswered"), 0);
        WBSetScriptVar(wbHTMLContainer, QStringLiteral("IsMarked"), 0);
    } catch (const VellumError &error) {
        MsgBox(error.message());
    }
}

void TfrmSpecialPractice::updateTypeBar(int rowCount)
{
    if (rowCount == 1) {
        WBRunScript(wbHTMLContainer, QStringLiteral("ShowElementByID(\"div_CatagoryType\",0)"));
        m_typeBarHidden = true;
    } else if (m_typeBarHidden) {
        WBRunScript(wbHTMLContainer, QStringLiteral("ShowElementByID(\"div_CatagoryType\",1)"));
        m_typeBarHidden = false;
    }
}

void TfrmSpecialPractice::ShowCurrentItem()
{
    if (isReviewItem(CurrentItem)) {
        // A reloaded page while a review type is current shows that review again.
        ShowReview();
        return;
    }
    TfrmBaseTab::ShowCurrentItem();
    if (!CurrentItem)
        return;

    const auto rows = dmMain->OpenSQL(ChapterQuery.arg(CurrentItem->Tag));
    if (!rows)
        return;
    QString idList, textList, typeBar, content, buttonBlocks, firstType, essay;
    try {
        for (; !rows->eof(); rows->next()) {
            const QString t = GetFieldStr(*rows, QStringLiteral("CategoryTypeID"));
            const QString tt = GetFieldStr(*rows, QStringLiteral("CategoryTypeText"));
            const QString sc = GetFieldStr(*rows, QStringLiteral("SubCategory"));
            const QString type = GetFieldStr(*rows, QStringLiteral("TypeID"));
            idList += t + QLatin1Char(',');
            textList += tt + QLatin1Char(',');
            essay = ExpandInlineImages(GetFieldStr(*rows, QStringLiteral("InstanceDesc")));
            typeBar += BuildCategoryTypeButton(t, essay.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
            if (firstType.isEmpty())
                firstType = t;

            const auto questions = dmMain->OpenSQL(
                QStringLiteral("select * from MedicalInfo where SubCategory=%1 order by MedicalID").arg(sc));
            if (!questions)
                return;
            QString ids, questionHtml, numberButtons, firstId;
            int n = 1;
            for (; !questions->eof(); questions->next(), ++n) {
                const QString id = GetFieldStr(*questions, QStringLiteral("MedicalID"));
                ids += id + QLatin1Char(',');
                questionHtml += BuildQuestionHtml(t, type, *questions, QString::number(n));
                numberButtons += BuildQuestionButton(t, *questions, QString::number(n));
                if (firstId.isEmpty())
                    firstId = id;
            }
            AddHistoryRows(sc);
            content += BuildCategoryBlock(t, firstId, ids, tt, questionHtml, sc);
            buttonBlocks += BuildCategoryButtons(t, numberButtons);
        }
    } catch (const VellumError &error) {
        MsgBox(error.message());
        return;
    }
    content = BuildCategoryList(idList, textList) + content;

    WBSetInnerHTML(wbHTMLContainer, QStringLiteral("div_CatagoryType"), typeBar);
    updateTypeBar(rows->rowCount());
    WBSetInnerHTML(wbHTMLContainer, QStringLiteral("div_CatagoryType_Content"), content);
    WBSetInnerHTML(wbHTMLContainer, QStringLiteral("div_CatagoryType_btns"), buttonBlocks);
    try {
        WBSetScriptVar(wbHTMLContainer, QStringLiteral("CurCataID"), QString());
    } catch (const VellumError &error) {
        MsgBox(error.message());
    }
    WBRunScript(wbHTMLContainer, QStringLiteral("CallButtomClickByID(\"Question\")"));
    resetPageState();
    WBRunScript(wbHTMLContainer, changeCategoryScript(firstType));

    if (!essay.isEmpty()) {
        WBSetInnerHTML(wbHTMLContainer, QStringLiteral("div_Essay"), essay);
        WBRunScript(wbHTMLContainer, QStringLiteral("ShowEssayAndButtonsDiv(1)"));
    } else {
        WBSetInnerText(wbHTMLContainer, QStringLiteral("div_Essay"), QString());
        WBRunScript(wbHTMLContainer, QStringLiteral("ShowEssayAndButtonsDiv(0)"));
        WBRunScript(wbHTMLContainer, QStringLiteral("HideQuestionButtons(\"div_CatagoryType_btns\")"));
    }
}

void TfrmSpecialPractice::OpenGroup(BarGroup *group)
{
    if (group->Caption() != ReviewGroupCaption) {
        TfrmBaseTab::OpenGroup(group);
        return;
    }
    if (CurrentItem && group->contains(CurrentItem))
        CurrentItem = nullptr;
    group->clearItems();
    const auto rows = dmMain->OpenSQL(ReviewTypesQuery);
    for (; rows && !rows->eof(); rows->next()) {
        BarItem *item = group->addItem(GetFieldStr(*rows, QStringLiteral("CategoryTypeText")),
                                       static_cast<int>(GetFieldInt(*rows, QStringLiteral("CategoryTypeID"))), 0);
        item->OnClick = [this](BarItem *clicked) { ReviewItemClick(clicked); };
        if (!CurrentItem)
            CurrentItem = item;
    }
}

void TfrmSpecialPractice::ReviewItemClick(BarItem *item)
{
    if (!CanChangeItem(item)) {
        if (CurrentItem)
            CurrentItem->select();
        return;
    }
    const auto rows = dmMain->OpenSQL(ReviewRowsQuery + QString::number(item->Tag));
    if (!rows || rows->eof()) {
        ShowMessageWindow(TfrmShowMessage::SystemNotice, QStringLiteral("该分类下已经没有错题！"));
        if (CurrentItem)
            CurrentItem->select();
        return;
    }
    if (item == CurrentItem)
        return;
    if (CurrentItem)
        CurrentItem->setImageIndex(0);
    CurrentItem = item;
    ShowReview();
}

void TfrmSpecialPractice::ShowReview()
{
    TfrmBaseTab::ShowCurrentItem();
    if (!CurrentItem)
        return;
    const QString tag = QString::number(CurrentItem->Tag);
    const QString caption = CurrentItem->Caption();

    int k = 1;
    int n = 1;
    bool lastWasEssay = false;
    QString subCategories, firstSub, plainIds, firstPlainId, content, buttonBlocks, essays, chooserEntries;

    const auto rows = dmMain->OpenSQL(ReviewRowsQuery + tag);
    if (!rows)
        return;
    try {
        for (; !rows->eof(); rows->next()) {
            const QString sc = GetFieldStr(*rows, QStringLiteral("SubCategory"));
            const QString essay = GetFieldStr(*rows, QStringLiteral("InstanceDesc"));
            const QString type = GetFieldStr(*rows, QStringLiteral("TypeID"));
            subCategories += sc + QLatin1Char(',');
            if (firstSub.isEmpty())
                firstSub = sc;
            // A passage's questions are shown whole; elsewhere only the wrong ones.
            const QString onlyWrong = essay.isEmpty()
                                          ? QStringLiteral("and MedicalID in (select MedicalID From MedicalOPHistory B Where "
                                                           "B.SubCategory=")
                                                + sc + QStringLiteral(" and Ext2 In (2))")
                                          : QString();
            const auto questions = dmMain->OpenSQL(
                QStringLiteral("select * from MedicalInfo where SubCategory=%1 %2 order by MedicalID").arg(sc, onlyWrong));
            if (!questions)
                return;
            QString ids, questionHtml, numberButtons, firstId;
            for (; !questions->eof(); questions->next()) {
                const QString id = GetFieldStr(*questions, QStringLiteral("MedicalID"));
                ids += id + QLatin1Char(',');
                questionHtml += BuildQuestionHtml(tag, type, *questions, QString::number(n));
                numberButtons += BuildQuestionButton(tag, *questions, QString::number(n));
                ++n;
                if (firstId.isEmpty())
                    firstId = id;
            }
            if (essay.isEmpty()) {
                plainIds += ids;
                content += questionHtml;
                buttonBlocks += numberButtons;
                if (firstPlainId.isEmpty())
                    firstPlainId = firstId;
                lastWasEssay = false;
            } else {
                const QString id2 = tag + QLatin1Char('_') + sc;
                essays += FillTemplate(R1, {id2, essay});
                content += FillTemplate(R2, {id2, QStringLiteral("100%"), id2, firstId, id2, QString(), WithoutLastChar(ids),
                                             id2, caption, QStringLiteral("0"), id2, caption, sc, questionHtml});
                buttonBlocks += FillTemplate(R3, {id2, id2, id2, numberButtons});
                chooserEntries += FillTemplate(R4, {tag, sc, sc, QString::number(k)});
                ++k;
                n = 1;
                lastWasEssay = true;
            }
        }
    } catch (const VellumError &error) {
        MsgBox(error.message());
        return;
    }

    essays = FillTemplate(R5, {tag, essays});
    content = FillTemplate(R6, {tag, QStringLiteral("100%"), tag, lastWasEssay ? firstSub : firstPlainId, tag, caption,
                                WithoutLastChar(lastWasEssay ? subCategories : plainIds), tag, caption,
                                lastWasEssay ? QStringLiteral("1") : QStringLiteral("0"), tag, caption,
                                lastWasEssay ? QStringLiteral("0") : QStringLiteral("-1"), content});
    if (lastWasEssay) {
        const QString chooser = FillTemplate(R7, {QString::number(k - 1), tag, chooserEntries});
        buttonBlocks = FillTemplate(R8, {tag, chooser, buttonBlocks});
    } else {
        buttonBlocks = FillTemplate(R9, {tag, buttonBlocks});
    }
    const QString typeBar = BuildCategoryTypeButton(tag, QStringLiteral("1"))
                            + BuildCategoryList(tag + QLatin1Char(','), caption + QLatin1Char(','));

    WBSetInnerHTML(wbHTMLContainer, QStringLiteral("div_CatagoryType"), typeBar);
    updateTypeBar(rows->rowCount());
    WBSetInnerHTML(wbHTMLContainer, QStringLiteral("div_CatagoryType_Content"), content);
    WBSetInnerHTML(wbHTMLContainer, QStringLiteral("div_CatagoryType_btns"), buttonBlocks);
    try {
        WBSetScriptVar(wbHTMLContainer, QStringLiteral("CurCataID"), QString());
    } catch (const VellumError &error) {
        MsgBox(error.message());
    }
    WBRunScript(wbHTMLContainer, QStringLiteral("CallButtomClickByID(\"Question\")"));
    resetPageState();
    if (lastWasEssay) {
        WBSetInnerHTML(wbHTMLContainer, QStringLiteral("div_Essay"), essays);
        WBRunScript(wbHTMLContainer, QStringLiteral("ShowEssayAndButtonsDiv(1)"));
    } else {
        WBSetInnerHTML(wbHTMLContainer, QStringLiteral("div_Essay"), QString());
        WBRunScript(wbHTMLContainer, QStringLiteral("ShowEssayAndButtonsDiv(0)"));
        WBRunScript(wbHTMLContainer, QStringLiteral("HideQuestionButtons(\"div_CatagoryType_btns\")"));
    }
    WBRunScript(wbHTMLContainer, changeCategoryScript(tag));
}
