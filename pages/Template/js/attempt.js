/*
 * Timed exam attempts: the page tells the program of every answer as it is
 * given (so that a closed window loses nothing), takes saved answers back,
 * covers the questions while the attempt is paused, lists what is unanswered
 * or flagged before marking, and filters the marked paper for review.
 */
(function (V) {
  'use strict';

  const A = V.answers;
  const N = V.nav;
  const T = V.attempt = { reporting: false };

  // Every answer change and every section shown goes to the program while an
  // attempt runs: "answer:<id>:<answer>", "section:<key>".
  const onInput = A.onInput;
  A.onInput = function (input) {
    onInput(input);
    if (!T.reporting || !input) return;
    const q = A.ofInput(input);
    if (q && V.isInteger(q.id)) V.tellProgram('answer', q.id + ':' + A.currentAnswer(q));
  };
  const showBlock = N.showBlock;
  N.showBlock = function (key) {
    showBlock(key);
    if (T.reporting && V.isKey(key)) V.tellProgram('section', key);
  };

  function questionDivs() {
    return Array.prototype.slice.call(document.querySelectorAll('div[id^="Div_Question_"]'))
      .map(A.fromDiv).filter(function (q) { return q && A.isGradable(q.type); });
  }

  // Puts a saved answer back into the question's inputs, as if given there.
  T.restoreOne = function (q, answer) {
    const inputs = A.inputs(q);
    if (q.type === '3') {
      const box = inputs.filter(function (i) { return i.type === 'text'; })[0];
      if (box) box.value = String(answer);
    } else {
      const letters = String(answer);
      inputs.forEach(function (i) { i.checked = letters.indexOf(String(i.value)) >= 0 && String(i.value) !== ''; });
    }
    A.record(q);
  };

  // {"id": "answer", ...}: questions of the page not named keep no answer.
  T.restore = function (answers) {
    questionDivs().forEach(function (q) {
      if (Object.prototype.hasOwnProperty.call(answers, q.id)) T.restoreOne(q, answers[q.id]);
    });
    A.refreshAnswered();
  };

  T.cover = function (on) {
    let veil = V.byId('attempt_pause_cover');
    if (on && !veil) {
      veil = document.createElement('div');
      veil.id = 'attempt_pause_cover';
      veil.setAttribute('role', 'status');
      veil.textContent = '已暂停：继续计时后显示试题';
      document.body.appendChild(veil);
    }
    document.body.classList.toggle('is-paused', !!on);
  };

  function numberOf(q) {
    const label = q.part('Question_');
    const text = label ? String(label.textContent) : '';
    const cut = text.indexOf('.');
    return cut > 0 ? text.substring(0, cut).trim() : '';
  }

  // Per section: the unanswered and the flagged questions with their numbers.
  T.summary = function () {
    return V.pageKeys().map(function (key) {
      const entry = { key: key, name: N.typeName(key), count: 0, unanswered: [], flagged: [] };
      document.querySelectorAll('div[id^="Div_Question_' + key + '_"]').forEach(function (d) {
        const q = A.fromDiv(d);
        if (!q || q.key !== key || !A.isGradable(q.type)) return;
        entry.count++;
        const item = { id: q.id, no: numberOf(q) };
        if (!A.isAnsweredText(q, A.currentAnswer(q))) entry.unanswered.push(item);
        if (V.flags.isFlagged(q.id)) entry.flagged.push(item);
      });
      return entry;
    });
  };

  // Shows only the questions of a kind on the marked paper: 'wrong',
  // 'flagged', 'unanswered', or everything ('all').
  T.filter = function (kind) {
    questionDivs().forEach(function (q) {
      let keep = true;
      if (kind === 'wrong') keep = q.div.classList.contains('q-wrong');
      else if (kind === 'unanswered') keep = q.div.classList.contains('q-skipped') || !A.isAnsweredText(q, A.currentAnswer(q));
      else if (kind === 'flagged') keep = V.flags.isFlagged(q.id);
      q.div.classList.toggle('filtered-out', !keep);
      const btn = A.button(q);
      if (btn) btn.classList.toggle('filtered-out', !keep);
    });
    document.body.classList.toggle('is-filtered', kind !== 'all');
  };
})(Vellum);

/* eslint-disable no-unused-vars */

// 1 while a timed attempt runs: answers and sections are told to the program.
var SetAttemptReporting = Vellum.guard('SetAttemptReporting', function (on) {
  Vellum.attempt.reporting = Number(on) === 1;
});

// The saved answers of a resumed attempt, handed over as the page variable
// AttemptAnswers (a JSON object: question id -> answer).
var AttemptAnswers = '';
var RestoreAttemptAnswers = Vellum.guard('RestoreAttemptAnswers', function () {
  const parsed = JSON.parse(String(AttemptAnswers || '{}'));
  if (parsed && typeof parsed === 'object') Vellum.attempt.restore(parsed);
});

// 1 covers the questions (a paused attempt), 0 shows them again.
var CoverQuestions = Vellum.guard('CoverQuestions', function (on) {
  Vellum.attempt.cover(Number(on) === 1);
});

// Fills AttemptSummary with the JSON of the summary before marking.
var AttemptSummary = '';
var ReadAttemptSummary = Vellum.guard('ReadAttemptSummary', function () {
  AttemptSummary = JSON.stringify(Vellum.attempt.summary());
});

var FilterQuestions = Vellum.guard('FilterQuestions', function (kind) {
  const k = String(kind);
  Vellum.attempt.filter(['wrong', 'flagged', 'unanswered'].indexOf(k) >= 0 ? k : 'all');
});
