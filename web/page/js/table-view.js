// The crystal table for a person to read: a scroller of fixed height whose
// table draws only the lines on screen (one line per pass of a crystal, as the
// companion's CSV), however many crystals the table holds. The lines' texts
// come from the core a block at a time (CrystalTable's entryNow), so the page
// keeps no text per row.
const TableView = (() => {
  const kLine = 22;           // px, a line's height (as the style sheet sets it)
  const kMaxSpacer = 4000000; // px: browsers lay out no taller box; longer tables map the scroll onto it
  const scroller = $('table-scroll');
  const grid = $('table-grid');
  const body = $('table-rows');
  const spacer = $('table-spacer');

  let table = null; // CrystalTable's view
  let pool = [];    // the <tr> on screen
  let rendering = false;

  // As many lines as the scroller shows under the head.
  function visibleLines() {
    const head = grid.tHead.offsetHeight;
    return Math.max(Math.floor((scroller.clientHeight - head) / kLine), 1);
  }

  function makeLine() {
    const line = document.createElement('tr');
    for (let i = 0; i < 8; ++i)
      line.append(document.createElement('td'));
    return line;
  }

  // span: the fourth cell spans the constants' five and holds a note (no
  // solution, or the error box's text, whose lines the title keeps).
  function setCells(line, texts, span, title) {
    const cells = line.cells;
    for (let i = 0; i < 8; ++i) {
      cells[i].textContent = texts[i] ?? '';
      cells[i].hidden = span && i > 3;
    }
    cells[3].colSpan = span ? 5 : 1;
    cells[3].className = span ? 'wide' : '';
    cells[3].title = span ? title ?? texts[3] : '';
  }

  // The texts of line `index` (pass index % passes of crystal row index / passes).
  function textsOf(index) {
    const passes = table.passes.length;
    const row = Math.floor(index / passes);
    const p = index % passes;
    const entry = table.entryNow(row);
    if (entry === null)
      return { texts: ['…', table.passes[p]], span: false };
    const crystal = String(entry.xtal);
    const pass = entry.passes[p];
    if (pass === undefined)
      return { texts: [crystal, table.passes[p], '', '—'], span: true };
    if (pass.error !== null)
      return { texts: [crystal, pass.pass, '', pass.error.split('\n').join(' ')], span: true, title: pass.error };
    if (!pass.found)
      return { texts: [crystal, pass.pass, String(pass.target), 'no solution'], span: true };
    const c = pass.constants;
    return { texts: [crystal, pass.pass, String(pass.target), String(c.T1), String(c.T2), String(c.T3),
      c.T4 === undefined ? '' : String(c.T4), String(c.Z)], span: false };
  }

  function render() {
    rendering = false;
    if (table === null)
      return;
    const lines = table.done * table.passes.length;
    const shown = Math.min(visibleLines(), lines);
    const height = kLine;
    spacer.style.height = `${Math.min(Math.max(lines - shown, 0) * height, kMaxSpacer)}px`;
    const range = scroller.scrollHeight - scroller.clientHeight;
    const last = Math.max(lines - shown, 0);
    let first = 0;
    if (range > 0)
      first = (lines - shown) * height <= kMaxSpacer ? Math.floor(scroller.scrollTop / height)
        : Math.round((scroller.scrollTop / range) * last);
    first = Math.min(Math.max(first, 0), last);
    while (pool.length < shown) {
      const line = makeLine();
      pool.push(line);
      body.append(line);
    }
    while (pool.length > shown)
      pool.pop().remove();
    for (let i = 0; i < shown; ++i) {
      const { texts, span, title } = textsOf(first + i);
      setCells(pool[i], texts, span, title);
      pool[i].setAttribute('aria-rowindex', String(first + i + 2));
    }
    grid.setAttribute('aria-rowcount', String(lines + 1));
  }

  // Draws the lines on screen again, at most once a frame.
  function update() {
    if (rendering || table === null)
      return;
    rendering = true;
    requestAnimationFrame(render);
  }

  function begin(view) {
    table = view;
    scroller.scrollTop = 0;
    $('table-view').hidden = false;
    update();
  }

  function hide() {
    table = null;
    $('table-view').hidden = true;
    pool = [];
    body.replaceChildren();
  }

  scroller.addEventListener('scroll', update, { passive: true });
  window.addEventListener('resize', update);

  return { begin, update, hide };
})();
