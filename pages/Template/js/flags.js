/*
 * Flags: the learner marks a question to come back to it. A flag belongs to the
 * question, so every page that shows the question shows it; the program keeps
 * the flags in the learner file and hands them to each page it writes
 * (ShowFlags). The page tells the program of each change through a console
 * line "vellum-report:flag:<id>:1|0".
 */
(function (V) {
  'use strict';

  // Tells the program of something the learner did; read by the view.
  V.tellProgram = function (name, value) {
    if (window.console && console.info) console.info('vellum-report:' + name + ':' + value);
  };

  const F = V.flags = {};
  let flagged = Object.create(null); // question id -> true

  F.isFlagged = function (id) {
    return !!flagged[id];
  };

  function paintButton(b, on) {
    b.classList.toggle('is-flagged', on);
    b.setAttribute('aria-pressed', on ? 'true' : 'false');
    b.textContent = on ? '已标记' : '标记';
    b.title = on ? '取消标记' : '标记本题';
    const d = b.parentElement;
    if (d && d.id && d.id.indexOf('Div_Question_') === 0) d.classList.toggle('q-flagged', on);
  }
  // A number button "Question_Button_<K>_<Q>" belongs to question Q.
  function numberButtonId(b) {
    return b.id.substring(b.id.lastIndexOf('_') + 1);
  }

  // The look of every part of the page that belongs to question id.
  F.paint = function (id) {
    const on = !!flagged[id];
    document.querySelectorAll('button.flagButton[data-qid="' + id + '"]').forEach(function (b) { paintButton(b, on); });
    document.querySelectorAll('input.quesno[id^="Question_Button_"]').forEach(function (b) {
      if (numberButtonId(b) === id) b.classList.toggle('is-flagged', on);
    });
  };

  // Every flag and number button under root (the page, or a part of it not yet
  // placed): one pass over the buttons, so a page of thousands of questions
  // costs no more than its number of buttons.
  F.paintAll = function (root) {
    root = root || document;
    root.querySelectorAll('button.flagButton[data-qid]').forEach(function (b) {
      paintButton(b, !!flagged[b.getAttribute('data-qid')]);
    });
    root.querySelectorAll('input.quesno[id^="Question_Button_"]').forEach(function (b) {
      b.classList.toggle('is-flagged', !!flagged[numberButtonId(b)]);
    });
  };

  F.toggle = function (id) {
    if (!V.isInteger(id)) return;
    if (flagged[id]) delete flagged[id];
    else flagged[id] = true;
    F.paint(id);
    V.tellProgram('flag', id + ':' + (flagged[id] ? '1' : '0'));
  };

  // The flags the program holds: every other question of the page is unflagged.
  F.show = function (ids) {
    flagged = Object.create(null);
    ids.forEach(function (id) { flagged[id] = true; });
    F.paintAll();
  };

  // The flagged questions on the page, in page order, without repeats.
  F.onPage = function () {
    const out = [];
    document.querySelectorAll('button.flagButton.is-flagged[data-qid]').forEach(function (b) {
      const id = b.getAttribute('data-qid');
      if (out.indexOf(id) < 0) out.push(id);
    });
    return out;
  };

  // New content starts with the flags known so far.
  V.onAreaChange(['div_CatagoryType_Content'], function () { F.paintAll(); });
  V.onAreaChange(['div_CatagoryType_btns'], function () { F.paintAll(); });
})(Vellum);

/* eslint-disable no-unused-vars */

// Flags question qid (its MedicalID, as the page's markup carries it) or takes
// its flag away. The F key of the page calls it too.
function ToggleFlag(qid) {
  try {
    Vellum.flags.toggle(String(qid === undefined || qid === null ? '' : qid).trim());
  } catch (e) {
    Vellum.report('ToggleFlag', e);
  }
}

// Asks the program to show question qid's answers and predicted recall.
function ShowHistory(qid) {
  try {
    const id = String(qid === undefined || qid === null ? '' : qid).trim();
    if (Vellum.isInteger(id)) Vellum.tellProgram('history', id);
  } catch (e) {
    Vellum.report('ShowHistory', e);
  }
}

// "12,13": the flagged questions, as the program keeps them.
var ShowFlags = Vellum.guard('ShowFlags', function (ids) {
  Vellum.flags.show(Vellum.integerList(ids));
});
