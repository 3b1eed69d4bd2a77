/*
 * Answering with the keyboard.
 *
 * One question has the keyboard's attention: the question shown, or in a list
 * the one last worked on. It carries the class "kb-attention" (a visible frame).
 *   1-5 or A-E   choose its option (a check box toggles)
 *   Down / N     the next question, on into the next section
 *   Up / P       the previous question, back into the previous section
 *   F            flags it (when the program offers flags)
 * A text box, a select or an editable area keeps every key: the learner is typing.
 * Marking (Ctrl+Enter) and the text size (Ctrl+= / Ctrl+- / Ctrl+0) belong to
 * the program's frame, which also keeps the text size.
 *
 * A live region tells a screen reader which question has the attention and
 * which option was chosen.
 */
(function (V) {
  'use strict';

  const K = V.keys = {};
  const N = V.nav;
  const A = V.answers;

  K.HINT = '键盘：1–5 或 A–E 选择，↓/↑ 或 N/P 换题，F 标记，Ctrl+Enter 批阅，Ctrl+= / Ctrl+- / Ctrl+0 字号';

  function typing(el) {
    if (!el || !el.tagName) return false;
    const t = el.tagName;
    return t === 'INPUT' && el.type === 'text' || t === 'TEXTAREA' || t === 'SELECT' || el.isContentEditable;
  }

  // The question with the attention: {key, id, q}, or null.
  K.current = function () {
    if (V.pageMode() === 'word') {
      const key = V.words.groupKey();
      const id = V.words.current;
      const q = key && id ? A.find(key, id) : null;
      return q ? { key: key, id: id, q: q } : null;
    }
    const s = N.shownQuestions();
    if (!s.key || s.current === null) return null;
    const q = A.find(s.key, s.current);
    return q ? { key: s.key, id: s.current, q: q } : null;
  };

  // Every question of the page in reading order: sections, their units, their ids.
  K.order = function () {
    const out = [];
    V.pageKeys().forEach(function (key) {
      N.units(key).forEach(function (u) {
        u.ids.forEach(function (id) { out.push({ key: key, id: id }); });
      });
    });
    return out;
  };

  function liveRegion() {
    let el = V.byId('kb_live');
    if (!el) {
      el = document.createElement('div');
      el.id = 'kb_live';
      el.className = 'sr-only';
      el.setAttribute('role', 'status');
      el.setAttribute('aria-live', 'polite');
      document.body.appendChild(el);
    }
    return el;
  }
  K.announce = function (text) {
    const el = liveRegion();
    // Emptied first, so that the same words said twice are read out twice.
    el.textContent = '';
    window.setTimeout(V.guard('announce', function () { el.textContent = text; }), 30);
    K.lastAnnouncement = text;
  };

  function questionText(q) {
    const label = q.part('Question_');
    return label ? (label.textContent || '').replace(/\s+/g, ' ').trim() : '';
  }

  // Roles the screen reader needs: a question is a group named by its text.
  function describe(q) {
    q.div.setAttribute('role', 'group');
    const label = q.part('Question_');
    if (label && label.id) q.div.setAttribute('aria-labelledby', label.id);
  }

  // Puts the visible mark on the question with the attention (and only there).
  K.refresh = function (announce) {
    const c = K.current();
    document.querySelectorAll('.kb-attention').forEach(function (d) {
      if (!c || d !== c.q.div) {
        d.classList.remove('kb-attention');
        d.removeAttribute('aria-current');
      }
    });
    if (!c) return null;
    describe(c.q);
    c.q.div.classList.add('kb-attention');
    c.q.div.setAttribute('aria-current', 'true');
    if (announce) K.announce(questionText(c.q));
    return c;
  };

  K.move = function (delta) {
    if (V.pageMode() === 'word') {
      V.words.step(delta);
    } else {
      const order = K.order();
      const c = K.current();
      let i = c ? order.findIndex(function (o) { return o.key === c.key && o.id === c.id; }) : -1;
      i = i < 0 ? 0 : Math.max(0, Math.min(order.length - 1, i + delta));
      const to = order[i];
      if (!to) return;
      if (to.key !== N.currentKey()) N.showBlock(to.key);
      N.goTo(to.key, to.id);
      const q = A.find(to.key, to.id);
      if (q && q.div.scrollIntoView) q.div.scrollIntoView({ block: 'nearest' });
    }
    K.refresh(true);
  };

  // n: 0 for A (or 1), 1 for B, ...
  K.choose = function (n) {
    const c = K.current();
    if (!c) return;
    const options = A.inputs(c.q).filter(function (i) { return i.type === 'radio' || i.type === 'checkbox'; });
    const input = options[n];
    if (!input || input.disabled) return;
    input.click(); // the markup's own handler records the answer
    const letter = String(input.value);
    const label = input.parentElement && input.parentElement.tagName === 'LABEL' ? input.parentElement.textContent.trim() : letter;
    K.announce((input.checked ? '已选择 ' : '已取消 ') + label);
  };

  K.flag = function () {
    const c = K.current();
    if (!c || typeof window.ToggleFlag !== 'function') return;
    window.ToggleFlag(c.id);
  };

  const CHOICE = { '1': 0, '2': 1, '3': 2, '4': 3, '5': 4, a: 0, b: 1, c: 2, d: 3, e: 4 };

  K.onKey = function (ev) {
    if (typing(ev.target) || ev.altKey || ev.ctrlKey || ev.metaKey) return;
    const key = ev.key.length === 1 ? ev.key.toLowerCase() : ev.key;
    // Behind another tab (a lecture's text, a word's notes) the questions are not
    // on screen, and the arrows scroll that text.
    if (V.layout.currentTab() !== 'Question') return;
    if (key in CHOICE) K.choose(CHOICE[key]);
    else if (key === 'ArrowDown' || key === 'n') K.move(1);
    else if (key === 'ArrowUp' || key === 'p') K.move(-1);
    else if (key === 'f') K.flag();
    else return;
    ev.preventDefault();
  };

  function hint() {
    if (V.byId('kb_hint')) return;
    const bar = V.byId('buttonbar');
    const el = document.createElement('div');
    el.id = 'kb_hint';
    el.className = 'kb-hint';
    el.textContent = K.HINT;
    // Above the questions, where the eye starts (a list can be long).
    const area = V.byId('pane_questions');
    if (area) area.insertBefore(el, area.firstChild);
    else if (bar) bar.appendChild(el);
  }

  // Clicks and the program's moves change the question with the attention.
  // Registered while the scripts load, before the page's watchers start.
  V.onAreaChange(['div_CatagoryType_Content', 'div_Notes'], function () { K.refresh(false); });
  const render = N.render;
  N.render = function (key) {
    render(key);
    K.refresh(false);
  };
  if (V.words) {
    const select = V.words.select;
    V.words.select = function (id) {
      select(id);
      K.refresh(false);
    };
  }

  function start() {
    liveRegion();
    hint();
    document.addEventListener('keydown', V.guard('keys', K.onKey));
    document.addEventListener('click', V.guard('kb click', function () {
      window.setTimeout(V.guard('kb mark', function () { K.refresh(false); }), 0);
    }));
    K.refresh(false);
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', V.guard('keys start', start));
  else V.guard('keys start', start)();
})(Vellum);
