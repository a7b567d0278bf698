// The page's start: the core's WebAssembly (inside the page) is made ready,
// then each part gets what it needs of it.
createKelvaraCore({ wasmBinary: Dom.wasmBytes() }).then((core) => {
  const projects = core.projects();
  const fields = core.inputFields();
  Fields.start(fields);
  Address.start(core, projects, fields.map((field) => field.name));
  Press.start(core, projects);
  Compare.start(core, projects);
  CrystalTable.start(core);
  Dom.timings.ready = performance.now();
  document.documentElement.dataset.ready = 'true';
}, (error) => {
  Dom.notice(`This browser cannot run Kelvara: ${error}`);
});
