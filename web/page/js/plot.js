// The crystal table's plot: T1 of each pass against the crystal, crystals
// without constants marked in a strip below; hovering names a crystal's target
// and constants. The points go into a bitmap as the rows come, a few
// operations a row, and the plot is painted at most once a frame, so that a
// table of millions of crystals keeps the page answering.
const Plot = (() => {
  const plot = $('plot');
  const margin = { left: 40, right: 10, top: 10, bottom: 36 };
  const kSliceRows = 100000; // rows put into the bitmap between two looks at the page's input

  let table = null;   // CrystalTable's view: rows, done, from, to, passes, t1, status, slots, codes, details()
  let frame = null;   // the scales of the current size
  let layer = null;   // the points: {canvas, g, image, pixels}
  let drawn = 0;      // rows in the bitmap
  let generation = 0; // a redraw in progress ends when a newer one begins
  let painting = false;
  let catchingUp = false; // a redraw is putting the rows so far into a new bitmap

  // A CSS colour as the bitmap's 32-bit pixel.
  function pixelOf(colour) {
    const canvas = document.createElement('canvas');
    canvas.width = 1;
    canvas.height = 1;
    const g = canvas.getContext('2d');
    g.fillStyle = colour;
    g.fillRect(0, 0, 1, 1);
    return new Uint32Array(g.getImageData(0, 0, 1, 1).data.buffer)[0];
  }

  function colours() {
    const style = getComputedStyle(document.documentElement);
    const colour = (name) => style.getPropertyValue(name).trim();
    return { first: colour('--first'), second: colour('--second'), none: colour('--none'),
      error: colour('--error'), grid: colour('--grid'), text: colour('--muted') };
  }

  // The plot's frame and scales for the current size and colours.
  function frameOf() {
    const ratio = window.devicePixelRatio || 1;
    const width = plot.clientWidth;
    const height = plot.clientHeight;
    const innerW = width - margin.left - margin.right;
    const innerH = height - margin.top - margin.bottom - 12; // 12: the strip of crystals without constants
    const span = Math.max(table.to - table.from, 1e-9);
    const css = colours();
    return {
      ratio, width, height, innerW, innerH, span, css,
      pixels: { pass: [pixelOf(css.first), pixelOf(css.second)], none: pixelOf(css.none), error: pixelOf(css.error) },
      strip: margin.top + innerH + 4,
      x: (mhz) => margin.left + ((mhz - table.from) / span) * innerW,
      y: (t1) => margin.top + innerH - (t1 / 255) * innerH,
    };
  }

  // Begins the plot of a table (CrystalTable's view) with the rows it holds.
  function begin(view) {
    table = view;
    $('plot-box').hidden = false;
    $('legend-first').textContent = `T1 of the ${table.passes[0]} pass`;
    $('legend-second').textContent = table.passes.length > 1 ? `T1 of the ${table.passes[1]} pass` : '';
    $('legend-second-key').hidden = table.passes.length < 2;
    redraw();
  }

  // A new bitmap for the plot's size, filled again with every row so far, a
  // slice at a time.
  async function redraw() {
    if (table === null)
      return;
    const run = ++generation;
    frame = frameOf();
    plot.width = Math.round(frame.width * frame.ratio);
    plot.height = Math.round(frame.height * frame.ratio);
    const canvas = document.createElement('canvas');
    canvas.width = plot.width;
    canvas.height = plot.height;
    const g = canvas.getContext('2d');
    const image = g.createImageData(canvas.width, canvas.height);
    layer = { canvas, g, image, pixels: new Uint32Array(image.data.buffer) };
    drawn = 0;
    catchingUp = true;
    while (run === generation && drawn < table.done) {
      add(Math.min(drawn + kSliceRows, table.done));
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    if (run === generation) {
      catchingUp = false;
      schedulePaint();
    }
  }

  // The rows that came since the last look (a redraw catches them up itself).
  function more() {
    if (!catchingUp)
      add(table.done);
  }

  function box(x, y, w, h, pixel) {
    const { pixels } = layer;
    const width = layer.canvas.width;
    const height = layer.canvas.height;
    const r = frame.ratio;
    const left = Math.max(Math.round(x * r), 0);
    const top = Math.max(Math.round(y * r), 0);
    const right = Math.min(Math.max(Math.round((x + w) * r), left + 1), width);
    const bottom = Math.min(Math.max(Math.round((y + h) * r), top + 1), height);
    for (let row = top; row < bottom; ++row)
      pixels.fill(pixel, row * width + left, row * width + right);
  }

  // Puts the rows computed since the last call into the bitmap (up to `end`):
  // T1 of each pass that found constants, a mark in the strip below for each
  // that found none.
  function add(end) {
    if (table === null || layer === null || end <= drawn)
      return;
    const { t1, status, slots, codes } = table;
    const passes = table.passes.length;
    const step = (table.to - table.from) / Math.max(table.rows - 1, 1);
    for (let row = drawn; row < end; ++row) {
      const px = frame.x(table.from + step * row);
      for (let p = 0; p < passes; ++p) {
        const at = row * slots + p;
        const code = status[at];
        if (code === codes.found)
          box(px - 1, frame.y(t1[at]) - 1, 2, 2, frame.pixels.pass[p]);
        else if (code === codes.noSolution)
          box(px - 0.5, frame.strip + p * 4, 1.5, 4, frame.pixels.none);
        else if (code === codes.error)
          box(px - 0.5, frame.strip + p * 4, 1.5, 4, frame.pixels.error);
      }
    }
    drawn = end;
    schedulePaint();
  }

  function schedulePaint() {
    if (painting)
      return;
    painting = true;
    requestAnimationFrame(() => {
      painting = false;
      paint();
    });
  }

  // The axes, then the points.
  function paint() {
    if (table === null || layer === null)
      return;
    const g = plot.getContext('2d');
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, plot.width, plot.height);
    g.setTransform(frame.ratio, 0, 0, frame.ratio, 0, 0);
    const { innerW, innerH, span, x, y, height, css } = frame;
    g.font = '11px "Liberation Sans", Arial, sans-serif';
    g.fillStyle = css.text;
    g.strokeStyle = css.grid;
    g.lineWidth = 1;
    g.textAlign = 'right';
    g.textBaseline = 'middle';
    for (const t1 of [0, 64, 128, 192, 255]) {
      g.beginPath();
      g.moveTo(margin.left, Math.round(y(t1)) + 0.5);
      g.lineTo(margin.left + innerW, Math.round(y(t1)) + 0.5);
      g.stroke();
      g.fillText(String(t1), margin.left - 5, y(t1));
    }
    g.save();
    g.translate(10, margin.top + innerH / 2);
    g.rotate(-Math.PI / 2);
    g.textAlign = 'center';
    g.fillText('T1', 0, 0);
    g.restore();
    g.textAlign = 'center';
    g.textBaseline = 'top';
    const ticks = roundTicks(table.from, table.from + span);
    for (const mhz of ticks)
      g.fillText(`${mhz}`, x(mhz), height - margin.bottom + 4);
    plot.dataset.xTicks = ticks.join(' '); // what the axis names, for a reader of the page's text
    g.fillText('Xtal [MHz]', margin.left + innerW / 2, height - 14);
    layer.g.putImageData(layer.image, 0, 0);
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.drawImage(layer.canvas, 0, 0);
    plot.setAttribute('aria-label',
      `Plot of T1 against the crystal for ${table.done.toLocaleString()} crystals; the table below holds every value.`);
  }

  // The crystals the x axis names: whole multiples of a round step (1, 2 or 5
  // times a power of ten), four to eleven of them between `from` and `to`.
  function roundTicks(from, to) {
    const span = to - from;
    if (!(span > 0))
      return [from];
    let step = 10 ** Math.floor(Math.log10(span / 4));
    for (const factor of [1, 2, 5, 10]) {
      if (span / (step * factor) <= 10) {
        step *= factor;
        break;
      }
    }
    const decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
    const ticks = [];
    for (let k = Math.ceil(from / step - 1e-9); k * step <= to + step * 1e-9; ++k)
      ticks.push(Number((k * step).toFixed(decimals)));
    return ticks;
  }

  function rowAtX(clientX) {
    if (table === null || table.done === 0)
      return -1;
    const box = plot.getBoundingClientRect();
    const innerW = plot.clientWidth - margin.left - margin.right;
    const fraction = (clientX - box.left - plot.clientLeft - margin.left) / innerW;
    if (fraction < -0.02 || fraction > 1.02)
      return -1;
    const row = Math.round(fraction * (table.rows - 1));
    return Math.min(Math.max(row, 0), table.done - 1);
  }

  // "T1=42 T2=210 T3=148 Z=1", T4 too where the pass has one, as the companion writes them.
  function constantsText(pass) {
    return Object.entries(pass.constants).map(([name, value]) => `${name}=${value}`).join(' ');
  }

  // The tip names the crystal under the pointer, once the core has said what
  // its row holds.
  let tipAsked = 0;
  async function showTip(clientX, clientY) {
    const tip = $('plot-tip');
    const row = rowAtX(clientX);
    const asked = ++tipAsked;
    if (row < 0) {
      tip.hidden = true;
      return;
    }
    const entry = await table.details(row);
    if (asked !== tipAsked || entry === null)
      return;
    const lines = [`${entry.xtal} MHz`];
    for (const pass of entry.passes) {
      if (pass.error !== null)
        lines.push(`${pass.pass}: ${pass.error}`);
      else if (!pass.found)
        lines.push(`${pass.pass}: target ${pass.target}, no solution`);
      else
        lines.push(`${pass.pass}: target ${pass.target}, ${constantsText(pass)}`);
    }
    tip.textContent = lines.join('\n');
    tip.hidden = false;
    const area = plot.getBoundingClientRect();
    const left = clientX - area.left + 12;
    tip.style.left = `${Math.min(left, area.width - tip.offsetWidth - 4)}px`;
    tip.style.top = `${Math.max(clientY - area.top - tip.offsetHeight - 8, 0)}px`;
  }

  plot.addEventListener('pointermove', (event) => showTip(event.clientX, event.clientY));
  plot.addEventListener('pointerdown', (event) => showTip(event.clientX, event.clientY));
  plot.addEventListener('pointerleave', () => {
    ++tipAsked;
    $('plot-tip').hidden = true;
  });
  const again = () => {
    if (!$('plot-box').hidden)
      redraw();
  };
  window.addEventListener('resize', again);
  window.matchMedia('(prefers-color-scheme: dark)').addEventListener('change', again);

  function hide() {
    ++generation;
    catchingUp = false;
    table = null;
    layer = null;
    $('plot-box').hidden = true;
    $('plot-tip').hidden = true;
  }

  return { begin, more, hide };
})();
