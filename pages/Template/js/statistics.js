// The charts of the statistics page, drawn with the shipped chart library from
// the figures the program embedded (#stats-data). The tables beside the charts
// hold the same figures for screen readers and stay when the library is missing.
// A link or a bar of a chapter asks the program to open it by setting the
// fragment "open-<group>-<item>-<n>" (n makes every request a new fragment).
// The program shows other figures in the same document with
// vellumStats.fill(markup, figures): the content is replaced and the charts are
// drawn again, and the document with its chart library stays loaded.
var vellumStats = { charts: {}, requests: 0, fill: null, startedAt: performance.now() };

(function () {
  'use strict';

  function requestOpen(group, item) {
    if (!item || item === '0')
      return;
    vellumStats.requests += 1;
    location.hash = 'open-' + group + '-' + item + '-' + vellumStats.requests;
  }

  document.addEventListener('click', function (event) {
    var link = event.target.closest('a.open');
    if (!link)
      return;
    event.preventDefault();
    requestOpen(link.getAttribute('data-group'), link.getAttribute('data-item'));
  });

  function draw(data) {
    Object.keys(vellumStats.charts).forEach(function (id) { vellumStats.charts[id].destroy(); });
    vellumStats.charts = {};
    if (typeof Chart === 'undefined')
      return;

    // Read at every drawing: the theme may have changed since the last.
    var style = getComputedStyle(document.documentElement);
    function colour(name) { return style.getPropertyValue(name).trim(); }
    var series = colour('--stats-series').split(',').map(function (c) { return c.trim(); });

    Chart.defaults.animation = false;
    Chart.defaults.responsive = true;
    Chart.defaults.maintainAspectRatio = false;
    Chart.defaults.color = colour('--stats-ink');
    Chart.defaults.borderColor = colour('--stats-rule');
    Chart.defaults.font.family = getComputedStyle(document.body).fontFamily;

    function canvas(id) { return document.getElementById(id + '-chart'); }
    var percentAxis = { min: 0, max: 100, ticks: { callback: function (v) { return v + '%'; } } };

    if (canvas('daily')) {
      vellumStats.charts.daily = new Chart(canvas('daily'), {
        data: {
          labels: data.daily.labels,
          datasets: [
            { type: 'bar', label: '答题数', data: data.daily.answered, backgroundColor: colour('--stats-bar'), yAxisID: 'count' },
            { type: 'line', label: '正确率', data: data.daily.accuracy, borderColor: colour('--stats-line'),
              backgroundColor: colour('--stats-line'), spanGaps: true, pointRadius: 2, yAxisID: 'percent' }
          ]
        },
        options: { scales: { count: { position: 'left', beginAtZero: true }, percent: Object.assign({ position: 'right', grid: { drawOnChartArea: false } }, percentAxis) } }
      });
    }

    function accuracyChart(id, rows) {
      if (!canvas(id))
        return;
      canvas(id).parentNode.style.height = Math.max(120, 28 * rows.length + 50) + 'px';
      vellumStats.charts[id] = new Chart(canvas(id), {
        type: 'bar',
        data: {
          labels: rows.map(function (r) { return r.name; }),
          datasets: [{ label: '正确率', data: rows.map(function (r) { return r.percent; }), backgroundColor: colour('--stats-bar') }]
        },
        options: {
          indexAxis: 'y',
          scales: { x: percentAxis },
          plugins: { legend: { display: false } },
          onClick: function (event, elements) {
            if (elements.length)
              requestOpen(String(rows[elements[0].index].group), String(rows[elements[0].index].item));
          }
        }
      });
    }
    accuracyChart('by-type', data.byType);
    accuracyChart('by-chapter', data.byChapter);

    if (canvas('forecast')) {
      vellumStats.charts.forecast = new Chart(canvas('forecast'), {
        type: 'line',
        data: { labels: data.forecast.labels,
          datasets: [{ label: '预计得分率', data: data.forecast.score, borderColor: colour('--stats-line'), backgroundColor: colour('--stats-line') }] },
        options: { scales: { y: percentAxis }, plugins: { legend: { display: false } } }
      });
    }
    if (canvas('due')) {
      vellumStats.charts.due = new Chart(canvas('due'), {
        type: 'bar',
        data: { labels: data.due.labels, datasets: [{ label: '待复习', data: data.due.count, backgroundColor: colour('--stats-bar') }] },
        options: { scales: { y: { beginAtZero: true } }, plugins: { legend: { display: false } } }
      });
    }

    if (canvas('papers')) {
      var datasets = [{ label: '总分', data: data.papers.total, borderColor: series[0], backgroundColor: series[0], borderWidth: 3 }];
      data.papers.sections.forEach(function (section, i) {
        var c = series[(i + 1) % series.length];
        datasets.push({ label: section.name, data: section.values, borderColor: c, backgroundColor: c, borderWidth: 1.5, spanGaps: true });
      });
      if (data.papers.passLine > 0) {
        datasets.push({ label: '及格线', data: data.papers.labels.map(function () { return data.papers.passLine; }),
          borderColor: colour('--stats-pass'), borderDash: [6, 4], pointRadius: 0, borderWidth: 2 });
      }
      vellumStats.charts.papers = new Chart(canvas('papers'), {
        type: 'line',
        data: { labels: data.papers.labels, datasets: datasets },
        options: { scales: { y: percentAxis } }
      });
    }
  }

  // How long the last filling took, content and charts apart (for the benchmark).
  function timed(fillContent, data) {
    var start = performance.now();
    fillContent();
    var drawn = performance.now();
    vellumStats.data = data;
    draw(data);
    vellumStats.timing = { contentMs: drawn - start, chartsMs: performance.now() - drawn };
  }
  vellumStats.fill = function (markup, data) {
    timed(function () { document.getElementById('stats-page').innerHTML = markup; }, data);
  };
  timed(function () {}, JSON.parse(document.getElementById('stats-data').textContent));
  // A document without figures is prepared ahead of its first showing: one chart
  // of each kind is drawn out of sight and thrown away, so that the first real
  // drawing does not pay for the library's first run, the canvas and the fonts.
  if (!document.getElementById('stats-page').firstElementChild && typeof Chart !== 'undefined') {
    setTimeout(function () {
      var box = document.createElement('div');
      box.setAttribute('aria-hidden', 'true');
      box.style.cssText = 'position:absolute;left:-10000px;top:0;width:600px;height:200px;';
      var canvas = document.createElement('canvas');
      box.appendChild(canvas);
      document.body.appendChild(box);
      [
        { type: 'bar', data: { labels: ['一', '二'], datasets: [{ data: [3, 5] }, { type: 'line', data: [50, 60] }] } },
        { type: 'bar', data: { labels: ['第一章'], datasets: [{ data: [40] }] }, options: { indexAxis: 'y' } },
        { type: 'line', data: { labels: ['1/1', '1/2'], datasets: [{ data: [40, 45] }] } }
      ].forEach(function (config) { new Chart(canvas, config).destroy(); });
      document.body.removeChild(box);
    }, 0);
  }
  // Drawn again whenever the program marks the page with another theme (the
  // data-theme of the root element): the colours are read as the charts are made.
  new MutationObserver(function () { draw(vellumStats.data); })
    .observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
})();
