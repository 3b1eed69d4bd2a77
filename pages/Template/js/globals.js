/*
 * Page state shared with the program.
 *
 * The program reads and writes these through window[name], which only sees
 * globals declared with var; they must stay plain var declarations at global
 * scope, with these exact names (spellings included).
 */
/* eslint-disable no-var, no-unused-vars */

// 0 while nothing on the page is answered, 1 once an answer is given.
var IsAnswered = 0;
// 1 after MarkingExamination() until RedoExamation().
var IsMarked = 0;
// Key of the category block shown (text; the vocabulary page holds its page number).
var CurCataID = "";
// "typeName:count:right|" per category type.
var MarkResult = "";
// "subCategory:id,id|" per sub-category, "-1" for an empty id list.
var RigthList = "";
var WrongList = "";
// JSON array, one entry per marked question in page order:
// {"id": MedicalID, "sub": sub-category, "outcome": "right"|"wrong"|"skipped", "answer": text given}.
var MarkAnswers = "";
// Error-report flow: "1" when several questions show at once.
var NeedQuestionNo = "0";
var CurrCataQuestionNums = 0;
// Text holding the MedicalID of the question asked for ("" when there is none).
var CurrMedicalID = "";
// Vocabulary page: letter and page number shown (0 = none).
var CurrChr = "";
var CurrGroupID = 0;
// Search: 1 when ShowFoundQuestion() found its question on the page, else 0.
var FoundQuestion = 0;
