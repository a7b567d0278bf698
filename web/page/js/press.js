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
      await Dom.nextFrame(); // the wait cursor shows before the core runs
      Explain.clear();
      const input = Fields.pressInput();
      const started = performance.now();
      const report = core.press(input);
      Dom.timings.press = performance.now() - started;
      Address.update();
      await show(report, input);
    } finally {
      document.documentElement.classList.remove('busy');
      pressing = false;
    }
  }

  // Each file as it was written whole (saved to the folder then, when one is
  // picked), each message box where the press showed it.
  async function show(report, input) {
    const files = [];
    const project = projects[input.project];
    Files.begin(project ? project.name : 'kelvara');
    for (const event of report.events) {
      if (event.kind === 'result') {
        Fields.setResult(event.field, event.text);
      } else if (event.kind === 'file') {
        files.push(event);
        const problem = await Files.save(event);
        Files.list(files);
        if (problem) {
          await Dialogs.showBox(problem, 'error');
          return;
        }
      } else if (event.kind === 'information') {
        Files.list(files);
        await Dialogs.showBox(event.text, 'information');
      }
    }
    Files.list(files);
    if (report.error !== null)
      await Dialogs.showBox(report.error, 'error');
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
