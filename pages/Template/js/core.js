/*
 * Shared helpers of the question page: element access, strict parsing of the
 * numbers the program receives back, the error guard around every entry point,
 * and the watchers that notice when the program replaces page content.
 *
 * Everything lives on the Vellum namespace; only the functions that the program
 * and the generated markup call by name are globals (see api.js).
 */
var Vellum = window.Vellum || {};

(function (V) {
  'use strict';

  V.byId = function (id) {
    return document.getElementById(id);
  };

  // Value of a form element by id, or null when there is none.
  V.valueOf = function (id) {
    const el = document.getElementById(id);
    return el && typeof el.value === 'string' ? el.value : null;
  };

  // First direct child of parent whose id is exactly id (null when absent).
  // Hidden inputs of a block come before the block's question texts, so
  // reading them as direct children keeps markup inside a question text from
  // standing in for them.
  V.childById = function (parent, id) {
    if (!parent) return null;
    for (let el = parent.firstElementChild; el; el = el.nextElementSibling) {
      if (el.id === id) return el;
    }
    return null;
  };

  V.childValue = function (parent, id) {
    const el = parent ? V.childById(parent, id) : document.getElementById(id);
    return el && typeof el.value === 'string' ? el.value : null;
  };

  // Direct children whose id starts with prefix.
  V.childrenWithPrefix = function (parent, prefix) {
    const out = [];
    if (!parent) return out;
    for (let el = parent.firstElementChild; el; el = el.nextElementSibling) {
      if (el.id && el.id.indexOf(prefix) === 0) out.push(el);
    }
    return out;
  };

  // Every number handed back to the program passes this check: an optional
  // minus and decimal digits, nothing else.
  const INTEGER = /^-?\d+$/;
  V.isInteger = function (text) {
    return typeof text === 'string' && INTEGER.test(text);
  };

  // The integer text, trimmed, or fallback when it is not one.
  V.integerOr = function (text, fallback) {
    if (text === null || text === undefined) return fallback;
    const t = String(text).trim();
    return V.isInteger(t) ? t : fallback;
  };

  // "12, 13,x,14" -> ["12", "13", "14"]: anything that is not an integer is dropped.
  V.integerList = function (text) {
    if (!text) return [];
    return String(text).split(',').map(function (s) { return s.trim(); }).filter(V.isInteger);
  };

  // Block keys end up inside selectors and ids; only plain word characters pass.
  const KEY = /^[A-Za-z0-9_-]+$/;
  V.isKey = function (text) {
    return typeof text === 'string' && KEY.test(text);
  };

  // Block keys of the page in their order, without repeats.
  V.pageKeys = function () {
    const raw = (V.valueOf('div_CatagoryIDs') || '').split(',');
    const seen = Object.create(null);
    const keys = [];
    raw.forEach(function (k) {
      k = k.trim();
      if (V.isKey(k) && !seen[k]) {
        seen[k] = true;
        keys.push(k);
      }
    });
    return keys;
  };

  // Category type text that belongs to a key by position in the two lists.
  V.typeTextOf = function (key) {
    const keys = (V.valueOf('div_CatagoryIDs') || '').split(',').map(function (s) { return s.trim(); });
    const texts = (V.valueOf('div_CatagoryTexts') || '').split(',');
    const i = keys.indexOf(key);
    return i >= 0 && i < texts.length ? texts[i].trim() : '';
  };

  V.show = function (el, visible, how) {
    if (el) el.style.display = visible ? (how || 'block') : 'none';
  };

  V.isShown = function (el) {
    return !!el && el.style.display !== 'none';
  };

  // Script errors never reach the program as exceptions (it would put them in a
  // message box in front of the learner); they are kept here and logged.
  V.errors = [];
  V.report = function (where, error) {
    const text = where + ': ' + (error && error.stack ? error.stack : String(error));
    V.errors.push(text);
    if (window.console && console.error) console.error(text);
  };
  V.guard = function (where, fn) {
    return function () {
      try {
        return fn.apply(this, arguments);
      } catch (e) {
        V.report(where, e);
        return undefined;
      }
    };
  };
  window.addEventListener('error', function (ev) {
    V.errors.push('uncaught: ' + ev.message);
  });

  // The element that the current (or last) click landed on: handlers named in
  // the markup do not receive it, yet need it to know which block they serve.
  V.lastClicked = null;
  document.addEventListener('click', function (ev) { V.lastClicked = ev.target; }, true);
  V.eventTarget = function () {
    const ev = window.event;
    if (ev && ev.target && ev.target.nodeType === 1) return ev.target;
    return V.lastClicked;
  };

  // Callbacks run after the program replaced the content of an area.
  const watchers = [];
  V.onAreaChange = function (ids, fn) {
    watchers.push({ ids: ids, fn: fn });
  };
  V.startWatching = function () {
    watchers.forEach(function (w) {
      w.ids.forEach(function (id) {
        const el = V.byId(id);
        if (!el) return;
        new MutationObserver(V.guard('watch ' + id, function () { w.fn(id, el); }))
          .observe(el, { childList: true, characterData: true, subtree: false });
      });
    });
  };
})(Vellum);
