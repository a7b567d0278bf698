// The crystal table's plot: T1 of each pass against the crystal, crystals
// without constants marked in a strip below; hovering names a crystal's target
// and constants.
const Plot = (() => {
  const plot = $('plot');
  const margin = { left: 40, right: 10, top: 10, bottom: 36 };
  let table = null; // what CrystalTable.view() gives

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
    return {
      ratio, width, height, innerW, innerH, span,
      colours: colours(),
      strip: margin.top + innerH + 4,
      x: (mhz) => margin.left + ((mhz - table.from) / span) * innerW,
      y: (t1) => margin.top + innerH - (t1 / 255) * innerH,
    };
  }

  // Draws the axes on an empty plot, then the rows computed so far.
  function draw(view) {
    table = view;
    $('plot-box').hidden = false;
    const frame = frameOf();
    plot.width = Math.round(frame.width * frame.ratio);
    plot.height = Math.round(frame.height * frame.ratio);
    const g = plot.getContext('2d');
    g.setTransform(frame.ratio, 0, 0, frame.ratio, 0, 0);
    g.clearRect(0, 0, frame.width, frame.height);
    const { innerW, innerH, span, x, y, height } = frame;

    g.font = '11px "Liberation Sans", Arial, sans-serif';
    g.fillStyle = frame.colours.text;
    g.strokeStyle = frame.colours.grid;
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
    const ticks = 5;
    for (let i = 0; i <= ticks; ++i) {
      const mhz = table.from + (span * i) / ticks;
      g.fillText(`${Number(mhz.toFixed(3))}`, x(mhz), height - margin.bottom + 4);
    }
    g.fillText('Xtal [MHz]', margin.left + innerW / 2, height - 14);
    drawRows(0, table.done);
  }

  // Adds the rows first..end - 1 to the plot: T1 of each pass that found
  // constants, a mark in the strip below for each that found none.
  function drawRows(first, end) {
    if (table === null || table.rows === 0)
      return;
    const frame = frameOf();
    const g = plot.getContext('2d');
    g.setTransform(frame.ratio, 0, 0, frame.ratio, 0, 0);
    const { strip, x, y } = frame;
    const colourOf = [frame.colours.first, frame.colours.second];
    for (let row = first; row < end; ++row) {
      const px = x(table.from + ((table.to - table.from) * row) / Math.max(table.rows - 1, 1));
      for (let p = 0; p < table.passes.length; ++p) {
        const pass = table.passAt(row, p);
        if (pass === null)
          continue;
        if (pass.error !== null) {
          g.fillStyle = frame.colours.error;
          g.fillRect(px - 0.5, strip + p * 4, 1.5, 4);
        } else if (!pass.found) {
          g.fillStyle = frame.colours.none;
          g.fillRect(px - 0.5, strip + p * 4, 1.5, 4);
        } else {
          g.fillStyle = colourOf[p];
          g.fillRect(px - 1, y(pass.constants[0]) - 1, 2, 2);
        }
      }
    }
    $('legend-first').textContent = `T1 of the ${table.passes[0]} pass`;
    $('legend-second').textContent = table.passes.length > 1 ? `T1 of the ${table.passes[1]} pass` : '';
    $('legend-second-key').hidden = table.passes.length < 2;
    plot.setAttribute('aria-label', `Plot of T1 against the crystal for ${table.done} crystals; the table below holds every value.`);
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

  function constantsText(pass) {
    const [t1, t2, t3, t4, z] = pass.constants;
    return pass.name === 'lcd' ? `T1=${t1} T2=${t2} T3=${t3} T4=${t4} Z=${z}` : `T1=${t1} T2=${t2} T3=${t3} Z=${z}`;
  }

  function showTip(clientX, clientY) {
    const tip = $('plot-tip');
    const row = rowAtX(clientX);
    if (row < 0) {
      tip.hidden = true;
      return;
    }
    const lines = [`${table.crystalAt(row)} MHz`];
    for (let p = 0; p < table.passes.length; ++p) {
      const pass = table.passAt(row, p);
      if (pass === null)
        continue;
      if (pass.error !== null)
        lines.push(`${pass.name}: ${pass.error}`);
      else if (!pass.found)
        lines.push(`${pass.name}: target ${pass.target}, no solution`);
      else
        lines.push(`${pass.name}: target ${pass.target}, ${constantsText(pass)}`);
    }
    tip.textContent = lines.join('\n');
    tip.hidden = false;
    const box = plot.getBoundingClientRect();
    const left = clientX - box.left + 12;
    tip.style.left = `${Math.min(left, box.width - tip.offsetWidth - 4)}px`;
    tip.style.top = `${Math.max(clientY - box.top - tip.offsetHeight - 8, 0)}px`;
  }

  plot.addEventListener('pointermove', (event) => showTip(event.clientX, event.clientY));
  plot.addEventListener('pointerdown', (event) => showTip(event.clientX, event.clientY));
  plot.addEventListener('pointerleave', () => { $('plot-tip').hidden = true; });
  const redraw = () => {
    if (!$('plot-box').hidden && table !== null)
      draw(table);
  };
  window.addEventListener('resize', redraw);
  window.matchMedia('(prefers-color-scheme: dark)').addEventListener('change', redraw);

  return { draw, drawRows };
})();
