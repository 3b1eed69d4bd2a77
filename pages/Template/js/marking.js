/*
 * Marking the page and clearing it again.
 *
 * MarkingExamination() walks the block keys of "div_CatagoryIDs" in order and
 * every unit of each block (see blocks.js) and produces:
 *   MarkResult  "typeName:count:right|" per category type that has questions;
 *   RigthList   "subCategory:id,id|" per sub-category ("-1" when no id);
 *   WrongList   the same entries, in the same order, with the wrong ids;
 *   MarkAnswers every marked question with its outcome and the answer given
 *               (JSON), for the learner's record of answers.
 *
 * Sub-categories: a plain block reports the value of its own
 * "Question_SubCategoryID_" input. A passage container ("0") is never reported
 * as such, because the program ignores sub-category 0: each passage block
 * inside it reports its own sub-category, and questions placed straight into a
 * container report "-1" (ids valid in any sub-category). A block drawn from
 * several sub-categories carries "-1" itself. The vocabulary quiz carries "0",
 * so its word ids never reach the question history.
 *
 * Unanswered questions count in the score as not right, but they go into
 * neither list: the history's wrong count and the wrong-answer review mean
 * "answered wrongly", and a learner who marks after a few questions should not
 * find the untouched rest of the chapter among their mistakes. Their number
 * buttons and questions show them as "未作答".
 *
 * Questions of a type without inputs (not 0-3) are not marked or counted. Every
 * id and sub-category passes the strict integer check before it is written.
 */
(function (V) {
  'use strict';

  const A = V.answers;
  const N = V.nav;
  const M = V.marking = {};

  const OUTCOME_CLASSES = ['q-right', 'q-wrong', 'q-skipped'];
  const BUTTON_CLASSES = ['is-right', 'is-wrong', 'is-skipped'];

  function optionLabels(q) {
    return A.inputs(q).filter(function (i) { return i.type !== 'text'; }).map(function (i) {
      return { input: i, label: i.parentElement && i.parentElement.tagName === 'LABEL' ? i.parentElement : null };
    });
  }

  function setNote(q, text, outcome) {
    const box = q.part('Question_Ans_');
    if (!box) return;
    let note = box.querySelector(':scope > .your-answer');
    if (!note) {
      note = document.createElement('div');
      note.className = 'your-answer';
      box.insertBefore(note, box.firstChild);
    }
    note.dataset.outcome = outcome;
    note.textContent = text;
  }

  // Marks one question; returns 'right', 'wrong' or 'skipped'.
  M.markQuestion = function (q) {
    const answered = A.record(q);
    const given = A.currentAnswer(q);
    const truthInput = q.part('Question_True_Ans_');
    const truth = truthInput ? String(truthInput.value) : '';
    let outcome = 'skipped';
    if (answered) {
      const right = q.type === '3' ? A.textEquals(given, truth) : A.choiceEquals(given, truth);
      outcome = right ? 'right' : 'wrong';
    }
    const flag = q.part('Question_Ans_IsTrue_');
    if (flag) flag.value = outcome === 'right' ? '1' : '0';

    OUTCOME_CLASSES.forEach(function (c) { q.div.classList.remove(c); });
    q.div.classList.add('q-' + outcome);
    const btn = A.button(q);
    if (btn) {
      BUTTON_CLASSES.forEach(function (c) { btn.classList.remove(c); });
      btn.classList.add('is-' + outcome);
    }
    if (q.type !== '3') {
      const correct = A.letterSet(truth);
      optionLabels(q).forEach(function (o) {
        if (!o.label) return;
        const letter = String(o.input.value).toUpperCase();
        o.label.classList.toggle('opt-correct', correct.indexOf(letter) >= 0);
        o.label.classList.toggle('opt-wrong', !!o.input.checked && correct.indexOf(letter) < 0);
      });
    }
    A.inputs(q).forEach(function (i) {
      i.disabled = true;
      if (i.type === 'text') i.classList.add('marked-' + outcome);
    });
    const shown = answered ? (q.type === '3' ? given.trim() : A.letterSet(given)) : '';
    setNote(q, outcome === 'skipped' ? '未作答' :
      '你的答案：' + shown + (outcome === 'right' ? '  ✓ 正确' : '  ✗ 错误'), outcome);
    return outcome;
  };

  M.mark = function () {
    const types = [];
    const order = [];
    const lists = Object.create(null);
    const marked = Object.create(null);
    const answers = [];
    V.pageKeys().forEach(function (key) {
      let count = 0;
      let right = 0;
      N.units(key).forEach(function (unit) {
        const sub = V.integerOr(unit.sub, '0');
        unit.ids.forEach(function (id) {
          const q = A.find(key, id);
          if (!q || !A.isGradable(q.type) || marked[q.suffix]) return;
          marked[q.suffix] = true;
          const outcome = M.markQuestion(q);
          answers.push({ id: String(id), sub: sub, outcome: outcome,
            answer: outcome === 'skipped' ? '' : String(A.currentAnswer(q)) });
          count++;
          if (!lists[sub]) {
            lists[sub] = { right: [], wrong: [] };
            order.push(sub);
          }
          if (outcome === 'right') {
            right++;
            lists[sub].right.push(id);
          } else if (outcome === 'wrong') {
            lists[sub].wrong.push(id);
          }
        });
      });
      if (count > 0) types.push(N.typeName(key) + ':' + count + ':' + right + '|');
    });
    window.MarkResult = types.join('');
    window.RigthList = order.map(function (s) {
      return s + ':' + (lists[s].right.length ? lists[s].right.join(',') : '-1') + '|';
    }).join('');
    window.WrongList = order.map(function (s) {
      return s + ':' + (lists[s].wrong.length ? lists[s].wrong.join(',') : '-1') + '|';
    }).join('');
    window.MarkAnswers = JSON.stringify(answers);
    window.IsMarked = 1;
    document.body.classList.add('is-marked');
  };

  M.redo = function () {
    document.querySelectorAll('div[id^="Div_Question_"]').forEach(function (d) {
      const q = A.fromDiv(d);
      if (!q) return;
      A.inputs(q).forEach(function (i) {
        i.disabled = false;
        if (i.type === 'text') {
          i.value = '';
          i.classList.remove('marked-right', 'marked-wrong', 'marked-skipped');
        } else {
          i.checked = false;
        }
        if (i.parentElement && i.parentElement.tagName === 'LABEL') {
          i.parentElement.classList.remove('opt-chosen', 'opt-correct', 'opt-wrong');
        }
      });
      ['Question_Your_Ans_', 'Question_Ans_IsTrue_'].forEach(function (p) {
        const el = q.part(p);
        if (el) el.value = '';
      });
      const box = q.part('Question_Ans_');
      if (box) box.querySelectorAll(':scope > .your-answer').forEach(function (n) { n.remove(); });
      d.classList.remove('q-answered');
      OUTCOME_CLASSES.forEach(function (c) { d.classList.remove(c); });
      const btn = A.button(q);
      if (btn) {
        btn.classList.remove('is-answered');
        BUTTON_CLASSES.forEach(function (c) { btn.classList.remove(c); });
      }
    });
    window.IsAnswered = 0;
    window.IsMarked = 0;
    window.MarkResult = '';
    window.RigthList = '';
    window.WrongList = '';
    document.body.classList.remove('is-marked');
  };

  M.showAnswers = function (show) {
    const on = Number(show) === 1 || show === true;
    document.querySelectorAll('div[id^="Question_Ans_"]').forEach(function (d) {
      V.show(d, on);
    });
    document.body.classList.toggle('answers-shown', on);
  };
})(Vellum);
