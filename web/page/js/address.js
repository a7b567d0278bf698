// The inputs in the page's address, "#project=<name>&xtal=...&if=...": the
// project by its short name, each field by its name (the companion's names);
// a link opens the page with the same inputs, a bad or foreign address fills
// nothing and says so.
const Address = (() => {
  const kMaxAddress = 8000; // the longest inputs the address holds: a link, not a store

  let core = null;
  let projects = [];
  let fieldNames = [];
  let refusedShown = false; // the notice says the address was not taken

  // Every field text as it stands, up to the fields' limit.
  function addressOf() {
    const params = new URLSearchParams();
    const project = projects[Fields.select.selectedIndex];
    if (project)
      params.set('project', project.name);
    for (const name of fieldNames)
      params.set(name, Fields.byName(name).value);
    return `#${params.toString()}`;
  }

  // The address holds the inputs while they make a link of reasonable length;
  // longer ones (a browser takes long to take such an address) leave it bare.
  function update() {
    if (core === null)
      return;
    const hash = addressOf();
    const wanted = hash.length <= kMaxAddress ? hash : '';
    if (location.hash === wanted)
      return;
    history.replaceState(null, '', wanted === '' ? location.href.split('#')[0] : wanted);
    // The address it spoke of is gone.
    if (refusedShown) {
      refusedShown = false;
      Dom.notice('');
    }
  }

  // The short name of the project at the list's position, as links and file
  // names give it.
  function projectName(position) {
    const project = projects[position];
    return project ? project.name : 'kelvara';
  }

  let timer = 0;
  Fields.form.addEventListener('input', () => {
    clearTimeout(timer);
    timer = setTimeout(update, 300);
  });

  // The inputs of the address, or why there are none to take.
  function read(hash) {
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
      if (value.length > Fields.kMaxFieldLength)
        return { problem: `its “${key}” is longer than ${Fields.kMaxFieldLength} characters` };
      values[key] = value;
    }
    if (seen.size === 0)
      return { problem: 'it holds no inputs' };
    let project = Fields.select.selectedIndex;
    if ('project' in values) {
      project = projects.findIndex((row) => row.name === values.project);
      if (project < 0)
        return { problem: `it names the project “${values.project.slice(0, 40)}”, which this page does not know` };
    }
    return { project, values };
  }

  // Fills the form from the address: a project and the fields it names; the
  // fields it leaves out take their initial texts, the predivider the project's.
  function fill() {
    if (location.hash === '' || location.hash === '#')
      return;
    let reading;
    try {
      reading = read(location.hash);
    } catch (error) {
      reading = { problem: 'it cannot be read' };
    }
    if (reading.problem) {
      Dom.notice(`The inputs in this page's address were not taken: ${reading.problem}. The fields were left as they were.`);
      refusedShown = true;
      return;
    }
    Dom.notice('');
    refusedShown = false;
    Fields.select.selectedIndex = reading.project;
    for (const input of Fields.inputs)
      input.value = input.defaultValue;
    Fields.predivider().value = core.predividerText(reading.project);
    for (const [name, value] of Object.entries(reading.values))
      if (name !== 'project')
        Fields.byName(name).value = value;
  }

  window.addEventListener('hashchange', fill);

  $('copy-link').addEventListener('click', async () => {
    update();
    if (addressOf().length > kMaxAddress) {
      Dom.notice(`These inputs are too long for a link (more than ${kMaxAddress.toLocaleString()} characters); the page's address holds none of them.`);
      return;
    }
    const copied = await Dom.copyText(location.href);
    Dom.notice(copied ? 'The link to these inputs was copied.' : `The link to these inputs: ${location.href}`);
  });

  // With the core: the projects' names, the fields' names, and the inputs of
  // the address the page was opened with.
  function start(module, projectList, names) {
    core = module;
    projects = projectList;
    fieldNames = names;
    fill();
  }

  return { update, projectName, start };
})();
