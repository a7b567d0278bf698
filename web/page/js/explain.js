// What the core tells after a press beside the window's doing: under the
// results, what each found pass's constants do for the calibration and the
// nearest crystals with a solution after a pass without one, and the "How it
// was found" panel with each searched pass's arithmetic and calibration.
const Explain = (() => {
  // Nothing shown while a press runs: each press tells its own.
  function clear() {
    $('calibration').replaceChildren();
    $('calibration').hidden = true;
    $('nearest').textContent = '';
    $('nearest').hidden = true;
    $('explain').hidden = true;
    $('explain-text').textContent = '';
  }

  function show(report) {
    const calibrated = report.passes.filter((pass) => pass.calibration !== null);
    if (calibrated.length > 0) {
      const paragraph = (className, text) => {
        const element = document.createElement('p');
        element.className = className;
        element.textContent = text;
        return element;
      };
      $('calibration').replaceChildren(...calibrated.flatMap((pass) => [
        paragraph('calibration-pass', `pass=${pass.pass}`),
        ...pass.calibration.lines.map((text) => paragraph('calibration-line', text)),
      ]));
      $('calibration').hidden = false;
    }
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
        ...(pass.calibration === null ? [] : pass.calibration.lines).map((text) => line('explain-line', `  ${text}\n`)),
        ...pass.explain.lines.map((text) => line('explain-line', `  ${text}\n`)),
      ]));
      $('explain').hidden = false;
    }
  }

  return { clear, show };
})();
