// The page around the core: it hands the fields to a press of the core and
// shows what the press did, in its order (result fields, message boxes, include
// files); it saves the files the core wrote; it keeps the inputs in the page's
// address; it runs the crystal table in a worker and plots it. Every rule of a
// press (checks, messages, searches, file bytes) is the core's.
'use strict';

(() => {
  const kMaxFieldLength = 32767; // as the window's fields
  const kMaxAddress = 8000;      // the longest inputs the address holds: a link, not a store
  const kChunkRows = 500;        // crystal-table rows per message from the worker

  const $ = (id) => document.getElementById(id);
  const form = $('Panel1');
  const select = $('cmbSelect');
  const calculate = $('btnCalculate');
  const inputs = [...form.querySelectorAll('input[data-field]')];
  const results = [...form.querySelectorAll('input[data-result]')];
  const timings = { ready: null, press: null, table: null };
  window.kelvaraTimings = timings;

  let core = null;
  let projects = [];
  let fieldNames = [];

  // --- Small helpers -------------------------------------------------------

  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

  function notice(text) {
    const box = $('notice');
    box.textContent = text;
    box.hidden = !text;
  }

  function fieldByName(name) {
    return inputs.find((input) => input.dataset.field === name);
  }

  // The decimal separator of the browser's language, as the window's follows
  // the user's locale.
  function decimalSeparator() {
    try {
      const parts = new Intl.NumberFormat(navigator.language || undefined).formatToParts(1.5);
      const decimal = parts.find((part) => part.type === 'decimal');
      if (decimal && decimal.value.length > 0)
        return decimal.value;
    } catch (e) {
      // An unknown language tag: the point.
    }
    return '.';
  }

  // --- Message boxes ---------------------------------------------------------

  // Shows one message box and resolves when it is closed (OK, Enter or Esc).
  function showBox(text, kind) {
    const dialog = $('box');
    $('box-text').textContent = text;
    $('box-stop').hidden = kind !== 'error';
    dialog.setAttribute('role', kind === 'error' ? 'alertdialog' : 'dialog');
    dialog.dataset.kind = kind;
    dialog.dataset.shown = String(Number(dialog.dataset.shown || 0) + 1); // boxes shown so far
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => resolve(), { once: true });
      dialog.showModal();
      $('box-ok').focus();
    });
  }

  $('box-ok').addEventListener('click', () => $('box').close());

  // --- The press ---------------------------------------------------------------

  function pressInput() {
    const fields = {};
    for (const input of inputs)
      fields[input.dataset.field] = input.value;
    return { project: select.selectedIndex, separator: decimalSeparator().codePointAt(0), fields };
  }

  let pressing = false;

  async function press() {
    // A press that comes while one is shown is dropped, as in the window.
    if (pressing || core === null)
      return;
    pressing = true;
    document.documentElement.classList.add('busy');
    try {
      await nextFrame(); // the wait cursor shows before the core runs
      const input = pressInput();
      const started = performance.now();
      const report = core.press(input);
      timings.press = performance.now() - started;
      updateAddress();
      await show(report, input);
    } finally {
      document.documentElement.classList.remove('busy');
      pressing = false;
    }
  }

  // What the press did, in its order: the result fields, each file as it was
  // written whole (saved to the folder then, when one is picked), each message
  // box; then the error box of an error that ended the press.
  async function show(report, input) {
    const files = [];
    const project = projects[input.project];
    beginFiles(project ? project.name : 'kelvara');
    for (const event of report.events) {
      if (event.kind === 'result') {
        form.querySelector(`input[data-result="${event.field}"]`).value = event.text;
      } else if (event.kind === 'file') {
        files.push(event);
        const problem = await saveToFolder(event);
        listFiles(files);
        if (problem) {
          await showBox(problem, 'error');
          return;
        }
      } else if (event.kind === 'information') {
        listFiles(files);
        await showBox(event.text, 'information');
      }
    }
    listFiles(files);
    if (report.error !== null)
      await showBox(report.error, 'error');
  }

  calculate.addEventListener('click', press);

  // A paste longer than a field takes is cut before the browser inserts it, as
  // the window cuts it at 32,767 characters: the browser then never lays out
  // more text than the field keeps, however much the clipboard holds.
  document.addEventListener('paste', (event) => {
    const field = event.target;
    if (!(field instanceof HTMLInputElement) || !event.clipboardData)
      return;
    const text = event.clipboardData.getData('text/plain');
    if (field.type === 'number') {
      if (text.length > 32) {
        event.preventDefault(); // no crystal is written that long
        field.value = '';
        field.dispatchEvent(new Event('input', { bubbles: true }));
      }
      return;
    }
    const selected = (field.selectionEnd ?? 0) - (field.selectionStart ?? 0);
    const room = Math.max(field.maxLength - (field.value.length - selected), 0);
    if (text.length <= room)
      return;
    event.preventDefault();
    let piece = text.slice(0, room);
    const last = piece.charCodeAt(piece.length - 1);
    if (last >= 0xd800 && last <= 0xdbff)
      piece = piece.slice(0, -1); // no half of a character
    document.execCommand('insertText', false, piece);
  }, true);

  // Enter in a field presses nothing; nothing submits the form.
  form.addEventListener('submit', (event) => event.preventDefault());

  // Choosing a project sets the predivider text, replacing what it held.
  select.addEventListener('change', () => {
    fieldByName('predivider').value = core.predividerText(select.selectedIndex);
    updateAddress();
  });

  // --- Include files: the folder, the downloads, the dry run ---------------------

  const canPickFolder = typeof window.showDirectoryPicker === 'function';
  let folder = null;     // the FileSystemDirectoryHandle picked, if any
  let shownFiles = [];   // the files of the last press
  let zipName = 'kelvara.zip';

  function dryRun() {
    return $('dry-run').checked;
  }

  function describeSaving() {
    let text;
    if (dryRun())
      text = 'Dry run: the files of each press are shown here and saved nowhere.';
    else if (folder)
      text = `Each press writes its files into the folder “${folder.name}”, replacing the ones there.`;
    else if (canPickFolder)
      text = 'The files of each press are offered here for download, or pick a folder to write them into.';
    else
      text = 'The files of each press are offered here for download.';
    $('save-status').textContent = text;
    $('pick-folder').hidden = !canPickFolder;
    $('pick-folder').textContent = folder ? 'Change folder…' : 'Save to folder…';
    $('forget-folder').hidden = !folder;
    $('download-all').hidden = dryRun() || shownFiles.length === 0;
  }

  function beginFiles(projectName) {
    shownFiles = [];
    zipName = `kelvara-${projectName}.zip`;
    listFiles([]);
  }

  function downloadLink(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    return link;
  }

  function listFiles(files) {
    shownFiles = files;
    const list = $('file-list');
    list.replaceChildren();
    const decoder = new TextDecoder('latin1');
    for (const file of files) {
      const item = document.createElement('li');
      item.dataset.file = file.name;
      const head = document.createElement('div');
      head.className = 'file-head';
      const name = document.createElement('span');
      name.className = 'file-name';
      name.textContent = file.name;
      const size = document.createElement('span');
      size.className = 'file-size';
      size.textContent = file.bytes.length === 1 ? '1 byte' : `${file.bytes.length} bytes`;
      head.append(name, size);
      if (!dryRun()) {
        const link = downloadLink(file.name, file.bytes);
        link.textContent = 'Download';
        link.setAttribute('aria-label', `Download ${file.name}`);
        head.append(link);
      }
      const text = document.createElement('pre');
      text.textContent = file.bytes.length === 0 ? '(empty)' : decoder.decode(file.bytes).replace(/\r\n/g, '\n');
      item.append(head, text);
      list.append(item);
    }
    let summary = '';
    if (files.length > 0) {
      const count = files.length === 1 ? '1 include file' : `${files.length} include files`;
      if (dryRun())
        summary = `The last press would have written ${count} (dry run, nothing saved):`;
      else if (folder)
        summary = `The last press wrote ${count} into “${folder.name}”:`;
      else
        summary = `The last press wrote ${count}:`;
    }
    $('files-summary').textContent = summary;
    describeSaving();
  }

  // Writes one file of the press into the picked folder (nothing in a dry run
  // or without a folder); returns what went wrong, or nothing.
  async function saveToFolder(file) {
    if (!folder || dryRun())
      return null;
    try {
      const handle = await folder.getFileHandle(file.name, { create: true });
      const writable = await handle.createWritable();
      await writable.write(file.bytes);
      await writable.close();
      return null;
    } catch (error) {
      return `The file “${file.name}” could not be saved into the folder “${folder.name}”:\n${error.message}`;
    }
  }

  $('pick-folder').addEventListener('click', async () => {
    let picked;
    try {
      picked = await window.showDirectoryPicker({ id: 'kelvara-include-files', mode: 'readwrite' });
    } catch (error) {
      return; // the user closed the picker
    }
    folder = picked;
    describeSaving();
    // The files of the last press go there at once.
    const files = shownFiles;
    if (!dryRun()) {
      for (const file of files) {
        const problem = await saveToFolder(file);
        if (problem) {
          await showBox(problem, 'error');
          break;
        }
      }
    }
    listFiles(files);
  });

  $('forget-folder').addEventListener('click', () => {
    folder = null;
    listFiles(shownFiles);
  });

  $('dry-run').addEventListener('change', () => listFiles(shownFiles));

  $('download-all').addEventListener('click', () => {
    const link = downloadLink(zipName, zipOf(shownFiles));
    document.body.append(link);
    link.click();
    link.remove();
  });

  // A zip archive of the files, stored as they are (no compression).
  function zipOf(files) {
    const encoder = new TextEncoder();
    const now = new Date();
    const time = (now.getHours() << 11) | (now.getMinutes() << 5) | (now.getSeconds() >> 1);
    const date = ((now.getFullYear() - 1980) << 9) | ((now.getMonth() + 1) << 5) | now.getDate();
    const parts = [];
    const central = [];
    let offset = 0;
    for (const file of files) {
      const name = encoder.encode(file.name);
      const crc = crc32(file.bytes);
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true);
      local.setUint16(4, 10, true);
      local.setUint16(10, time, true);
      local.setUint16(12, date, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, file.bytes.length, true);
      local.setUint32(22, file.bytes.length, true);
      local.setUint16(26, name.length, true);
      parts.push(local, name, file.bytes);
      const entry = new DataView(new ArrayBuffer(46));
      entry.setUint32(0, 0x02014b50, true);
      entry.setUint16(4, 20, true);
      entry.setUint16(6, 10, true);
      entry.setUint16(12, time, true);
      entry.setUint16(14, date, true);
      entry.setUint32(16, crc, true);
      entry.setUint32(20, file.bytes.length, true);
      entry.setUint32(24, file.bytes.length, true);
      entry.setUint16(28, name.length, true);
      entry.setUint32(42, offset, true);
      central.push(entry, name);
      offset += 30 + name.length + file.bytes.length;
    }
    const centralSize = central.reduce((sum, part) => sum + part.byteLength, 0);
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    return new Blob([...parts, ...central, end]);
  }

  let crcTable = null;
  function crc32(bytes) {
    if (crcTable === null) {
      crcTable = new Uint32Array(256);
      for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k)
          c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
      }
    }
    let crc = 0xffffffff;
    for (const byte of bytes)
      crc = crcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  // --- The inputs in the address ----------------------------------------------

  // "#project=<name>&xtal=...&if=...": the project by its short name, each field
  // by its name; every field text as it stands, up to the fields' limit.
  function addressOf() {
    const params = new URLSearchParams();
    const project = projects[select.selectedIndex];
    if (project)
      params.set('project', project.name);
    for (const name of fieldNames)
      params.set(name, fieldByName(name).value);
    return `#${params.toString()}`;
  }

  // The address holds the inputs while they make a link of reasonable length;
  // longer ones (a browser takes long to take such an address) leave it bare.
  function updateAddress() {
    if (core === null)
      return;
    const hash = addressOf();
    const wanted = hash.length <= kMaxAddress ? hash : '';
    if (location.hash !== wanted)
      history.replaceState(null, '', wanted === '' ? location.href.split('#')[0] : wanted);
  }

  let addressTimer = 0;
  form.addEventListener('input', () => {
    clearTimeout(addressTimer);
    addressTimer = setTimeout(updateAddress, 300);
  });

  // The inputs of the address, or why there are none to take.
  function readAddress(hash) {
    const text = hash.startsWith('#') ? hash.slice(1) : hash;
    const params = new URLSearchParams(text);
    const known = new Set(['project', ...fieldNames]);
    const seen = new Set();
    const values = {};
    for (const [key, value] of params) {
      if (!known.has(key))
        return { problem: `it names “${key.slice(0, 40)}”, which is no input of this page` };
      if (seen.has(key))
        return { problem: `it names “${key}” twice` };
      seen.add(key);
      if (value.length > kMaxFieldLength)
        return { problem: `its “${key}” is longer than ${kMaxFieldLength} characters` };
      values[key] = value;
    }
    if (seen.size === 0)
      return { problem: 'it holds no inputs' };
    let project = select.selectedIndex;
    if ('project' in values) {
      project = projects.findIndex((row) => row.name === values.project);
      if (project < 0)
        return { problem: `it names the project “${values.project.slice(0, 40)}”, which this page does not know` };
    }
    return { project, values };
  }

  // Fills the form from the address: a project and the fields it names; the
  // fields it leaves out take their initial texts, the predivider the project's.
  function fillFromAddress() {
    if (location.hash === '' || location.hash === '#')
      return;
    let reading;
    try {
      reading = readAddress(location.hash);
    } catch (error) {
      reading = { problem: 'it cannot be read' };
    }
    if (reading.problem) {
      notice(`The inputs in this page's address were not taken: ${reading.problem}. The fields were left as they were.`);
      return;
    }
    notice('');
    select.selectedIndex = reading.project;
    for (const input of inputs)
      input.value = input.defaultValue;
    fieldByName('predivider').value = core.predividerText(reading.project);
    for (const [name, value] of Object.entries(reading.values))
      if (name !== 'project')
        fieldByName(name).value = value;
  }

  window.addEventListener('hashchange', fillFromAddress);

  $('copy-link').addEventListener('click', async () => {
    updateAddress();
    if (addressOf().length > kMaxAddress) {
      notice(`These inputs are too long for a link (more than ${kMaxAddress.toLocaleString()} characters); the page's address holds none of them.`);
      return;
    }
    const copied = await copyText(location.href);
    notice(copied ? 'The link to these inputs was copied.' : `The link to these inputs: ${location.href}`);
  });

  async function copyText(text) {
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch (error) {
      const area = document.createElement('textarea');
      area.value = text;
      document.body.append(area);
      area.select();
      const done = document.execCommand('copy');
      area.remove();
      return done;
    }
  }

  // --- The crystal table --------------------------------------------------------

  const table = {
    worker: null,
    run: 0,
    started: 0,
    rows: 0,
    passes: [],
    crystals: [],
    numbers: null,
    errors: [],
    done: 0,
    from: 0,
    to: 0,
  };
  const kSlots = 9; // per pass: present, found, target, T1, T2, T3, T4, Z, error index

  let workerUrl = null;
  function startWorker() {
    if (workerUrl === null) {
      const source = `${$('kelvara-core').textContent}\n${$('kelvara-worker').textContent}`;
      workerUrl = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    }
    return new Worker(workerUrl);
  }

  function stopTable() {
    if (table.worker) {
      table.worker.terminate();
      table.worker = null;
    }
    $('table-stop').hidden = true;
    $('table-start').disabled = core === null;
  }

  $('table-stop').addEventListener('click', () => {
    stopTable();
    $('table-status').textContent = `Stopped after ${table.done.toLocaleString()} of ${table.rows.toLocaleString()} crystals.`;
    finishTable(false);
  });

  $('table-start').addEventListener('click', async () => {
    stopTable();
    const input = pressInput();
    input.from = $('table-from').valueAsNumber;
    input.to = $('table-to').valueAsNumber;
    input.step = $('table-step').valueAsNumber;
    const run = ++table.run;
    table.started = performance.now();
    Object.assign(table, { rows: 0, passes: [], crystals: [], numbers: null, errors: [], done: 0,
      from: input.from, to: input.to });
    $('table-progress').hidden = false;
    $('table-progress').value = 0;
    $('table-stop').hidden = false;
    $('table-status').textContent = 'Computing…';
    $('table-text').hidden = true;
    $('table-actions').hidden = true;
    try {
      table.worker = startWorker();
    } catch (error) {
      table.worker = null;
    }
    if (table.worker) {
      table.worker.onmessage = (event) => {
        if (run === table.run)
          takeTablePart(event.data);
      };
      table.worker.onerror = (event) => {
        event.preventDefault();
        if (run === table.run)
          tableInPage(input, run);
      };
      table.worker.postMessage({ wasm: wasmBytes(), input, chunk: kChunkRows });
    } else {
      tableInPage(input, run);
    }
  });

  // Where no worker can start, the page computes the table itself, a part at a
  // time, so that it keeps answering.
  async function tableInPage(input, run) {
    stopTable();
    $('table-stop').hidden = false;
    let first = 0;
    for (;;) {
      const part = core.tableChunk({ ...input, first, count: kChunkRows });
      if (run !== table.run)
        return;
      takeTablePart(part.count === undefined ? { kind: 'refused', part } : { kind: 'rows', part });
      if (part.count === undefined)
        return;
      first += part.count;
      if (first >= part.rows) {
        takeTablePart({ kind: 'done' });
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  }

  async function takeTablePart(message) {
    if (message.kind === 'refused') {
      stopTable();
      $('table-progress').hidden = true;
      const part = message.part;
      if (part.problem !== undefined) {
        $('table-status').textContent = `The range cannot be used: ${part.problem}.`;
        return;
      }
      $('table-status').textContent = 'The fields refuse the table.';
      await showBox(part.error !== undefined ? part.error : part.refusal, part.error !== undefined ? 'error' : 'information');
      return;
    }
    if (message.kind === 'rows') {
      const part = message.part;
      if (table.numbers === null) {
        table.rows = part.rows;
        table.passes = part.passes;
        table.numbers = new Float64Array(part.rows * 2 * kSlots);
      }
      for (let i = 0; i < part.count; ++i) {
        for (let p = 0; p < 2; ++p) {
          const at = (i * 2 + p) * kSlots;
          if (part.numbers[at + 8] >= 0)
            part.numbers[at + 8] += table.errors.length;
        }
      }
      table.numbers.set(part.numbers, part.first * 2 * kSlots);
      table.crystals.push(...part.crystals);
      table.errors.push(...part.errors);
      const drawn = table.done;
      table.done = part.first + part.count;
      $('table-progress').value = table.done / table.rows;
      $('table-status').textContent = `Computing… ${table.done.toLocaleString()} of ${table.rows.toLocaleString()} crystals`;
      if (drawn === 0)
        drawPlot();
      else
        drawRows(drawn, table.done);
      return;
    }
    if (message.kind === 'done') {
      timings.table = performance.now() - table.started;
      stopTable();
      finishTable(true);
    }
  }

  function passAt(row, p) {
    const at = (row * 2 + p) * kSlots;
    const n = table.numbers;
    if (n[at] !== 1)
      return null;
    return {
      name: table.passes[p],
      found: n[at + 1] === 1,
      target: n[at + 2],
      constants: [n[at + 3], n[at + 4], n[at + 5], n[at + 6], n[at + 7]],
      error: n[at + 8] >= 0 ? table.errors[n[at + 8]] : null,
    };
  }

  function constantsText(pass) {
    const [t1, t2, t3, t4, z] = pass.constants;
    return pass.name === 'lcd' ? `T1=${t1} T2=${t2} T3=${t3} T4=${t4} Z=${z}` : `T1=${t1} T2=${t2} T3=${t3} Z=${z}`;
  }

  function finishTable(complete) {
    $('table-progress').hidden = true;
    const lines = ['Xtal [MHz]\tPass\tTarget\tT1\tT2\tT3\tT4\tZ'];
    let solved = 0;
    for (let row = 0; row < table.done; ++row) {
      let all = true;
      for (let p = 0; p < 2; ++p) {
        const pass = passAt(row, p);
        if (pass === null)
          continue;
        if (pass.error !== null) {
          lines.push(`${table.crystals[row]}\t${pass.name}\t\t${pass.error}`);
          all = false;
        } else if (!pass.found) {
          lines.push(`${table.crystals[row]}\t${pass.name}\t${pass.target}\tno solution`);
          all = false;
        } else {
          const [t1, t2, t3, t4, z] = pass.constants;
          lines.push(`${table.crystals[row]}\t${pass.name}\t${pass.target}\t${t1}\t${t2}\t${t3}\t${pass.name === 'lcd' ? t4 : ''}\t${z}`);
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
      const seconds = (timings.table / 1000).toFixed(2);
      $('table-status').textContent =
        `${table.rows.toLocaleString()} crystals, ${solved.toLocaleString()} with constants for every pass (${seconds} s).`;
    }
  }

  $('table-copy').addEventListener('click', async () => {
    const copied = await copyText($('table-text').value);
    $('table-status').textContent = copied ? 'The table was copied.' : 'The table could not be copied; select it and copy it.';
  });

  // --- The plot ---------------------------------------------------------------

  const plot = $('plot');
  const margin = { left: 40, right: 10, top: 10, bottom: 36 };

  function plotColours() {
    const style = getComputedStyle(document.documentElement);
    const colour = (name) => style.getPropertyValue(name).trim();
    return { first: colour('--first'), second: colour('--second'), none: colour('--none'),
      error: colour('--error'), grid: colour('--grid'), text: colour('--muted') };
  }

  // The plot's frame and scales for the current size and colours.
  function plotFrame() {
    const ratio = window.devicePixelRatio || 1;
    const width = plot.clientWidth;
    const height = plot.clientHeight;
    const innerW = width - margin.left - margin.right;
    const innerH = height - margin.top - margin.bottom - 12; // 12: the strip of crystals without constants
    const span = Math.max(table.to - table.from, 1e-9);
    return {
      ratio, width, height, innerW, innerH, span,
      colours: plotColours(),
      strip: margin.top + innerH + 4,
      x: (mhz) => margin.left + ((mhz - table.from) / span) * innerW,
      y: (t1) => margin.top + innerH - (t1 / 255) * innerH,
    };
  }

  // Draws the axes on an empty plot, then the rows computed so far.
  function drawPlot() {
    $('plot-box').hidden = false;
    const frame = plotFrame();
    plot.width = Math.round(frame.width * frame.ratio);
    plot.height = Math.round(frame.height * frame.ratio);
    const g = plot.getContext('2d');
    g.setTransform(frame.ratio, 0, 0, frame.ratio, 0, 0);
    g.clearRect(0, 0, frame.width, frame.height);
    const { colours, innerW, innerH, span, x, y, height } = frame;

    g.font = '11px "Liberation Sans", Arial, sans-serif';
    g.fillStyle = colours.text;
    g.strokeStyle = colours.grid;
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
    if (table.numbers === null)
      return;
    const frame = plotFrame();
    const g = plot.getContext('2d');
    g.setTransform(frame.ratio, 0, 0, frame.ratio, 0, 0);
    const { colours, strip, x, y } = frame;
    const colourOf = [colours.first, colours.second];
    for (let row = first; row < end; ++row) {
      const px = x(table.from + ((table.to - table.from) * row) / Math.max(table.rows - 1, 1));
      for (let p = 0; p < 2; ++p) {
        const pass = passAt(row, p);
        if (pass === null)
          continue;
        if (pass.error !== null) {
          g.fillStyle = colours.error;
          g.fillRect(px - 0.5, strip + p * 4, 1.5, 4);
        } else if (!pass.found) {
          g.fillStyle = colours.none;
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
    if (table.numbers === null || table.done === 0)
      return -1;
    const box = plot.getBoundingClientRect();
    const innerW = plot.clientWidth - margin.left - margin.right;
    const fraction = (clientX - box.left - plot.clientLeft - margin.left) / innerW;
    if (fraction < -0.02 || fraction > 1.02)
      return -1;
    const row = Math.round(fraction * (table.rows - 1));
    return Math.min(Math.max(row, 0), table.done - 1);
  }

  function showTip(clientX, clientY) {
    const tip = $('plot-tip');
    const row = rowAtX(clientX);
    if (row < 0) {
      tip.hidden = true;
      return;
    }
    const lines = [`${table.crystals[row]} MHz`];
    for (let p = 0; p < 2; ++p) {
      const pass = passAt(row, p);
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
  window.addEventListener('resize', () => {
    if (!$('plot-box').hidden)
      drawPlot();
  });
  window.matchMedia('(prefers-color-scheme: dark)').addEventListener('change', () => {
    if (!$('plot-box').hidden)
      drawPlot();
  });

  // --- Start ------------------------------------------------------------------

  // The core's WebAssembly, from the page itself.
  function wasmBytes() {
    const text = atob($('kelvara-wasm').textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i)
      bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  for (const input of [...inputs, ...results])
    input.maxLength = kMaxFieldLength;

  describeSaving();

  createKelvaraCore({ wasmBinary: wasmBytes() }).then((module) => {
    core = module;
    projects = core.projects();
    fieldNames = core.fieldNames();
    for (const project of projects) {
      const option = document.createElement('option');
      // Runs of blanks in the item texts stay as they are.
      option.textContent = project.item.replace(/ /g, '\u00a0');
      select.append(option);
    }
    select.selectedIndex = 0;
    fillFromAddress();
    calculate.disabled = false;
    $('table-start').disabled = false;
    timings.ready = performance.now();
    document.documentElement.dataset.ready = 'true';
  }, (error) => {
    notice(`This browser cannot run Kelvara: ${error}`);
  });
})();
