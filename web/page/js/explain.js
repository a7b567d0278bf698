// What the core tells after a press beside the window's doing: under the
// results, the nearest crystals with a solution after a pass without one, and
// the "How it was found" panel with each searched pass's arithmetic.
const Explain = (() => {
  // Nothing shown while a press runs: each press tells its own.
  function clear() {
    $('nearest').textContent = '';
    $('nearest').hidden = true;
    $('explain').hidden = true;
    $('explain-text').textContent = '';
  }

  function show(report) {
    if (report.nearest !== null) {
      $('nearest').textContent = report.nearest;
      $('nearest').hidden = false;
    }
    if (report.explain.length > 0) {
      $('explain-text').textContent = report.explain
        .map((pass) => `pass=${pass.pass}\n` + pass.lines.map((line) => `  ${line}\n`).join(''))
        .join('');
      $('explain').hidden = false;
    }
  }

  return { clear, show };
})();
