/*
 * Questions and answers: finding the parts of one question, recording what the
 * learner chose or typed, and deciding whether an answer is right.
 *
 * One question is the element "Div_Question_<K>_<Q>" with, inside it, the hidden
 * inputs "Question_Type_", "Question_Your_Ans_", "Question_True_Ans_",
 * "Question_Ans_IsTrue_" and the answer block "Question_Ans_", all followed by
 * the same "<K>_<Q>"; its number button is "Question_Button_<K>_<Q>".
 */
(function (V) {
  'use strict';

  const A = V.answers = {};

  // Question types that take an answer: 0 and 1 radio buttons, 2 check boxes,
  // 3 a text box. Other types only show text and are not marked.
  A.isGradable = function (type) {
    return type === '0' || type === '1' || type === '2' || type === '3';
  };

  // ----- Text comparison ---------------------------------------------------
  //
  // A typed answer counts as right when it equals the stored answer after both
  // went through the same normalisation:
  //   1. Unicode compatibility folding (NFKC): full-width letters, digits and
  //      ASCII punctuation become their half-width forms, the ideographic space
  //      becomes a space;
  //   2. Chinese punctuation without a half-width twin is mapped to its ASCII
  //      counterpart: 。，、；：？！“”‘’【】《》 -> . , , ; : ? ! " " ' ' [ ] < >;
  //   3. letter case is ignored;
  //   4. runs of whitespace become one space; spaces around , ; : ? ! and before
  //      . ) ] and after ( [ are dropped, so "fever，cough" equals "fever, cough";
  //   5. leading and trailing whitespace and trailing full stops are dropped.
  // So "  The   Heart." matches "the heart" and "ａｎｔｉ－ｂｏｄｙ。" matches
  // "anti-body", while a different word or a missing word still fails.
  const CJK_PUNCT = {
    '\u3002': '.', '\uFF61': '.', '\uFF0C': ',', '\u3001': ',', '\uFF1B': ';', '\uFF1A': ':',
    '\uFF1F': '?', '\uFF01': '!', '\u201C': '"', '\u201D': '"', '\u2018': "'", '\u2019': "'",
    '\u3010': '[', '\u3011': ']', '\u300A': '<', '\u300B': '>', '\u2014': '-', '\u2013': '-',
    '\u2212': '-'
  };
  A.normalizeText = function (text) {
    let s = String(text === null || text === undefined ? '' : text);
    if (s.normalize) s = s.normalize('NFKC');
    s = s.replace(/[\u3002\uFF61\uFF0C\u3001\uFF1B\uFF1A\uFF1F\uFF01\u201C\u201D\u2018\u2019\u3010\u3011\u300A\u300B\u2014\u2013\u2212]/g,
      function (c) { return CJK_PUNCT[c]; });
    s = s.toLowerCase();
    s = s.replace(/\s+/g, ' ');
    s = s.replace(/ ?([,;:?!]) ?/g, '$1').replace(/ ([.)\]])/g, '$1').replace(/([(\[]) /g, '$1');
    s = s.trim().replace(/[\s.]+$/, '');
    return s;
  };

  A.textEquals = function (given, expected) {
    const g = A.normalizeText(given);
    return g !== '' && g === A.normalizeText(expected);
  };

  // Set of option letters in a text: "b, a" -> "AB". Letter order and
  // separators do not matter.
  A.letterSet = function (text) {
    let s = String(text || '');
    if (s.normalize) s = s.normalize('NFKC');
    const letters = s.toUpperCase().match(/[A-Z]/g) || [];
    return letters.filter(function (c, i) { return letters.indexOf(c) === i; }).sort().join('');
  };

  A.choiceEquals = function (given, expected) {
    const g = A.letterSet(given);
    const e = A.letterSet(expected);
    if (e === '') return A.textEquals(given, expected); // answer stored as words
    return g !== '' && g === e;
  };

  // ----- One question --------------------------------------------------------

  // The question whose div is d ("Div_Question_<K>_<Q>"); key and id split at
  // the last "_", as keys may hold "_" while ids never do.
  A.fromDiv = function (d) {
    if (!d || !d.id || d.id.indexOf('Div_Question_') !== 0) return null;
    const suffix = d.id.substring('Div_Question_'.length);
    const cut = suffix.lastIndexOf('_');
    if (cut <= 0) return null;
    const q = {
      div: d,
      suffix: suffix,
      key: suffix.substring(0, cut),
      id: suffix.substring(cut + 1)
    };
    // Parts are looked for inside the question first; markup in a question
    // text can close the question's div early and leave its parts behind it.
    q.part = function (prefix) {
      return d.querySelector('[id="' + prefix + suffix + '"]') || document.getElementById(prefix + suffix);
    };
    const typeInput = q.part('Question_Type_');
    q.type = typeInput ? String(typeInput.value).trim() : '';
    return q;
  };

  // Question ids are unique in the generated markup; the first element with
  // the id is the question, wherever a stray closing tag may have moved it.
  A.find = function (key, id) {
    const d = document.getElementById('Div_Question_' + key + '_' + id);
    return d ? A.fromDiv(d) : null;
  };

  // The question that holds an answer input.
  A.ofInput = function (input) {
    let prefix = null;
    ['Question_Radio_', 'Question_CheckBox_', 'Question_Text_'].forEach(function (p) {
      if (input.name && input.name.indexOf(p) === 0) prefix = p;
    });
    if (!prefix) return null;
    const want = 'Div_Question_' + input.name.substring(prefix.length);
    for (let el = input.parentElement; el; el = el.parentElement) {
      if (el.id === want) return A.fromDiv(el);
    }
    return A.fromDiv(document.getElementById(want));
  };

  A.button = function (q) {
    return V.byId('Question_Button_' + q.suffix);
  };

  A.inputs = function (q) {
    const selector = 'input[name="Question_Radio_' + q.suffix + '"],' +
      'input[name="Question_CheckBox_' + q.suffix + '"],' +
      'input[name="Question_Text_' + q.suffix + '"]';
    let found = q.div.querySelectorAll(selector);
    if (found.length === 0) found = document.querySelectorAll(selector);
    return Array.prototype.slice.call(found);
  };

  // The learner's answer as it stands in the inputs: a letter, the sorted
  // checked letters, or the typed text.
  A.currentAnswer = function (q) {
    const inputs = A.inputs(q);
    if (q.type === '3') {
      const box = inputs.filter(function (i) { return i.type === 'text'; })[0];
      return box ? box.value : '';
    }
    return inputs.filter(function (i) { return i.checked; })
      .map(function (i) { return String(i.value); })
      .sort().join('');
  };

  A.isAnsweredText = function (q, answer) {
    return q.type === '3' ? String(answer).trim() !== '' : answer !== '';
  };

  // Copies the inputs' state into "Question_Your_Ans_" and updates the look of
  // the question, its options and its number button.
  A.record = function (q) {
    const answer = A.currentAnswer(q);
    const store = q.part('Question_Your_Ans_');
    if (store) store.value = answer;
    const answered = A.isAnsweredText(q, answer);
    q.div.classList.toggle('q-answered', answered);
    const btn = A.button(q);
    if (btn) btn.classList.toggle('is-answered', answered);
    A.inputs(q).forEach(function (i) {
      if (i.type !== 'text' && i.parentElement && i.parentElement.tagName === 'LABEL') {
        i.parentElement.classList.toggle('opt-chosen', !!i.checked);
      }
    });
    return answered;
  };

  // IsAnswered follows whether any question on the page holds an answer.
  A.refreshAnswered = function () {
    const stores = document.querySelectorAll('input[id^="Question_Your_Ans_"]');
    for (let i = 0; i < stores.length; i++) {
      if (String(stores[i].value).trim() !== '') {
        window.IsAnswered = 1;
        return;
      }
    }
    window.IsAnswered = 0;
  };

  A.onInput = function (input) {
    if (!input || input.disabled) return;
    const q = A.ofInput(input);
    if (!q) return;
    if (A.record(q)) window.IsAnswered = 1;
    else A.refreshAnswered();
    if (V.nav) V.nav.focusQuestion(q);
  };

  // Typing: keypress fires before the character lands in the box, so the box is
  // read again once the event is done; 'input' catches pasting and deleting.
  document.addEventListener('input', V.guard('input', function (ev) {
    const t = ev.target;
    if (t && t.classList && t.classList.contains('textAnswer')) A.onInput(t);
  }));
})(Vellum);
