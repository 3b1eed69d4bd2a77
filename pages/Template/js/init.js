/*
 * Start-up of the question page: tab clicks, keyboard moves, and the watchers
 * that reset the page's own state whenever the program pushes new content.
 */
(function (V) {
  'use strict';

  const N = V.nav;
  const L = V.layout;

  function typing(el) {
    if (!el || !el.tagName) return false;
    const t = el.tagName;
    return t === 'INPUT' && el.type === 'text' || t === 'TEXTAREA' || t === 'SELECT' || el.isContentEditable;
  }

  // The text areas scroll on their own: the keyboard reaches each as a panel
  // named by its tab, so arrow and page keys scroll what the tab shows.
  const PANELS = { pane_essay: 'Essay', pane_words: 'Words', pane_notes: 'Notes', pane_trans: 'Trans', pane_questions: 'Question' };

  function start() {
    document.querySelectorAll('#tabbar [role="tab"]').forEach(function (tab) {
      tab.addEventListener('click', V.guard('tab', function () { L.selectTab(tab.id); }));
    });
    Object.keys(PANELS).forEach(function (id) {
      const pane = V.byId(id);
      if (!pane) return;
      pane.tabIndex = 0;
      pane.setAttribute('role', 'tabpanel');
      pane.setAttribute('aria-labelledby', PANELS[id]);
    });

    // Arrow keys move between questions (or words) unless the learner is typing.
    document.addEventListener('keydown', V.guard('keys', function (ev) {
      if (typing(ev.target) || ev.altKey || ev.ctrlKey || ev.metaKey) return;
      if (ev.key !== 'ArrowLeft' && ev.key !== 'ArrowRight') return;
      const d = ev.key === 'ArrowLeft' ? -1 : 1;
      if (V.pageMode() === 'word') V.words.step(d);
      else N.step(null, d);
      ev.preventDefault();
    }));

    V.onAreaChange(['div_CatagoryType_Content'], function () {
      N.dropParts();
      N.reset();
      document.body.classList.remove('is-marked');
      N.renderPassages();
      N.labelButtons();
    });
    V.onAreaChange(['div_CatagoryType'], function (id, el) {
      // A type bar hidden for a one-type page comes back with the next page.
      el.style.display = '';
      N.labelButtons();
    });
    V.onAreaChange(['div_CatagoryType_btns'], function (id, el) {
      el.classList.remove('buttons-hidden');
      N.labelButtons();
      L.refresh();
    });
    V.onAreaChange(['div_Essay'], function (id, el) {
      // Passage wrappers start with the blanks of their markup; in a text
      // area that keeps line breaks they would show as an indented first line.
      el.querySelectorAll('div[id^="div_Essays_"]').forEach(function (p) {
        const first = p.firstChild;
        if (first && first.nodeType === 3) first.nodeValue = first.nodeValue.replace(/^[ \t\r\n]+/, '');
      });
    });
    V.onAreaChange(['div_Essay', 'div_Words', 'div_Notes', 'div_Trans'], function () {
      if (V.words) V.words.current = null;
      L.refresh();
    });
    V.startWatching();
    L.refresh();
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', V.guard('start', start));
  else V.guard('start', start)();
})(Vellum);
