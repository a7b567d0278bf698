// A press of Calculate: the field texts go to the core, and the page shows
// what the press did, in its order (result fields, include files, message
// boxes, then the error box of an error that ended it).
const Press = (() => {
  let core = null;
  let projects = [];
  let pressing = false;

  async function press() {
    // A press that comes while one is shown is dropped, as in the window.
    if (pressing || core === null)
      return;
    pressing = true;
    document.documentElement.classList.add('busy');
    try {
      // The result fields are cleared first, as the window clears them, and
      // the wait cursor shows before the core runs.
      for (const output of Fields.results)
        output.value = '';
      await Dom.nextFrame();
      Explain.clear();
      const input = Fields.pressInput();
      const started = performance.now();
      const report = JSON.parse(core.press(input));
      Dom.timings.press = performance.now() - started;
      Address.update();
      await show(report, input);
    } finally {
      document.documentElement.classList.remove('busy');
      pressing = false;
    }
  }

  // The result fields' constants of a pass: T4 only where the pass has one
  // (an LED pass leaves it as the press cleared it).
  function showConstants(constants) {
    for (const [field, value] of Object.entries(constants))
      Fields.setResult(field, String(value));
  }

  // Each file as it was written whole (saved to the folder then, when one is
  // picked), each message box where the press showed it: the press's steps
  // in their order. A press that an error ended saves no file: its files go
  // again with the error, as in a folder, which keeps the set it held.
  async function show(report, input) {
    const files = [];
    const project = projects[input.project];
    Files.begin(project ? project.name : 'kelvara');
    for (const step of report.steps) {
      if ('constants' in step) {
        showConstants(report.passes[step.constants].constants);
      } else if ('file' in step) {
        if (report.error !== null)
          continue;
        const file = report.files[step.file];
        const event = { name: file.name, bytes: Uint8Array.from(file.bytes, (c) => c.charCodeAt(0)) };
        files.push(event);
        const problem = await Files.save(event);
        Files.list(files);
        if (problem) {
          await Dialogs.showBox(problem, 'error');
          return;
        }
      } else {
        Files.list(files);
        await Dialogs.showBox(report.messages[step.message], 'information');
      }
    }
    Files.list(files);
    if (report.error !== null)
      await Dialogs.showBox(report.error.text, 'error');
    Explain.show(report);
  }

  $('btnCalculate').addEventListener('click', press);

  // Choosing a project sets the predivider text, replacing what it held.
  Fields.select.addEventListener('change', () => {
    Fields.predivider().value = core.predividerText(Fields.select.selectedIndex);
    Address.update();
  });

  function start(module, projectList) {
    core = module;
    projects = projectList;
    $('btnCalculate').disabled = false;
  }

  return { start };
})();
