/*
 * Category blocks and their questions.
 *
 * The content area holds one block "div_Catagory_<K>" per key K listed in
 * "div_CatagoryIDs". A block either holds its questions itself, or (a passage
 * container, "Question_HasChild_<K>" / "Question_HASCHILD_<K>" = "1") holds one
 * passage block "div_Catagory_<K>_<sc>" per sub-category, chosen with the select
 * "ComBox_Select_<K>". Questions always carry the block key K in their ids.
 *
 * A "unit" is a run of questions shown and navigated together: the questions a
 * block holds directly, or the questions of one passage block. Each unit knows
 * its sub-category, taken from its own hidden input.
 *
 * Display: either one question at a time with number buttons and previous/next,
 * or (when the block's buttons are switched off) the whole unit as a list.
 */
(function (V) {
  'use strict';

  const A = V.answers;
  const N = V.nav = {};

  // Per block key: {current: question id shown, passage: chosen sub-category,
  // focus: question last worked on}. Forgotten when the content is replaced.
  N.state = Object.create(null);
  N.reset = function () {
    N.state = Object.create(null);
  };
  N.stateOf = function (key) {
    return N.state[key] || (N.state[key] = { current: null, passage: null, focus: null });
  };

  N.contentArea = function () {
    return V.byId('div_CatagoryType_Content');
  };

  // The block elements of a key. Normally one; a chapter with two question sets
  // of the same category type repeats the id, and both are served together.
  N.blocksOf = function (key) {
    const area = N.contentArea();
    if (!area || !V.isKey(key)) return [];
    return V.childrenWithPrefix(area, 'div_Catagory_' + key).filter(function (el) {
      return el.id === 'div_Catagory_' + key;
    });
  };

  // Reads a hidden input of a block: as a direct child of the block element when
  // there is one, else (vocabulary page) anywhere in the page.
  function blockValue(block, prefix, key) {
    return V.childValue(block, prefix + key);
  }

  N.hasChildFlag = function (block, key) {
    let v = blockValue(block, 'Question_HASCHILD_', key);
    if (v === null) v = blockValue(block, 'Question_HasChild_', key);
    return String(v || '').trim() === '1';
  };

  N.typeName = function (key) {
    const block = N.blocksOf(key)[0] || null;
    const numbers = block ? V.childById(block, 'Question_Numbers_' + key) : V.byId('Question_Numbers_' + key);
    let name = numbers ? (numbers.getAttribute('name') || '') : '';
    if (name.trim() === '') name = V.typeTextOf(key);
    if (name.trim() === '') name = key;
    return name.replace(/[:|\r\n]/g, '').trim();
  };

  // Ids of the list that have a question element in scope and were not taken yet.
  function existing(key, ids, taken) {
    return ids.filter(function (id) {
      if (taken[id]) return false;
      if (!A.find(key, id)) return false;
      taken[id] = true;
      return true;
    });
  }

  // All units of a key: per block, the questions it holds itself (the unit
  // "main") and then its passage blocks in page order.
  N.units = function (key) {
    const units = [];
    const taken = Object.create(null);
    const blocks = N.blocksOf(key);
    if (blocks.length === 0) {
      // The vocabulary quiz: its list and sub-category sit in the notes area.
      if (!V.byId('Question_Numbers_' + key)) return units;
      units.push({
        key: key, qkey: key, el: null, main: true, passage: null,
        ids: existing(key, V.integerList(V.valueOf('Question_Numbers_' + key)), taken),
        sub: V.integerOr(V.valueOf('Question_SubCategoryID_' + key), '0')
      });
      return units;
    }
    blocks.forEach(function (block) {
      const container = N.hasChildFlag(block, key);
      const kids = [];
      const addKid = function (child, passage) {
        const ckey = key + '_' + passage;
        kids.push({
          key: ckey, qkey: key, el: child, main: false, passage: passage,
          ids: existing(key, V.integerList(V.childValue(child, 'Question_Numbers_' + ckey)), taken),
          sub: V.integerOr(V.childValue(child, 'Question_SubCategoryID_' + ckey), '0')
        });
      };
      if (container) {
        // A container names its passages in its own list (read before any
        // question text); blocks it does not name are no passages of it, and
        // the named ones are found by id wherever a stray closing tag in a
        // question text may have pushed them.
        V.integerList(blockValue(block, 'Question_Numbers_', key)).forEach(function (passage) {
          const child = V.byId('div_Catagory_' + key + '_' + passage);
          if (child && !kids.some(function (k) { return k.passage === passage; })) addKid(child, passage);
        });
      } else {
        // A block that is no container may still hold passage blocks (a review
        // page whose last question set is a plain one).
        V.childrenWithPrefix(block, 'div_Catagory_' + key + '_').forEach(function (child) {
          const passage = child.id.substring(('div_Catagory_' + key + '_').length);
          if (V.isInteger(passage) && !kids.some(function (k) { return k.passage === passage; })) addKid(child, passage);
        });
      }
      let ids;
      if (container) {
        // Questions placed straight into a passage container (a review page
        // mixing plain question sets with passages): their list names
        // sub-categories, not questions, so they are found by their elements.
        ids = V.childrenWithPrefix(block, 'Div_Question_' + key + '_')
          .map(function (d) { return d.id.substring(('Div_Question_' + key + '_').length); })
          .filter(V.isInteger);
        ids = existing(key, ids, taken);
      } else {
        ids = existing(key, V.integerList(blockValue(block, 'Question_Numbers_', key)), taken);
      }
      const sub = container ? '-1' : V.integerOr(blockValue(block, 'Question_SubCategoryID_', key), '0');
      if (ids.length > 0 || !container) {
        units.push({ key: key, qkey: key, el: block, main: true, passage: null, ids: ids, sub: sub });
      }
      Array.prototype.push.apply(units, kids);
    });
    return units;
  };

  N.needShowButtons = function (key) {
    const v = V.valueOf('NeedShowButtons_' + key);
    return v === null || String(v).trim() !== '0';
  };

  // A unit is shown as a list when its block asks for no buttons, or when its
  // buttons were hidden (HideQuestionButtons / HideQuestionButtonByArr), or when
  // it has no buttons to move with.
  N.isListMode = function (key, unit) {
    if (!N.needShowButtons(key)) return true;
    for (const b of N.blocksOf(key)) {
      if (b.classList.contains('buttons-off')) return true;
    }
    const btns = V.byId('btns_Catagory_' + (unit ? unit.key : key)) || V.byId('btns_Catagory_' + key);
    if (!btns) return V.pageMode() !== 'word';
    return !!btns.closest('.buttons-hidden');
  };

  function unitOfQuestion(units, id) {
    for (const u of units) {
      if (u.ids.indexOf(id) >= 0) return u;
    }
    return null;
  }

  function passageUnits(units) {
    return units.filter(function (u) { return !u.main; });
  }

  N.currentUnit = function (key, units) {
    units = units || N.units(key);
    const st = N.stateOf(key);
    if (st.current !== null) {
      const u = unitOfQuestion(units, st.current);
      if (u) return u;
    }
    const passages = passageUnits(units);
    if (passages.length) {
      const chosen = passages.filter(function (u) { return u.passage === st.passage; })[0];
      return chosen || passages[0];
    }
    return units.filter(function (u) { return u.ids.length > 0; })[0] || units[0] || null;
  };

  // What block key shows now: its units, the current unit, whether it is a
  // list, and the units whose questions are on screen.
  N.view = function (key) {
    const units = N.units(key);
    const st = N.stateOf(key);
    const passages = passageUnits(units);
    const chooser = V.byId('ComBox_Select_' + key);
    if (passages.length) {
      if (st.passage === null || !passages.some(function (u) { return u.passage === st.passage; })) {
        const wanted = chooser ? String(chooser.value) : '';
        st.passage = passages.some(function (u) { return u.passage === wanted; }) ? wanted : passages[0].passage;
      }
    }
    let unit = N.currentUnit(key, units);
    if (unit && !unit.main && unit.passage !== st.passage) {
      unit = passages.filter(function (u) { return u.passage === st.passage; })[0] || unit;
    }
    if (unit && (st.current === null || unit.ids.indexOf(st.current) < 0)) {
      st.current = unit.ids.length ? unit.ids[0] : null;
    }
    const list = N.isListMode(key, unit);
    // A list without a passage chooser shows every question of the block, since
    // nothing else would lead to the other units.
    const visible = list && !chooser ? units : (unit ? [unit] : []);
    return { units: units, passages: passages, unit: unit, list: list, visible: visible, chooser: chooser, st: st };
  };

  // Shows block key as the state asks: the chosen passage, one question or the
  // list, the states of the buttons.
  N.render = function (key) {
    if (!V.isKey(key)) return;
    const v = N.view(key);
    const st = v.st;
    if (v.chooser && st.passage !== null && v.chooser.value !== st.passage) v.chooser.value = st.passage;

    v.passages.forEach(function (u) {
      const chosen = u.passage === st.passage;
      V.show(u.el, v.visible.indexOf(u) >= 0);
      V.show(V.byId('btns_Catagory_' + u.key), chosen);
      V.show(V.byId('div_Essays_' + u.key), chosen);
    });
    v.units.forEach(function (u) {
      const onScreen = v.visible.indexOf(u) >= 0;
      u.ids.forEach(function (id) {
        const q = A.find(key, id);
        if (!q) return;
        V.show(q.div, onScreen && (v.list || id === st.current));
        const btn = A.button(q);
        if (btn) btn.classList.toggle('is-current', !v.list && u === v.unit && id === st.current);
      });
    });
    N.blocksOf(key).forEach(function (b) { b.classList.toggle('showing-list', v.list); });
    const btns = V.byId('btns_Catagory_' + key);
    if (btns) {
      // Number buttons only make sense one question at a time; a passage
      // chooser stays reachable either way.
      V.show(btns, !v.list || !!v.chooser);
      btns.classList.toggle('list-mode', v.list);
      btns.classList.toggle('has-chooser', !!v.chooser);
    }

    // Previous / next at the ends of the unit.
    if (v.unit && !v.list) {
      const i = v.unit.ids.indexOf(st.current);
      const last = V.byId('Question_Last_' + v.unit.key);
      const next = V.byId('Question_Next_' + v.unit.key);
      if (last) last.disabled = i <= 0;
      if (next) next.disabled = i < 0 || i >= v.unit.ids.length - 1;
    }
    N.refreshEssayAreas(key, st);
    if (V.layout) V.layout.refresh();
  };

  // A passage area with nothing to read is not shown.
  N.refreshEssayAreas = function (key, st) {
    const area = V.byId('div_Essays_' + key);
    if (!area) return;
    let text = '';
    const own = area.querySelector(':scope > textarea');
    if (own) text = own.value;
    else if (st.passage !== null) {
      const p = V.byId('div_Essays_' + key + '_' + st.passage);
      if (p) {
        const ta = p.querySelector('textarea');
        text = ta ? ta.value : p.textContent;
      }
    } else {
      text = area.textContent;
    }
    area.classList.toggle('is-blank', String(text || '').trim() === '');
  };

  // Shows block key and its buttons, hides the others.
  N.showBlock = function (key) {
    const area = N.contentArea();
    if (area) {
      const how = V.pageMode() === 'exam' ? 'flex' : 'block';
      V.childrenWithPrefix(area, 'div_Catagory_').forEach(function (b) {
        V.show(b, b.id === 'div_Catagory_' + key, how);
      });
    }
    const btnArea = V.byId('div_CatagoryType_btns');
    if (btnArea) {
      V.childrenWithPrefix(btnArea, 'btns_Catagory_').forEach(function (b) {
        if (b.id.indexOf('btns_Catagory_' + key + '_') === 0) return; // passage buttons: render decides
        V.show(b, b.id === 'btns_Catagory_' + key);
      });
    }
    document.querySelectorAll('input.catatype[id^="btn_cata_"]').forEach(function (b) {
      b.classList.toggle('is-current', b.id === 'btn_cata_' + key);
    });
    window.CurCataID = key;
    N.render(key);
  };

  N.currentKey = function () {
    const k = String(window.CurCataID === undefined || window.CurCataID === null ? '' : window.CurCataID);
    return V.isKey(k) ? k : '';
  };

  // Moves to question id of block key (one-at-a-time display).
  N.goTo = function (key, id) {
    const st = N.stateOf(key);
    const units = N.units(key);
    const u = unitOfQuestion(units, id);
    if (!u) return false;
    st.current = id;
    st.focus = id;
    if (!u.main) st.passage = u.passage;
    N.render(key);
    const q = A.find(key, id);
    if (q && q.div.scrollIntoView && N.isListMode(key, u)) q.div.scrollIntoView({ block: 'nearest' });
    return true;
  };

  N.step = function (unitKey, delta) {
    const key = N.currentKey();
    if (!key) return;
    const units = N.units(key);
    let unit = units.filter(function (u) { return u.key === unitKey; })[0];
    if (!unit) unit = N.currentUnit(key, units);
    if (!unit || unit.ids.length === 0) return;
    const st = N.stateOf(key);
    let i = unit.ids.indexOf(st.current);
    if (i < 0) i = 0;
    else i = Math.max(0, Math.min(unit.ids.length - 1, i + delta));
    N.goTo(key, unit.ids[i]);
  };

  // A search result: shows question id (its block, its passage, its place in
  // the list), scrolls it to the middle and marks it for a moment. False when
  // the page has no such question.
  N.reveal = function (id) {
    id = String(id === undefined || id === null ? '' : id).trim();
    if (!V.isInteger(id)) return false;
    const suffix = '_' + id;
    const div = Array.prototype.filter.call(document.querySelectorAll('div[id^="Div_Question_"]'), function (d) {
      return d.id.length > suffix.length && d.id.slice(-suffix.length) === suffix;
    })[0];
    if (!div) return false;
    const key = div.id.substring('Div_Question_'.length, div.id.length - suffix.length);
    if (!V.isKey(key)) return false;
    V.layout.selectTab('Question');
    if (key !== N.currentKey() && N.blocksOf(key).length) N.showBlock(key);
    N.goTo(key, id);
    if (div.scrollIntoView) div.scrollIntoView({ block: 'center' });
    div.classList.remove('found-flash');
    void div.offsetWidth; // starts the animation again on a second search
    div.classList.add('found-flash');
    window.setTimeout(V.guard('found-flash end', function () { div.classList.remove('found-flash'); }), 2500);
    return true;
  };

  N.choosePassage = function (key, passage) {
    const st = N.stateOf(key);
    const units = N.units(key);
    const u = passageUnits(units).filter(function (x) { return x.passage === passage; })[0];
    if (!u) return;
    st.passage = passage;
    st.current = u.ids.length ? u.ids[0] : null;
    N.render(key);
  };

  // The question the learner last worked on counts as the current one in a list.
  N.focusQuestion = function (q) {
    if (!q) return;
    const st = N.stateOf(q.key);
    st.focus = q.id;
  };
  document.addEventListener('click', V.guard('focus', function (ev) {
    const t = ev.target;
    if (!t || !t.closest) return;
    const d = t.closest('div[id^="Div_Question_"]');
    if (d) N.focusQuestion(A.fromDiv(d));
  }));

  // Questions on screen, and the current one, for the error report.
  N.shownQuestions = function () {
    const key = N.currentKey();
    if (!key) return { key: '', ids: [], current: null, list: false };
    const v = N.view(key);
    const ids = [];
    v.visible.forEach(function (u) { Array.prototype.push.apply(ids, u.ids); });
    let current = v.st.current;
    if (v.list) current = ids.indexOf(v.st.focus) >= 0 ? v.st.focus : ids[0];
    if (ids.indexOf(current) < 0) current = ids.length ? ids[0] : null;
    return { key: key, ids: ids, current: current, list: v.list };
  };

  // Buttons whose picture is missing show their number or type text instead,
  // so the page stays usable without its artwork.
  const pictures = Object.create(null); // url -> {missing: null|bool, waiting: [fn]}
  function pictureOf(el) {
    const m = /url\(\s*['"]?([^'")]+)['"]?\s*\)/.exec(el.getAttribute('style') || '');
    return m ? m[1] : null;
  }
  function whenProbed(url, fn) {
    let p = pictures[url];
    if (!p) {
      p = pictures[url] = { missing: null, waiting: [] };
      const img = new Image();
      const done = function (missing) {
        p.missing = missing;
        p.waiting.splice(0).forEach(function (f) { f(missing); });
      };
      img.onload = function () { done(false); };
      img.onerror = function () { done(true); };
      img.src = url;
    }
    if (p.missing === null) p.waiting.push(fn);
    else fn(p.missing);
  }
  // A passage box holds the passage as stored; passages stored with markup
  // (paragraphs, bold titles, pictures) would show their tags there. Such a
  // passage is shown rendered beside its box, which stays in place and hidden,
  // holding the text the page reads back.
  N.renderPassages = function () {
    document.querySelectorAll('div[id^="div_Essays_"] > textarea').forEach(function (ta) {
      const next = ta.nextElementSibling;
      if (next && next.classList.contains('passage-view')) return;
      if (!/<[a-z][^>]*>/i.test(ta.value)) return;
      const view = document.createElement('div');
      view.className = 'passage-view';
      view.tabIndex = 0;
      view.setAttribute('role', 'document');
      view.setAttribute('aria-label', '短文');
      view.innerHTML = ta.value;
      ta.classList.add('has-view');
      ta.tabIndex = -1;
      ta.after(view);
    });
  };

  // Names read out for controls whose face is a picture or whose caption stands
  // beside them: number buttons by their number, type buttons by their type,
  // a passage chooser by its caption, a passage box as the passage. Under root
  // only the number buttons (a later part of a long page).
  N.nameControls = function (root) {
    (root || document).querySelectorAll('input.quesno').forEach(function (el) {
      const n = /W_(\d+)\.jpg/i.exec(pictureOf(el) || '');
      if (n) el.setAttribute('aria-label', '第' + n[1] + '题');
    });
    if (root) return;
    document.querySelectorAll('input.catatype[id^="btn_cata_"]').forEach(function (el) {
      const key = el.id.substring('btn_cata_'.length);
      el.setAttribute('aria-label', V.typeTextOf(key) || key);
    });
    document.querySelectorAll('select.combox').forEach(function (el) {
      const caption = el.previousElementSibling;
      if (caption && caption.textContent) el.setAttribute('aria-label', caption.textContent.trim());
    });
    document.querySelectorAll('div[id^="div_Essays_"] > textarea').forEach(function (el) {
      el.setAttribute('aria-label', '短文');
    });
  };
  N.labelButtons = function (root) {
    N.nameControls(root);
    (root || document).querySelectorAll('input.quesno, input.catatype').forEach(function (el) {
      const url = pictureOf(el);
      if (!url) return;
      whenProbed(url, function (missing) {
        if (!missing || el.classList.contains('no-picture')) return;
        el.classList.add('no-picture');
        if (el.classList.contains('quesno')) {
          const n = /W_(\d+)\.jpg/i.exec(url);
          if (n && !el.value) el.value = n[1];
        } else if (!el.value) {
          const key = el.id.substring('btn_cata_'.length);
          el.value = V.typeTextOf(key) || key;
        }
      });
    });
  };

  // ----- Long pages ---------------------------------------------------------
  //
  // The program writes a long page in parts: the first questions with the page,
  // the others afterwards, a part at a time, each placed before its anchor
  // "LaterPart_<n>" (and its number buttons before "LaterPart_<n>_b"), where the
  // whole page would hold them. Nothing on the page is written again, so the
  // answers given meanwhile stay, and the questions arrive looking as the page
  // looks now: flags, shown answers, one question or the list.
  function parsed(markup) {
    const t = document.createElement('template');
    t.innerHTML = markup;
    return t.content;
  }
  N.appendPart = function (anchorId, questions, buttons) {
    const anchor = V.byId(String(anchorId));
    if (!anchor || anchor.tagName !== 'TEMPLATE') return false; // the page was replaced meanwhile
    const key = anchor.getAttribute('data-key') || '';
    const unitKey = anchor.getAttribute('data-unit') || key;
    const q = parsed(questions);
    const b = parsed(buttons);
    const divs = Array.prototype.filter.call(q.children, function (d) { return d.id.indexOf('Div_Question_') === 0; });
    if (V.flags) {
      V.flags.paintAll(q);
      V.flags.paintAll(b);
    }
    if (document.body.classList.contains('answers-shown')) {
      q.querySelectorAll('div[id^="Question_Ans_"]').forEach(function (d) { V.show(d, true); });
    }
    N.labelButtons(b);
    anchor.before(q);
    const buttonAnchor = V.byId(anchor.id + '_b');
    if (buttonAnchor) buttonAnchor.before(b);
    if (key !== N.currentKey()) return true; // shown with its block
    const st = N.stateOf(key);
    if (st.current === null || V.byId('ComBox_Select_' + key)) {
      N.render(key);
    } else if (N.isListMode(key, { key: unitKey })) {
      divs.forEach(function (d) { V.show(d, true); });
    } else {
      // One question at a time: the next button of the last question shown so far.
      const next = V.byId('Question_Next_' + unitKey);
      if (next && divs.length) next.disabled = false;
    }
    return true;
  };
  N.partsDone = function () {
    document.querySelectorAll('template[id^="LaterPart_"]').forEach(function (t) { t.remove(); });
    const key = N.currentKey();
    if (key) N.render(key);
  };

  // The parts are placed in animation frames, as many as fit in a few
  // milliseconds of each, so that every frame stays short while the program
  // sends the next ones. New content forgets the parts of the old.
  const FRAME_BUDGET_MS = 12;
  let parts = [];
  let pumping = false;
  function pump() {
    pumping = false;
    const start = performance.now();
    while (parts.length && performance.now() - start < FRAME_BUDGET_MS) parts.shift()();
    if (parts.length) schedule();
  }
  function schedule() {
    if (pumping) return;
    pumping = true;
    window.requestAnimationFrame(V.guard('parts', pump));
  }
  N.queuePart = function (anchorId, questions, buttons) {
    parts.push(function () { N.appendPart(anchorId, questions, buttons); });
    schedule();
  };
  // After the last part: the page is whole; the program hears of it with the
  // number it gave the page.
  N.queueDone = function (serial) {
    parts.push(function () {
      N.partsDone();
      if (V.tellProgram) V.tellProgram('parts', serial);
    });
    schedule();
  };
  // Everything still queued, at once (before a marking, a search, ...).
  N.completeParts = function () {
    while (parts.length) parts.shift()();
  };
  N.dropParts = function () {
    parts = [];
  };
})(Vellum);
