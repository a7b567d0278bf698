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
      $('nearest').textContent = report.nearest.text;
      $('nearest').hidden = false;
    }
    if (report.passes.length > 0) {
      // A line a block of its own, which wraps under its start rather than
      // under the text before it; the text is the companion's, lines and all.
      const line = (className, text) => {
        const element = document.createElement('span');
        element.className = className;
        element.textContent = text;
        return element;
      };
      $('explain-text').replaceChildren(...report.passes.flatMap((pass) => [
        line('explain-pass', `pass=${pass.pass}\n`),
        ...pass.explain.lines.map((text) => line('explain-line', `  ${text}\n`)),
      ]));
      $('explain').hidden = false;
    }
  }

  return { clear, show };
})();
