/*
 * Page layouts and what is visible in them.
 *
 * Three layouts share the one page, chosen by a class on <body>:
 *   mode-question  lecture, chapter practice, review. Tabs for the lecture texts
 *                  appear only when the lecture areas hold text; the passage
 *                  stands beside the questions when ShowEssayAndButtonsDiv(1)
 *                  asked for it.
 *   mode-exam      each section block carries its own passage and buttons.
 *   mode-word      word table on top, notes or quiz below, 24 number buttons.
 * The tabs are the elements "Essay", "Words", "Notes", "Trans" and "Question";
 * the program clicks "Question" and "Notes" through CallButtomClickByID.
 */
(function (V) {
  'use strict';

  const L = V.layout = {};
  const N = V.nav;
  const TABS = { Essay: 'div_Essay', Words: 'div_Words', Notes: 'div_Notes', Trans: 'div_Trans', Question: null };

  // null: never asked; 1 or 0: the last ShowEssayAndButtonsDiv call.
  L.essayFlag = null;

  V.pageMode = function () {
    const b = document.body;
    if (b.classList.contains('mode-exam')) return 'exam';
    if (b.classList.contains('mode-word')) return 'word';
    return 'question';
  };

  L.setMode = function (mode) {
    const b = document.body;
    b.classList.remove('mode-question', 'mode-exam', 'mode-word');
    b.classList.add('mode-' + mode);
    L.refresh();
  };

  L.currentTab = function () {
    return document.body.dataset.tab || 'Question';
  };

  L.selectTab = function (id) {
    if (!(id in TABS)) return;
    document.body.dataset.tab = id;
    L.refresh();
  };

  // Text areas filled with inner text count as empty when they hold only the
  // line break that the lecture page writes in front of every text.
  function filled(id) {
    const el = V.byId(id);
    if (!el) return false;
    if ((el.textContent || '').trim() !== '') return true;
    return !!el.querySelector('img,table,textarea,input');
  }

  L.refresh = function () {
    const b = document.body;
    const mode = V.pageMode();
    const key = N.currentKey();
    let tab = L.currentTab();

    const lecture = mode === 'question' && (filled('div_Words') || filled('div_Notes') || filled('div_Trans'));
    b.classList.toggle('has-lecture', lecture);
    Object.keys(TABS).forEach(function (id) {
      const el = V.byId(id);
      if (!el) return;
      let visible;
      if (mode === 'word') visible = id === 'Notes' || id === 'Question';
      else if (mode === 'question') visible = lecture && (id === 'Question' || filled(TABS[id]));
      else visible = false;
      el.hidden = !visible;
      el.classList.toggle('is-current', id === tab);
      el.setAttribute('aria-selected', id === tab ? 'true' : 'false');
    });
    if (mode === 'question' && !lecture && tab !== 'Question') {
      tab = 'Question';
      b.dataset.tab = tab;
      L.refresh();
      return;
    }
    if (mode === 'word' && tab !== 'Notes' && tab !== 'Question') {
      b.dataset.tab = 'Notes';
      L.refresh();
      return;
    }

    const split = mode === 'question' && L.essayFlag === 1 && filled('div_Essay') &&
      (!key || N.needShowButtons(key));
    b.classList.toggle('essay-split', split);

    // The button bar under the questions: shown when the current block has
    // number buttons (or a passage chooser) in it.
    let bar = false;
    if (mode === 'word') {
      bar = true;
    } else if (mode === 'question' && key) {
      const area = V.byId('div_CatagoryType_btns');
      const btns = V.byId('btns_Catagory_' + key);
      if (area && btns && area.contains(btns) && V.isShown(btns)) {
        const numbers = !btns.classList.contains('list-mode') && !btns.closest('.buttons-hidden');
        bar = numbers || !!btns.querySelector('select');
      }
    }
    b.classList.toggle('has-button-bar', bar);
  };

  L.showEssayAndButtons = function (v) {
    L.essayFlag = Number(v) === 1 ? 1 : 0;
    const area = V.byId('div_CatagoryType_btns');
    if (area && L.essayFlag === 1) area.classList.remove('buttons-hidden');
    const key = N.currentKey();
    if (key) N.render(key);
    else L.refresh();
  };

  L.hideButtons = function (areaId) {
    const el = V.byId(String(areaId));
    if (el) el.classList.add('buttons-hidden');
    const key = N.currentKey();
    if (key) N.render(key);
    else L.refresh();
  };

  L.hideButtonsOf = function (list) {
    String(list === undefined || list === null ? '' : list).split(',').forEach(function (k) {
      k = k.trim();
      if (!V.isKey(k)) return;
      N.blocksOf(k).forEach(function (b) { b.classList.add('buttons-off'); });
      const btns = V.byId('btns_Catagory_' + k);
      if (btns) btns.classList.add('buttons-hidden');
    });
    const key = N.currentKey();
    if (key) N.render(key);
  };

  L.showElement = function (id, v) {
    const el = V.byId(String(id));
    if (el) el.style.display = Number(v) === 0 ? 'none' : '';
  };

  // Font size of the study text, in steps; 16 px is where a page starts.
  L.SIZES = [13, 14, 15, 16, 17, 18, 20, 22, 24, 26, 28];
  L.sizeIndex = 3;
  L.stepFont = function (delta) {
    const d = Number(delta) > 0 ? 1 : Number(delta) < 0 ? -1 : 0;
    L.sizeIndex = Math.max(0, Math.min(L.SIZES.length - 1, L.sizeIndex + d));
    document.documentElement.style.setProperty('--study-size', L.SIZES[L.sizeIndex] + 'px');
  };
  L.setFontStep = function (n) {
    const step = Math.trunc(Number(n)) || 0;
    L.sizeIndex = Math.max(0, Math.min(L.SIZES.length - 1, 3 + step));
    document.documentElement.style.setProperty('--study-size', L.SIZES[L.sizeIndex] + 'px');
  };
  L.fontSize = function () {
    return L.SIZES[L.sizeIndex];
  };
})(Vellum);
