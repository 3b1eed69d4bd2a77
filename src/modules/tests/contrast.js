/*
 * Every visible element with text of its own: its text colour and the ground
 * behind it, found through the ancestors (a gradient counts with each of its
 * colours, the worst one decides). Returns the findings below 4.5:1, one a line.
 * Run by tst_contrast as one expression.
 */
(function () {
  function parse(c) {
    var m = /rgba?\(([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?\)/.exec(c || '');
    return m ? [+m[1], +m[2], +m[3], m[4] === undefined ? 1 : +m[4]] : null;
  }
  function over(top, bottom) {
    var a = top[3];
    return [top[0] * a + bottom[0] * (1 - a), top[1] * a + bottom[1] * (1 - a), top[2] * a + bottom[2] * (1 - a), 1];
  }
  function luminance(c) {
    var v = [c[0], c[1], c[2]].map(function (x) { x /= 255; return x <= 0.03928 ? x / 12.92 : Math.pow((x + 0.055) / 1.055, 2.4); });
    return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2];
  }
  function ratio(a, b) {
    var la = luminance(a), lb = luminance(b);
    return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
  }
  // The grounds behind an element: its own and its ancestors' colours, down to
  // the first opaque one; a gradient gives each of its stops.
  function grounds(el) {
    var layers = [];
    for (var e = el; e && e.nodeType === 1; e = e.parentElement) {
      var s = getComputedStyle(e);
      var image = s.backgroundImage;
      if (image && image.indexOf('gradient') >= 0) {
        var stops = image.match(/rgba?\([^)]*\)/g) || [];
        return stops.map(function (stop) { return layers.reduceRight(function (acc, l) { return over(l, acc); }, parse(stop)); });
      }
      if (image && image.indexOf('url(') >= 0) return null; // a picture: not judged
      var bg = parse(s.backgroundColor);
      if (bg && bg[3] > 0) {
        if (bg[3] >= 1) return [layers.reduceRight(function (acc, l) { return over(l, acc); }, bg)];
        layers.push(bg);
      }
    }
    var page = document.documentElement.getAttribute('data-theme') === 'dark' ? [27, 32, 39, 1] : [255, 255, 255, 1];
    return [layers.reduceRight(function (acc, l) { return over(l, acc); }, page)];
  }
  var out = [], checked = 0;
  document.querySelectorAll('body, body *').forEach(function (el) {
    if (/^(SCRIPT|STYLE|TEXTAREA|OPTION)$/.test(el.tagName)) return;
    if (el.closest('.sr-only')) return;
    var own = '';
    for (var n = el.firstChild; n; n = n.nextSibling) if (n.nodeType === 3) own += n.nodeValue;
    if (el.tagName === 'INPUT' && (el.type === 'text' || el.type === 'button')) own = el.value;
    var pseudo = getComputedStyle(el, '::before').content;
    var targets = [];
    if (own.trim()) targets.push([el, null]);
    if (pseudo && pseudo !== 'none' && pseudo !== 'normal' && pseudo.replace(/["']/g, '').trim()) targets.push([el, '::before']);
    targets.forEach(function (t) {
      var s = getComputedStyle(t[0], t[1]);
      var r = t[0].getBoundingClientRect();
      if (r.width === 0 || r.height === 0 || s.visibility === 'hidden' || t[0].closest('[hidden]')) return;
      if (!t[0].getClientRects().length) return;
      var text = parse(s.color);
      var gs = t[1] ? null : grounds(t[0]);
      if (t[1]) {
        var pb = parse(s.backgroundColor);
        gs = pb && pb[3] > 0 ? grounds(t[0]).map(function (g) { return over(pb, g); }) : grounds(t[0]);
      }
      if (!gs || !text) return;
      checked++;
      gs.forEach(function (g) {
        var c = ratio(over(text, g), g);
        if (c < 4.5) out.push((t[0].id || t[0].tagName) + (t[1] || '') + ' "' + (own || s.content).trim().slice(0, 30) + '" ' +
          s.color + ' on rgb(' + g.slice(0, 3).map(Math.round).join(',') + ') = ' + c.toFixed(2));
      });
    });
  });
  return checked + '\n' + out.join('\n');
})()
