/*
 * Text pieces that the page builders fill and join into question, review, exam and vocabulary
 * pages. Each piece is a format string whose slots are filled left to right, so the number and
 * order of its slots is what every caller must match. Several pieces are halves of one element: a
 * question head opens a div that its answer piece closes. The block, button and passage pieces of
 * one section carry the same key in their ids, which is how the page scripts pair them.
 */
#pragma once

#include <QString>

// The fixed fragments of the generated pages, character for character (runs of
// spaces included): the template page's scripts find every part of a page by the
// element ids, hidden values and event attributes written here. "%s" / "%d" are
// filled in order by Markup::FillTemplate; "%%" is a percent sign.
namespace Fragments {

// Questions, number buttons and category blocks of every question page.
inline const QString QHead = QStringLiteral(R"T(<div id="Div_Question_%s_%s" style="display:none;"><input id="Question_Type_%s_%s" type="hidden" value="%s"/><Label id="Question_%s_%s">%s.%s</label><br>)T");
// The flag button of a question, at its head: the question's MedicalID twice.
inline const QString FlagButton = QStringLiteral(R"T(<button type="button" class="flagButton" data-qid="%s" aria-pressed="false" title="标记本题" onclick='ToggleFlag("%s")'>标记</button>)T");
// Beside the flag button on review pages: the question's answers and predicted recall (MedicalID twice).
inline const QString HistoryButton = QStringLiteral(R"T(<button type="button" class="historyButton" data-qid="%s" title="作答记录与记忆预测" onclick='ShowHistory("%s")'>记忆</button>)T");
// Eight %s: three for the id, two for the group name, then the value and the two parts of the
// shown label "x.y". Radios that share a name form one choice group, so every option of a question
// must get the same two name parts. A click calls ClickSelectItem.
inline const QString QRadio = QStringLiteral(R"T(<label><input class="radioAnswer" type="radio" id="Question_Radio_%s_%s_%s" name="Question_Radio_%s_%s" value="%s" onClick="ClickSelectItem(this);"/>%s.%s</label><br>)T");
// Same slots as QRadio, but checkboxes do not exclude each other, so several options can be
// picked. A click calls ClickCheckBoxItem.
inline const QString QCheck = QStringLiteral(R"T(<label><input class="checkboxAnswer" type="checkbox" id="Question_CheckBox_%s_%s_%s" name="Question_CheckBox_%s_%s" value="%s" onClick="ClickCheckBoxItem(this);"/>%s.%s</label><br>)T");
// Four %s: the two parts of the id, then the two parts of the name. Each key press calls
// OnTextChange with the field.
inline const QString QText = QStringLiteral(R"T(答案：<input class="textAnswer" type="text" id="Question_Text_%s_%s" name="Question_Text_%s_%s" onKeyPress="OnTextChange(this);"/><br/>)T");
// Eleven %s: the id (two), the shown correct answer and the text after it, the Your_Ans id (two),
// the True_Ans id (two) and its value, and the Ans_IsTrue id (two). Your_Ans and Ans_IsTrue start
// empty for the page script. The final </div> closes the div QHead opens, so each QHead needs its
// QAns after it.
inline const QString QAns = QStringLiteral(R"T(  <div id="Question_Ans_%s_%s" style="display:none">    正确答案:%s。%s    <input id="Question_Your_Ans_%s_%s" type="hidden" value=""/>    <input id="Question_True_Ans_%s_%s" type="hidden" value="%s"/>    <input id="Question_Ans_IsTrue_%s_%s" type="hidden" value=""/>  </div>  <br/></div>)T");
// Four %s: the two parts of the id, the name in the background image W_<name>.jpg, and the
// ClickQuestionNoBtn argument. That argument sits inside double quotes, so it must not hold one.
inline const QString QButton = QStringLiteral(R"T(<input id="Question_Button_%s_%s" type="button" class="quesno" style="background:url(W_%s.jpg);" onclick='ClickQuestionNoBtn("%s")'/>)T");
// Twelve %s: the category key, the selected number (id, value), the number list (id, name, value),
// the HASCHILD id and name with its value fixed at 0, the sub-category (id, name, value), and then
// the questions.
inline const QString Block = QStringLiteral(R"T(<div id="div_Catagory_%s" style="display:none;">  <input id="Select_QuestionNo_%s" type="hidden" value="%s"/>   <input id="Question_Numbers_%s" name="%s" type="hidden" value="%s"/>   <input id="Question_HASCHILD_%s" name="%s" type="hidden" value="0"/>   <input id="Question_SubCategoryID_%s" name="%s" type="hidden" value="%s"/>   %s</div>)T");
// Two %s, one per button id. The buttons step by -1 and +1 through ClickLastOrNext.
inline const QString LastNext = QStringLiteral(R"T(<input id="Question_Last_%s" type="button" class="lastAndNext" value="上一题" onclick="ClickLastOrNext(-1)"/><input id="Question_Next_%s" type="button" class="lastAndNext" value="下一题" onclick="ClickLastOrNext(1)"/>)T");
// Two %s: the category key and the number buttons it wraps, hidden at first.
inline const QString BtnWrap = QStringLiteral(R"T(<div id="btns_Catagory_%s" style="display:none;">%s</div>)T");
// Six %s: name, id, the key in CateType_<key>_1.jpg, the ChangeCatagoryDiv argument, the
// NeedShowButtons id and its value. Hover changes go through MouseOverChangeCatagoryDiv and
// MouseOutChangeCatagoryDiv.
inline const QString TypeButton = QStringLiteral(R"T(<input name="btn_cata_%s" id="btn_cata_%s" type="button" class="catatype" style="background:url(CateType_%s_1.jpg);" onMouseOver="MouseOverChangeCatagoryDiv(this);" onMouseOut="MouseOutChangeCatagoryDiv(this);" onclick='ChangeCatagoryDiv("%s");'/><input id="NeedShowButtons_%s" type="hidden" value="%s"/>)T");
// Where the later parts of a long page go: the questions before the first, their
// number buttons before the second (part id, block key, unit key; part id).
inline const QString PartAnchor = QStringLiteral(R"T(<template id="LaterPart_%s" data-key="%s" data-unit="%s"></template>)T");
// One %s, the part id. The _b suffix keeps its id apart from the PartAnchor of the same part.
inline const QString PartButtonsAnchor = QStringLiteral(R"T(<template id="LaterPart_%s_b"></template>)T");
// Two %s: the category ids and their texts, each passed as one string in a hidden value.
inline const QString CatList = QStringLiteral(R"T(<input id="div_CatagoryIDs" type="hidden" value="%s"/><input id="div_CatagoryTexts" type="hidden" value="%s"/>)T");

// A word found by the lookup.
inline const QString WordEntry = QStringLiteral(R"T(<div id="Word_Notes_%s" style="display:block">  <label class="Word_Notes_Word" id="Word_Notes_Word_%s" style="color:#FF0000;" >%s</label><br/><br/>  <label class="Word_Notes_Explain" id="Word_Notes_Explain_%s" style="color:#000000;" >%s</label><br/><br/>  <label class="Word_Notes_Similar" id="Word_Notes_Similar_%s">同义词：%s</label><br/><br/>  <label class="Word_Notes_ExampleEn" id="Word_Notes_ExampleEn_%s">例句：%s</label><br/><br/>  <label class="Word_Notes_ExampleCn" id="Word_Notes_ExampleCn_%s">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;%s</label><br/></div>)T");

// The wrong-answer review.
inline const QString R1 = QStringLiteral(R"T(<div id="div_Essays_%s" style="display:none;height:100%%">  %s</div>)T");
// Fourteen %s: the key, a CSS height, then the same hidden fields as Block, followed by the
// content. Unlike Block, HasChild is spelled so here and takes its value from the caller. It
// starts hidden.
inline const QString R2 = QStringLiteral(R"T(<div id="div_Catagory_%s" style="display:none;height:%s">  <input id="Select_QuestionNo_%s" type="hidden" value="%s"/>   <input id="Question_Numbers_%s" name="%s" type="hidden" value="%s"/>   <input id="Question_HasChild_%s" name="%s" type="hidden" value="%s"/>   <input id="Question_SubCategoryID_%s" name="%s" type="hidden" value="%s"/>   %s</div>)T");
// Four %s: the wrapper key, the previous and next button ids, then the number buttons. The
// navigation sits inside the same wrapper.
inline const QString R3 = QStringLiteral(R"T(<div id="btns_Catagory_%s" style="display:none;">  <input id="Question_Last_%s" type="button" class="lastAndNext" value="上一题" onclick="ClickLastOrNext(-1)"/>  <input id="Question_Next_%s" type="button" class="lastAndNext" value="下一题" onclick="ClickLastOrNext(1)"/>  %s</div>)T");
// Three %s for the option id (two parts) and value, and a %d for the passage number shown as 第N篇.
inline const QString R4 = QStringLiteral(R"T(<Option id="Div_ComBox_%s_%s" value="%s">第%d篇</Option>)T");
// Shown form of R1. "%%" writes a literal percent sign in the height.
inline const QString R5 = QStringLiteral(R"T(<div id="div_Essays_%s" style="display:block;height:100%%">  %s</div>)T");
// Shown form of R2, with the same fourteen slots.
inline const QString R6 = QStringLiteral(R"T(<div id="div_Catagory_%s" style="display:block;height:%s">  <input id="Select_QuestionNo_%s" type="hidden" value="%s"/>   <input id="Question_Numbers_%s" name="%s" type="hidden" value="%s"/>   <input id="Question_HasChild_%s" name="%s" type="hidden" value="%s"/>   <input id="Question_SubCategoryID_%s" name="%s" type="hidden" value="%s"/>   %s</div>)T");
// The %d is the passage count in the heading, then the select's id and its options (R4 pieces). A
// change calls SelectCombox with the select.
inline const QString R7 = QStringLiteral(R"T(<b style="font-size:10pt">本章共有%d篇短文，请选择</b>  <select id="ComBox_Select_%s" class="combox" onChange="SelectCombox(this);">    %s    </select>)T");
// A shown wrapper: after the key, two %s fill two table cells side by side.
inline const QString R8 = QStringLiteral(R"T(<div id="btns_Catagory_%s" style="display:block;">  <table><tr><td>%s</td><td>%s</td></tr></table></div>)T");
// A hidden wrapper with two %s, the key and its content, and no navigation of its own.
inline const QString R9 = QStringLiteral(R"T(<div id="btns_Catagory_%s" style="display:none;">  %s</div>)T");

// The simulated exam paper.
inline const QString E1 = QStringLiteral(R"T(<div id="div_Essays_%s" style="display:none;height:100%%">  <textarea style="width:100%%; height:100%%; border:0px;" >%s</textarea></div>)T");
// Like R2 without the height slot: thirteen %s.
inline const QString E2 = QStringLiteral(R"T(<div id="div_Catagory_%s" style="display:none;">  <input id="Select_QuestionNo_%s" type="hidden" value="%s"/>   <input id="Question_Numbers_%s" name="%s" type="hidden" value="%s"/>   <input id="Question_HasChild_%s" name="%s" type="hidden" value="%s"/>   <input id="Question_SubCategoryID_%s" name="%s" type="hidden" value="%s"/>   %s</div>)T");
// Same slots and layout as R3.
inline const QString E3 = QStringLiteral(R"T(<div id="btns_Catagory_%s" style="display:none;">  <input id="Question_Last_%s" type="button" class="lastAndNext" value="上一题" onclick="ClickLastOrNext(-1)"/>  <input id="Question_Next_%s" type="button" class="lastAndNext" value="下一题" onclick="ClickLastOrNext(1)"/>  %s</div>)T");
// Same slots as R4.
inline const QString E4 = QStringLiteral(R"T(<Option id="Div_ComBox_%s_%s" value="%s">第%d篇</Option>)T");
// Shown passage at 55% height inside a textarea. A textarea shows its content as plain text, so
// markup in the passage is not rendered.
inline const QString E5 = QStringLiteral(R"T(<div id="div_Essays_%s" style="display:block;height:55%%">  <textarea style="width:100%%; height:100%%; border:0px;" >%s</textarea></div>)T");
// Same slots as R7: passage count, select id and options.
inline const QString E6 = QStringLiteral(R"T(<b style="font-size:10pt">本章共有%d篇短文，请选择</b>  <select id="ComBox_Select_%s" class="combox" onChange="SelectCombox(this);">    %s    </select>)T");
// Shown passage at 55% height written straight into the div, so its markup is rendered, unlike in
// E5.
inline const QString E7 = QStringLiteral(R"T(<div id="div_Essays_%s" style="display:block;height:55%%">  %s</div>)T");
// Same slots as R8.
inline const QString E8 = QStringLiteral(R"T(<div id="btns_Catagory_%s" style="display:block;">  <table><tr><td>%s</td><td>%s</td></tr></table></div>)T");
// Same fourteen slots as R2, height included.
inline const QString E9 = QStringLiteral(R"T(<div id="div_Catagory_%s" style="display:none;height:%s">  <input id="Select_QuestionNo_%s" type="hidden" value="%s"/>   <input id="Question_Numbers_%s" name="%s" type="hidden" value="%s"/>   <input id="Question_HasChild_%s" name="%s" type="hidden" value="%s"/>   <input id="Question_SubCategoryID_%s" name="%s" type="hidden" value="%s"/>   %s</div>)T");

// Vocabulary practice: word notes, word table and the meaning quiz.
inline const QString WNotes = QStringLiteral(R"T(<div id="Word_Notes_%s" style="display:none">  <label class="Word_Notes_Word" id="Word_Notes_Word_%s" style="color:#FF0000;" >%s</label><br/><br/>  <label class="Word_Notes_Explain" id="Word_Notes_Explain_%s" style="color:#000000;" >%s</label><br/><br/>  <label class="Word_Notes_Similar" id="Word_Notes_Similar_%s">同义词：%s</label><br/><br/>  <label class="Word_Notes_ExampleEn" id="Word_Notes_ExampleEn_%s">例句：%s</label><br/><br/>  <label class="Word_Notes_ExampleCn" id="Word_Notes_ExampleCn_%s">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;%s</label><br/></div>)T");
// Five %s: the id part, three handler arguments and the word. The arguments are unquoted, so each
// must stand alone as a JavaScript expression, such as a number.
inline const QString WCell = QStringLiteral(R"T(<td class="wordtd">  <label id="Word_%s" class="wordClass" onMouseOver="wordOnMouseOver(%s);" onMouseOut="wordOnMouseOut(%s);" onClick="DoClickWord(%s);">%s  </label></td>)T");
// A %d and three %s: the group number and word part of the id, the image name in W_<name>.jpg, and
// the DoClickWord argument, which here is quoted.
inline const QString WButton = QStringLiteral(R"T(<input id="Question_Button_%d_%s" type="button" class="quesno" style="background:url(W_%s.jpg);" onclick='DoClickWord("%s")'/>)T");
// No slots and fixed ids, so a page has room for one such pair. It steps through
// ClickWordLastOrNext.
inline const QString WNav = QStringLiteral(R"T(<input id="Question_Last" type="button" class="lastAndNext" value="上一个" onclick="ClickWordLastOrNext(-1)"/><input id="Question_Next" type="button" class="lastAndNext" value="下一个" onclick="ClickWordLastOrNext(1)"/>)T");
// Twelve slots, each id led by the group number (%d). They hold the selected number, the number
// list (with no name attribute here), HasChild and the sub-category with name and value, and then
// the content.
inline const QString WGroup = QStringLiteral(R"T(<div class="wordDiv" id="Word_Notes_Group_%d" style="display:block;">  <input id="Select_QuestionNo_%d" type="hidden" value="%s"/>  <input id="Question_Numbers_%d" type="hidden" value="%s"/>  <input id="Question_HasChild_%d" name="%s" type="hidden" value="%s"/>   <input id="Question_SubCategoryID_%d" name="%s" type="hidden" value="%s"/>   %s</div>)T");
// A %d group number and the table rows.
inline const QString WTable = QStringLiteral(R"T(<div id="Word_Table_Group_%d" style="display:block;"><table class="WordTable">%s</table></div>)T");
// A %d and the quiz questions. The id uses the same Word_Notes_Group_ pattern as WGroup.
inline const QString WQuiz = QStringLiteral(R"T(<div class="QuestionDiv" id="Word_Notes_Group_%d" style="display:block;">%s</div>)T");
// QHead with the group number as a %d in place of each id's first %s. It opens a div that WQAns
// closes.
inline const QString WQHead = QStringLiteral(R"T(<div id="Div_Question_%d_%s" style="display:none;"><input id="Question_Type_%d_%s" type="hidden" value="%s"/><Label id="Question_%d_%s">%s.%s</label><br>)T");
// QRadio with the group number as a %d in both the id and the name.
inline const QString WQRadio = QStringLiteral(R"T(<label><input class="radioAnswer" type="radio" id="Question_Radio_%d_%s_%s" name="Question_Radio_%d_%s" value="%s" onClick="ClickSelectItem(this);"/>%s.%s</label><br>)T");
// QAns with a %d group number. Its final </div> closes the div of WQHead.
inline const QString WQAns = QStringLiteral(R"T(  <div id="Question_Ans_%d_%s" style="display:none">    正确答案:%s。%s    <input id="Question_Your_Ans_%d_%s" type="hidden" value=""/>    <input id="Question_True_Ans_%d_%s" type="hidden" value="%s"/>    <input id="Question_Ans_IsTrue_%d_%s" type="hidden" value=""/>  </div>  <br/></div>)T");

// An inline picture of a question text.
inline const QString ImageTag = QStringLiteral(R"T(<img src="%s">)T");

// Vocabulary practice: an empty table cell, a letter that has no words in the
// group, and an option for which the bank holds no further word.
inline const QString WEmptyCell = QStringLiteral(R"T(<td class="wordtd"></td>)T");
// One %s, the letter the group was filtered by.
inline const QString WNoWords = QStringLiteral(R"T(<p class="wordEmpty">本组没有以 %s 开头的单词，请选择其他字母。</p>)T");
// No slot: the text put where an option has no word.
inline const QString WNoOption = QStringLiteral("（无）");

} // namespace Fragments
