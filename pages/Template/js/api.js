/*
 * The functions the program calls by name and the handlers named in the
 * generated markup. They are globals on purpose (the program runs them as
 * script text, the markup's event attributes call them); each one only
 * forwards to the modules and never lets an exception escape.
 */
/* eslint-disable no-unused-vars */

// ----- Called by the program ------------------------------------------------

// 1 shows every correct-answer block, 0 hides them.
var ShowAllTureAnswser = Vellum.guard('ShowAllTureAnswser', function (show) {
  Vellum.marking.showAnswers(show);
});

// 1 one step larger, -1 one step smaller.
var SetFontSize = Vellum.guard('SetFontSize', function (delta) {
  Vellum.layout.stepFont(delta);
});

// n steps from the normal text size (0: normal); the program keeps the size
// across pages and starts.
var SetFontStep = Vellum.guard('SetFontStep', function (n) {
  Vellum.layout.setFontStep(n);
});

// Answers 1 once the page is marked; a marking that failed answers nothing and
// leaves MarkResult, RigthList and WrongList empty.
var MarkingExamination = Vellum.guard('MarkingExamination', function () {
  MarkResult = '';
  RigthList = '';
  WrongList = '';
  MarkAnswers = '';
  Vellum.marking.mark();
  return 1;
});

var RedoExamation = Vellum.guard('RedoExamation', function () {
  Vellum.marking.redo();
  const key = Vellum.nav.currentKey();
  if (key && Vellum.pageMode() !== 'word') Vellum.nav.render(key);
});

// Shows the block of that key with its buttons (also the type bar's click).
var ChangeCatagoryDiv = Vellum.guard('ChangeCatagoryDiv', function (key) {
  Vellum.nav.showBlock(String(key === undefined || key === null ? '' : key).trim());
});

var CallButtomClickByID = Vellum.guard('CallButtomClickByID', function (id) {
  const el = document.getElementById(String(id));
  if (el) el.click();
});

// 0 hides the element, anything else shows it again.
var ShowElementByID = Vellum.guard('ShowElementByID', function (id, visible) {
  Vellum.layout.showElement(id, visible);
});

var ShowEssayAndButtonsDiv = Vellum.guard('ShowEssayAndButtonsDiv', function (visible) {
  Vellum.layout.showEssayAndButtons(visible);
});

// Hides the number buttons inside an area; its blocks then show all their
// questions at once.
var HideQuestionButtons = Vellum.guard('HideQuestionButtons', function (areaId) {
  Vellum.layout.hideButtons(areaId);
});

// "3,3,7": the sections with these keys lose their number buttons (they have
// no passage, so their questions are listed).
var HideQuestionButtonByArr = Vellum.guard('HideQuestionButtonByArr', function (keys) {
  Vellum.layout.hideButtonsOf(keys);
});

var ShowContentForSimulationExam = Vellum.guard('ShowContentForSimulationExam', function () {
  Vellum.layout.setMode('exam');
  Vellum.layout.selectTab('Question');
});

var ShowContentForWordPractice = Vellum.guard('ShowContentForWordPractice', function () {
  Vellum.layout.setMode('word');
  Vellum.layout.selectTab('Notes');
});

// Shows that word's notes and question and marks it in the table.
var DoClickWord = Vellum.guard('DoClickWord', function (wordId) {
  Vellum.words.select(wordId);
});

// Error report: NeedQuestionNo "1" when several questions are on screen.
var IsNeedQuestionNo = Vellum.guard('IsNeedQuestionNo', function () {
  const s = Vellum.nav.shownQuestions();
  NeedQuestionNo = s.list && s.ids.length > 1 ? '1' : '0';
});

// Error report: number of questions of the block part on screen.
var GetQuestionNums = Vellum.guard('GetQuestionNums', function () {
  CurrCataQuestionNums = Vellum.nav.shownQuestions().ids.length;
});

// Error report: n = 1-based number among those questions, -1 (or anything out
// of range) = the question shown or last worked on. "" when there is none.
var GetCurrMedicalID = Vellum.guard('GetCurrMedicalID', function (n) {
  const s = Vellum.nav.shownQuestions();
  const i = Number(n);
  let id = s.current;
  if (Number.isInteger(i) && i >= 1 && i <= s.ids.length) id = s.ids[i - 1];
  CurrMedicalID = Vellum.integerOr(id, '');
});

