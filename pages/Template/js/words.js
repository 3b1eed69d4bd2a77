/*
 * The vocabulary page: a table of up to 24 words, a notes block and a
 * four-choice question per word, number buttons and previous/next.
 *
 * The page's key is its page number g (the only entry of "div_CatagoryIDs");
 * the word ids are listed in "Question_Numbers_<g>" and each word has
 * "Word_<id>" (table cell), "Word_Notes_<id>" (notes), "Div_Question_<g>_<id>"
 * (question) and "Question_Button_<g>_<id>" (number button).
 */
(function (V) {
  'use strict';

  const A = V.answers;
  const W = V.words = {};

  W.current = null;

  // Page key of the vocabulary page and its word ids in order.
  W.groupKey = function () {
    const keys = V.pageKeys();
    if (keys.length) return keys[0];
    const g = String(window.CurrGroupID);
    return V.isKey(g) ? g : '';
  };

  W.wordIds = function (key) {
    return key ? V.integerList(V.valueOf('Question_Numbers_' + key)) : [];
  };

  function only(selector, pattern, keep, visibleHow) {
    document.querySelectorAll(selector).forEach(function (el) {
      if (pattern.test(el.id)) V.show(el, el.id === keep, visibleHow);
    });
  }

  W.select = function (wordId) {
    const id = String(wordId === undefined || wordId === null ? '' : wordId).trim();
    if (!V.isInteger(id)) return;
    const key = W.groupKey();
    W.current = id;
    if (key) window.CurCataID = key;

    only('#div_Notes div[id^="Word_Notes_"]', /^Word_Notes_\d+$/, 'Word_Notes_' + id);
    document.querySelectorAll('label.wordClass').forEach(function (el) {
      el.classList.toggle('is-selected', el.id === 'Word_' + id);
    });
    if (key) {
      const prefix = 'Div_Question_' + key + '_';
      document.querySelectorAll('div[id^="' + prefix + '"]').forEach(function (d) {
        if (V.isInteger(d.id.substring(prefix.length))) V.show(d, d.id === prefix + id);
      });
      const bprefix = 'Question_Button_' + key + '_';
      document.querySelectorAll('input[id^="' + bprefix + '"]').forEach(function (b) {
        b.classList.toggle('is-current', b.id === bprefix + id);
      });
      if (V.nav) V.nav.stateOf(key).current = id;
    }
    const ids = W.wordIds(key);
    const i = ids.indexOf(id);
    const last = V.byId('Question_Last');
    const next = V.byId('Question_Next');
    if (last) last.disabled = i <= 0;
    if (next) next.disabled = i < 0 || i >= ids.length - 1;
  };

  W.step = function (delta) {
    const ids = W.wordIds(W.groupKey());
    if (!ids.length) return;
    let i = ids.indexOf(W.current);
    i = i < 0 ? 0 : Math.max(0, Math.min(ids.length - 1, i + (Number(delta) < 0 ? -1 : 1)));
    W.select(ids[i]);
  };

  W.hover = function (wordId, on) {
    const el = V.byId('Word_' + String(wordId));
    if (el) el.classList.toggle('is-hover', !!on);
  };
})(Vellum);
