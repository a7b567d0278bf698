// "Compare with files…": the include files a person picks (or drops on the
// page) against a press of the form's inputs in memory, as kelvara-cli --check
// compares a folder's. Nothing is saved or downloaded; each file of the press
// is named same, differs (with its changed lines) or missing, with a verdict
// over all; files picked that the press does not write are not mentioned.
const Compare = (() => {
  let core = null;
  let projects = [];
  let busy = false;

  const result = $('compare-result');

  // {name, bytes} of each file, or {name, problem} when it cannot be read.
  async function readFiles(files) {
    const read = [];
    for (const file of files) {
      try {
        read.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
      } catch (error) {
        read.push({ name: file.name, problem: `it cannot be read (${error.message || error})` });
      }
    }
    return read;
  }

  // The files of a drop: the files dropped, and the files at the top of each
  // folder dropped (a firmware folder, say).
  async function droppedFiles(transfer) {
    const entries = [...transfer.items].map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
    if (!entries.some((entry) => entry && entry.isDirectory))
      return [...transfer.files];
    const files = [];
    const fileOf = (entry) => new Promise((resolve) => entry.file(resolve, () => resolve(null)));
    for (const [index, entry] of entries.entries()) {
      if (entry && entry.isDirectory) {
        const reader = entry.createReader();
        for (;;) {
          const batch = await new Promise((resolve) => reader.readEntries(resolve, () => resolve([])));
          if (batch.length === 0)
            break;
          for (const inner of batch)
            if (inner.isFile)
              files.push(await fileOf(inner));
        }
      } else if (entry && entry.isFile) {
        files.push(await fileOf(entry));
      } else if (transfer.files[index]) {
        files.push(transfer.files[index]);
      }
    }
    return files.filter((file) => file !== null);
  }

  function plural(count, one, many) {
    return count === 1 ? `1 ${one}` : `${count} ${many}`;
  }

  function verdictOf(report) {
    if (report.exit_status === 2) {
      if (report.failure)
        return `The check failed: ${report.failure}.`;
      const unreadable = report.files.find((file) => file.state === 'unreadable');
      return `The check failed: “${unreadable.name}” cannot be compared: ${unreadable.problem}.`;
    }
    const files = plural(report.files.length, 'include file', 'include files');
    if (report.exit_status === 0)
      return `Same: each of the press's ${files} is the same as yours.`;
    const off = report.files.filter((file) => file.state !== 'same').length;
    return `Not the same: ${off} of the press's ${files} ${off === 1 ? 'differs from yours or is' : 'differ from yours or are'} missing.`;
  }

  const kStateTexts = { same: 'same', differs: 'differs', missing: 'missing', unreadable: 'cannot be read' };

  function show(report, projectName) {
    $('compare-head').textContent = `Comparison with your files (${projectName})`;
    const verdict = $('compare-verdict');
    verdict.textContent = verdictOf(report);
    result.dataset.status = String(report.exit_status);
    result.dataset.shown = String(Number(result.dataset.shown || 0) + 1); // comparisons shown so far
    result.classList.toggle('compare-good', report.exit_status === 0);
    result.classList.toggle('compare-bad', report.exit_status !== 0);

    // A press that made no files: its own messages, as its boxes show them.
    const messages = $('compare-messages');
    const said = report.exit_status === 2 && report.failure ? [...report.messages] : [];
    if (report.exit_status === 2 && report.failure && report.error !== null)
      said.push(report.error.text);
    messages.replaceChildren(...said.map((text) => {
      const line = document.createElement('p');
      line.className = 'compare-message';
      line.textContent = text;
      return line;
    }));
    messages.hidden = said.length === 0;

    const list = $('compare-list');
    list.replaceChildren();
    for (const file of report.files) {
      const { item, head } = Dom.fileEntry(file.name);
      item.dataset.state = file.state;
      const state = document.createElement('span');
      state.className = `compare-state state-${file.state}`;
      state.textContent = kStateTexts[file.state] || file.state;
      head.append(state);
      if (file.note !== null) {
        const note = document.createElement('p');
        note.className = 'compare-note';
        note.textContent = file.note;
        item.append(note);
      }
      if (file.diff.length > 0) {
        const diff = document.createElement('pre');
        diff.className = 'compare-diff';
        diff.setAttribute('aria-label', `Changed lines of ${file.name}: yours marked -, the press's marked +`);
        for (const text of file.diff) {
          const line = document.createElement('span');
          line.className = text.startsWith('@@') ? 'diff-head' : text.startsWith('-') ? 'diff-old' : 'diff-new';
          line.textContent = `${text}\n`;
          diff.append(line);
        }
        item.append(diff);
      }
      list.append(item);
    }
    list.hidden = report.files.length === 0;
    result.hidden = false;
  }

  async function compare(files) {
    if (busy || core === null || files.length === 0)
      return;
    busy = true;
    document.documentElement.classList.add('busy');
    try {
      const given = await readFiles(files);
      await Dom.nextFrame();
      const input = Fields.pressInput();
      input.files = given;
      const report = JSON.parse(core.checkFiles(input));
      const project = projects[input.project];
      show(report, project ? project.name : 'no project');
    } finally {
      document.documentElement.classList.remove('busy');
      busy = false;
    }
  }

  const picker = $('compare-input');
  $('compare-files').addEventListener('click', () => picker.click());
  picker.addEventListener('change', async () => {
    const files = [...picker.files];
    await compare(files);
    picker.value = ''; // picking the same files again compares again
  });

  // Files dropped anywhere on the page are compared; the browser would else
  // open them in place of the page.
  const area = $('files');
  let depth = 0;
  const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
  document.addEventListener('dragenter', (event) => {
    if (!carriesFiles(event))
      return;
    depth += 1;
    area.classList.add('drop-target');
  });
  document.addEventListener('dragleave', () => {
    depth = Math.max(depth - 1, 0);
    if (depth === 0)
      area.classList.remove('drop-target');
  });
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event))
      return;
    event.preventDefault();
    event.dataTransfer.dropEffect = core === null ? 'none' : 'copy';
  });
  document.addEventListener('drop', async (event) => {
    if (!carriesFiles(event))
      return;
    event.preventDefault();
    depth = 0;
    area.classList.remove('drop-target');
    await compare(await droppedFiles(event.dataTransfer));
  });

  function start(module, projectList) {
    core = module;
    projects = projectList;
    $('compare-files').disabled = false;
  }

  return { start, compare };
})();
