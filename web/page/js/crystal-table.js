// The crystal table: the companion's table for the chosen project, the
// predivider and the readings, over a range of crystals (up to the core's
// limit of rows), computed a part at a time by a worker (or, where none can
// start, by the page between frames). The page keeps two bytes a pass of each
// row (T1 and how the pass came out) for the plot and the counts; the texts of
// the rows on screen, and the CSV of a copy or a download, the core computes
// again when they are asked for, a part at a time.
const CrystalTable = (() => {
  const kChunkRows = 4096;      // rows per part the worker computes
  const kPageChunkRows = 1024;  // rows per part where the page computes them itself
  const kBlockRows = 128;       // rows per question for the texts on screen
  const kCachedBlocks = 64;
  const kCsvRows = 10000;       // rows per piece of CSV
  const kCopyRows = 200000;     // the longest table Copy puts on the clipboard

  let core = null;
  let layout = null; // the binding's: passSlots, status codes
  let workerUrl = null;

  // The table of the last Compute.
  let table = null;
  let run = 0;

  const status = (text) => { $('table-status').textContent = text; };

  function startWorker() {
    if (workerUrl === null) {
      const source = `${$('kelvara-core').textContent}\n${$('kelvara-worker').textContent}`;
      workerUrl = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    }
    return new Worker(workerUrl);
  }

  // Where a table's rows come from: the worker, or the page's own core.
  function askCore(op, first, count) {
    const part = (op === 'rows' ? core.tableRows : core.tableCsv)({ ...table.input, first, count });
    return Promise.resolve(part);
  }

  function ask(op, first, count) {
    const t = table;
    if (t.worker === null)
      return askCore(op, first, count);
    return new Promise((resolve) => {
      const id = ++t.asked;
      t.answers.set(id, { resolve, op, first, count });
      t.worker.postMessage({ op, id, first, count });
    });
  }

  // The texts of a crystal row, if the core has given them; else asks for
  // their block and draws the table again when it comes.
  function block(index) {
    let entry = table.blocks.get(index);
    if (entry === undefined) {
      const t = table;
      entry = { list: null };
      entry.promise = ask('rows', index * kBlockRows, kBlockRows).then((part) => {
        entry.list = JSON.parse(part).rows;
        if (t === table)
          TableView.update();
      });
      table.blocks.set(index, entry);
      if (table.blocks.size > kCachedBlocks)
        table.blocks.delete(table.blocks.keys().next().value);
    }
    return entry;
  }

  function entryNow(row) {
    const entry = block(Math.floor(row / kBlockRows));
    return entry.list === null ? null : entry.list[row % kBlockRows];
  }

  async function details(row) {
    const entry = block(Math.floor(row / kBlockRows));
    await entry.promise;
    return entry.list === null ? null : entry.list[row % kBlockRows];
  }

  // What the plot and the view read of the table.
  function viewOf(t) {
    return {
      get rows() { return t.rows; },
      get done() { return t.done; },
      from: t.from, to: t.to, passes: t.passes, t1: t.t1, status: t.status, slots: layout.passSlots,
      codes: layout.status, entryNow, details,
    };
  }

  function stopWorker(t) {
    if (t && t.worker)
      t.worker.postMessage({ op: 'stop' });
  }

  function endComputing() {
    $('table-stop').hidden = true;
    $('table-progress').hidden = true;
    $('table-start').disabled = core === null;
  }

  $('table-stop').addEventListener('click', () => {
    if (table === null || table.finished)
      return;
    stopWorker(table);
    table.finished = true;
    table.computing = false;
    endComputing();
    status(`Stopped after ${table.done.toLocaleString()} of ${table.rows.toLocaleString()} crystals.`);
    usable();
  });

  $('table-start').addEventListener('click', () => {
    if (table && table.worker)
      table.worker.terminate();
    const input = Fields.pressInput();
    input.from = $('table-from').valueAsNumber;
    input.to = $('table-to').valueAsNumber;
    input.step = $('table-step').valueAsNumber;
    table = {
      run: ++run, input, started: performance.now(), worker: null, asked: 0, answers: new Map(),
      blocks: new Map(), rows: 0, passes: [], t1: null, status: null, done: 0, solved: 0,
      from: input.from, to: input.to, computing: true, finished: false, view: null,
    };
    Plot.hide();
    TableView.hide();
    $('table-actions').hidden = true;
    $('table-progress').hidden = false;
    $('table-progress').value = 0;
    $('table-stop').hidden = false;
    status('Computing…');
    const t = table;
    try {
      t.worker = startWorker();
    } catch (error) {
      t.worker = null;
    }
    if (t.worker === null) {
      computeInPage(t, 0);
      return;
    }
    // A worker that fails: the page computes the rest itself and answers the
    // questions still open; the rows it has keep their places.
    const failed = () => {
      if (t !== table || t.worker === null)
        return;
      t.worker.terminate();
      t.worker = null;
      for (const { resolve, op, first, count } of t.answers.values())
        askCore(op, first, count).then(resolve);
      t.answers.clear();
      if (t.computing)
        computeInPage(t, t.done);
    };
    t.worker.onmessage = (event) => {
      if (t !== table)
        return;
      if (event.data.kind === 'failed')
        failed();
      else
        take(t, event.data);
    };
    t.worker.onerror = (event) => {
      event.preventDefault();
      failed();
    };
    t.worker.postMessage({ op: 'compute', run: t.run, wasm: Dom.wasmBytes(), input, chunk: kChunkRows });
  });

  // Where no worker can start (or one failed), the page computes the rows
  // from `first` itself, a part at a time between frames, so that it keeps
  // answering.
  async function computeInPage(t, first) {
    let next = first;
    while (t === table && t.computing) {
      const part = core.tableChunk({ ...t.input, first: next, count: kPageChunkRows });
      if (part.count === undefined) {
        take(t, { kind: 'refused', part });
        return;
      }
      take(t, { kind: 'rows', part });
      next += part.count;
      if (next >= part.rows) {
        take(t, { kind: 'done' });
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  }

  function take(t, message) {
    if (message.kind === 'answer') {
      const waiting = t.answers.get(message.id);
      t.answers.delete(message.id);
      if (waiting)
        waiting.resolve(message.part);
    } else if (message.kind === 'refused') {
      refused(t, message.part);
    } else if (message.kind === 'rows') {
      if (t.computing)
        takeRows(t, message.part);
    } else if (message.kind === 'done' && t.computing) {
      t.computing = false;
      t.finished = true;
      endComputing();
      usable();
      Dom.timings.table = performance.now() - t.started;
      const seconds = (Dom.timings.table / 1000).toFixed(2);
      status(`${t.rows.toLocaleString()} crystals, ${t.solved.toLocaleString()} with constants for every pass (${seconds} s).`);
    }
  }

  async function refused(t, part) {
    t.computing = false;
    t.finished = true;
    endComputing();
    if (part.problem !== undefined) {
      status(`The range cannot be used: ${part.problem}.`);
      return;
    }
    status('The fields refuse the table.');
    await Dialogs.showBox(part.error !== undefined ? part.error : part.refusal, part.error !== undefined ? 'error' : 'information');
  }

  function takeRows(t, part) {
    if (t.t1 === null) {
      t.rows = part.rows;
      t.passes = part.passes;
      try {
        t.t1 = new Uint8Array(part.rows * layout.passSlots);
        t.status = new Uint8Array(part.rows * layout.passSlots);
      } catch (error) {
        stopWorker(t);
        t.computing = false;
        t.finished = true;
        endComputing();
        status(`A table of ${part.rows.toLocaleString()} crystals does not fit into this page's memory; choose a larger step or a shorter range.`);
        return;
      }
      t.view = viewOf(t);
      Plot.begin(t.view);
      TableView.begin(t.view);
    }
    t.t1.set(part.t1, part.first * layout.passSlots);
    t.status.set(part.status, part.first * layout.passSlots);
    t.done = part.first + part.count;
    t.solved += part.solved;
    Plot.more();
    TableView.update();
    // The progress shows at most once a frame.
    if (!t.progressShown) {
      t.progressShown = true;
      requestAnimationFrame(() => {
        t.progressShown = false;
        if (t !== table || !t.computing)
          return;
        $('table-progress').value = t.done / t.rows;
        status(`Computing… ${t.done.toLocaleString()} of ${t.rows.toLocaleString()} crystals`);
      });
    }
  }

  // The table's rows so far can be read, copied and downloaded.
  function usable() {
    $('table-actions').hidden = table.done === 0;
    TableView.update();
  }

  // The CSV of the rows computed, the companion's columns, as a Blob made of
  // pieces the core computes one after the other (never one long text).
  async function csvBlob(t, progress) {
    const pieces = [];
    for (let first = 0; first < t.done; first += kCsvRows) {
      const part = await ask('csv', first, Math.min(kCsvRows, t.done - first));
      pieces.push(new Blob([part.text]));
      if (progress)
        progress(Math.min(first + kCsvRows, t.done));
    }
    return new Blob(pieces, { type: 'text/csv' });
  }

  function csvName(t) {
    const project = Address.projectName(t.input.project);
    return `kelvara-${project}-crystals.csv`;
  }

  $('table-download').addEventListener('click', async () => {
    const t = table;
    if (t === null || t.done === 0)
      return;
    const blob = await csvBlob(t, (rows) => {
      if (t === table && rows < t.done)
        status(`Preparing the CSV… ${rows.toLocaleString()} of ${t.done.toLocaleString()} crystals`);
    });
    if (t !== table)
      return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = csvName(t);
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    status(`The CSV of ${t.done.toLocaleString()} crystals was offered for download as ${link.download}.`);
  });

  $('table-copy').addEventListener('click', async () => {
    const t = table;
    if (t === null || t.done === 0)
      return;
    if (t.done > kCopyRows) {
      status(`Tables of more than ${kCopyRows.toLocaleString()} crystals are too long to copy; download the CSV instead.`);
      return;
    }
    let copied = false;
    try {
      // The clipboard takes the text when the core has given it, while the
      // click still counts.
      const blob = csvBlob(t, null);
      await navigator.clipboard.write([new ClipboardItem({ 'text/plain': blob })]);
      copied = true;
    } catch (error) {
      copied = await Dom.copyText(await (await csvBlob(t, null)).text());
    }
    status(copied ? 'The table was copied as CSV.' : 'The table could not be copied; download the CSV instead.');
  });

  function start(module) {
    core = module;
    layout = core.tableLayout();
    $('table-start').disabled = false;
  }

  return { start };
})();
