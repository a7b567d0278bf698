// The crystal table: the companion's table for the chosen project, the
// predivider and the readings, over a range of crystals, computed a part at a
// time by a worker (or, where none can start, by the page between frames),
// then plotted and given as text.
const CrystalTable = (() => {
  const kChunkRows = 500; // rows per part the core computes

  let core = null;
  let worker = null;
  let workerUrl = null;
  const table = {
    run: 0,
    started: 0,
    rows: 0,
    passes: [],
    parts: [], // the parts as the core gives them, in order, each of kChunkRows rows but the last
    errors: [],
    done: 0,
    from: 0,
    to: 0,
  };

  // The pass p (0, 1) of the row as the core's part names its fields, or null.
  function passAt(row, p) {
    const part = table.parts[Math.floor(row / kChunkRows)];
    const at = (row - part.first) * part.passSlots + p;
    if (part.present[at] !== 1)
      return null;
    return {
      name: table.passes[p],
      found: part.found[at] === 1,
      target: part.target[at],
      constants: [part.t1[at], part.t2[at], part.t3[at], part.t4[at], part.z[at]],
      error: part.error[at] >= 0 ? part.errors[part.error[at]] : null,
    };
  }

  function crystalAt(row) {
    const part = table.parts[Math.floor(row / kChunkRows)];
    return part.crystals[row - part.first];
  }

  const view = { passAt, crystalAt };
  function viewOf() {
    return Object.assign(view, { rows: table.rows, passes: table.passes, done: table.done, from: table.from,
      to: table.to });
  }

  function startWorker() {
    if (workerUrl === null) {
      const source = `${$('kelvara-core').textContent}\n${$('kelvara-worker').textContent}`;
      workerUrl = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    }
    return new Worker(workerUrl);
  }

  function stop() {
    if (worker) {
      worker.terminate();
      worker = null;
    }
    $('table-stop').hidden = true;
    $('table-start').disabled = core === null;
  }

  $('table-stop').addEventListener('click', () => {
    stop();
    $('table-status').textContent = `Stopped after ${table.done.toLocaleString()} of ${table.rows.toLocaleString()} crystals.`;
    finish(false);
  });

  $('table-start').addEventListener('click', async () => {
    stop();
    const input = Fields.pressInput();
    input.from = $('table-from').valueAsNumber;
    input.to = $('table-to').valueAsNumber;
    input.step = $('table-step').valueAsNumber;
    const run = ++table.run;
    table.started = performance.now();
    Object.assign(table, { rows: 0, passes: [], parts: [], done: 0, from: input.from, to: input.to });
    $('table-progress').hidden = false;
    $('table-progress').value = 0;
    $('table-stop').hidden = false;
    $('table-status').textContent = 'Computing…';
    $('table-text').hidden = true;
    $('table-actions').hidden = true;
    try {
      worker = startWorker();
    } catch (error) {
      worker = null;
    }
    if (worker) {
      worker.onmessage = (event) => {
        if (run === table.run)
          take(event.data);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        if (run === table.run)
          computeInPage(input, run);
      };
      worker.postMessage({ wasm: Dom.wasmBytes(), input, chunk: kChunkRows });
    } else {
      computeInPage(input, run);
    }
  });

  // Where no worker can start, the page computes the table itself, a part at a
  // time, so that it keeps answering.
  async function computeInPage(input, run) {
    stop();
    $('table-stop').hidden = false;
    let first = 0;
    for (;;) {
      const part = core.tableChunk({ ...input, first, count: kChunkRows });
      if (run !== table.run)
        return;
      take(part.count === undefined ? { kind: 'refused', part } : { kind: 'rows', part });
      if (part.count === undefined)
        return;
      first += part.count;
      if (first >= part.rows) {
        take({ kind: 'done' });
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  }

  async function take(message) {
    if (message.kind === 'refused') {
      stop();
      $('table-progress').hidden = true;
      const part = message.part;
      if (part.problem !== undefined) {
        $('table-status').textContent = `The range cannot be used: ${part.problem}.`;
        return;
      }
      $('table-status').textContent = 'The fields refuse the table.';
      await Dialogs.showBox(part.error !== undefined ? part.error : part.refusal, part.error !== undefined ? 'error' : 'information');
      return;
    }
    if (message.kind === 'rows') {
      const part = message.part;
      if (table.parts.length === 0) {
        table.rows = part.rows;
        table.passes = part.passes;
      }
      table.parts[part.first / kChunkRows] = part;
      const drawn = table.done;
      table.done = part.first + part.count;
      $('table-progress').value = table.done / table.rows;
      $('table-status').textContent = `Computing… ${table.done.toLocaleString()} of ${table.rows.toLocaleString()} crystals`;
      if (drawn === 0)
        Plot.draw(viewOf());
      else
        Plot.drawRows(drawn, viewOf().done);
      return;
    }
    if (message.kind === 'done') {
      Dom.timings.table = performance.now() - table.started;
      stop();
      finish(true);
    }
  }

  function finish(complete) {
    $('table-progress').hidden = true;
    const lines = ['Xtal [MHz]\tPass\tTarget\tT1\tT2\tT3\tT4\tZ'];
    let solved = 0;
    for (let row = 0; row < table.done; ++row) {
      let all = true;
      const crystal = crystalAt(row);
      for (let p = 0; p < table.passes.length; ++p) {
        const pass = passAt(row, p);
        if (pass === null)
          continue;
        if (pass.error !== null) {
          lines.push(`${crystal}\t${pass.name}\t\t${pass.error}`);
          all = false;
        } else if (!pass.found) {
          lines.push(`${crystal}\t${pass.name}\t${pass.target}\tno solution`);
          all = false;
        } else {
          const [t1, t2, t3, t4, z] = pass.constants;
          lines.push(`${crystal}\t${pass.name}\t${pass.target}\t${t1}\t${t2}\t${t3}\t${pass.name === 'lcd' ? t4 : ''}\t${z}`);
        }
      }
      if (all)
        solved += 1;
    }
    const text = $('table-text');
    text.value = `${lines.join('\n')}\n`;
    text.hidden = false;
    $('table-actions').hidden = false;
    if (complete) {
      const seconds = (Dom.timings.table / 1000).toFixed(2);
      $('table-status').textContent =
        `${table.rows.toLocaleString()} crystals, ${solved.toLocaleString()} with constants for every pass (${seconds} s).`;
    }
  }

  $('table-copy').addEventListener('click', async () => {
    const copied = await Dom.copyText($('table-text').value);
    $('table-status').textContent = copied ? 'The table was copied.' : 'The table could not be copied; select it and copy it.';
  });

  function start(module) {
    core = module;
    $('table-start').disabled = false;
  }

  return { start };
})();