// A search result: brings question id into view, marked for a moment.
// FoundQuestion is 1 when the page holds it, else 0.
var ShowFoundQuestion = Vellum.guard('ShowFoundQuestion', function (id) {
  FoundQuestion = Vellum.nav.reveal(id) ? 1 : 0;
});

// A later part of a long page: its questions before the anchor anchorId, their
// number buttons before anchorId + "_b", in one of the next animation frames.
// The parts come in page order.
var AppendQuestionPart = Vellum.guard('AppendQuestionPart', function (anchorId, questions, buttons) {
  Vellum.nav.queuePart(String(anchorId), String(questions || ''), String(buttons || ''));
});

// The last part has come: once it is placed the page is whole, and tells the
// program so with the number given here ("vellum-report:parts:<n>").
var QuestionPartsDone = Vellum.guard('QuestionPartsDone', function (n) {
  Vellum.nav.queueDone(Vellum.integerOr(n, '0'));
});

// Places every part still waiting, now.
var CompleteQuestionParts = Vellum.guard('CompleteQuestionParts', function () {
  Vellum.nav.completeParts();
});

// ----- Named in the generated markup ----------------------------------------

var ClickSelectItem = Vellum.guard('ClickSelectItem', function (input) {
  Vellum.answers.onInput(input);
});

var ClickCheckBoxItem = Vellum.guard('ClickCheckBoxItem', function (input) {
  Vellum.answers.onInput(input);
});

// Runs on keypress, before the key's character is in the box.
var OnTextChange = Vellum.guard('OnTextChange', function (input) {
  window.setTimeout(Vellum.guard('OnTextChange later', function () {
    Vellum.answers.onInput(input);
  }), 0);
  const ev = window.event;
  if (ev && ev.key === 'Enter') {
    const q = Vellum.answers.ofInput(input);
    if (q) Vellum.nav.step(null, 1);
  }
});

var ClickQuestionNoBtn = Vellum.guard('ClickQuestionNoBtn', function (id) {
  id = String(id).trim();
  if (!Vellum.isInteger(id)) return;
  const t = Vellum.eventTarget();
  let key = Vellum.nav.currentKey();
  const prefix = 'Question_Button_';
  if (t && t.id && t.id.indexOf(prefix) === 0 && t.id.slice(-(id.length + 1)) === '_' + id) {
    const k = t.id.substring(prefix.length, t.id.length - id.length - 1);
    if (Vellum.isKey(k)) key = k;
  }
  if (key && key !== Vellum.nav.currentKey() && Vellum.nav.blocksOf(key).length) Vellum.nav.showBlock(key);
  if (key) Vellum.nav.goTo(key, id);
});

// -1 previous, 1 next question of the block part the clicked button serves.
var ClickLastOrNext = Vellum.guard('ClickLastOrNext', function (delta) {
  const t = Vellum.eventTarget();
  let unitKey = null;
  if (t && t.id) {
    const m = /^Question_(?:Last|Next)_(.+)$/.exec(t.id);
    if (m) unitKey = m[1];
  }
  Vellum.nav.step(unitKey, Number(delta) < 0 ? -1 : 1);
});

var MouseOverChangeCatagoryDiv = Vellum.guard('MouseOverChangeCatagoryDiv', function (el) {
  if (el && el.classList) el.classList.add('is-hover');
});

var MouseOutChangeCatagoryDiv = Vellum.guard('MouseOutChangeCatagoryDiv', function (el) {
  if (el && el.classList) el.classList.remove('is-hover');
});

// The passage chooser "ComBox_Select_<K>".
var SelectCombox = Vellum.guard('SelectCombox', function (select) {
  if (!select || !select.id) return;
  const key = select.id.substring('ComBox_Select_'.length);
  const passage = String(select.value).trim();
  if (!Vellum.isKey(key) || !Vellum.isInteger(passage)) return;
  if (key !== Vellum.nav.currentKey() && Vellum.nav.blocksOf(key).length) Vellum.nav.showBlock(key);
  Vellum.nav.choosePassage(key, passage);
});

var wordOnMouseOver = Vellum.guard('wordOnMouseOver', function (wordId) {
  Vellum.words.hover(wordId, true);
});

var wordOnMouseOut = Vellum.guard('wordOnMouseOut', function (wordId) {
  Vellum.words.hover(wordId, false);
});

var ClickWordLastOrNext = Vellum.guard('ClickWordLastOrNext', function (delta) {
  Vellum.words.step(delta);
});
