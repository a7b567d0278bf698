// The crystal table's worker: the core computes the rows of the range a part at
// a time, and each part goes to the page as soon as it is done, so that the
// page shows the progress and never stops answering.
'use strict';

let coreReady = null;

onmessage = async (event) => {
  const { wasm, input, chunk } = event.data;
  if (coreReady === null)
    coreReady = createKelvaraCore({ wasmBinary: wasm });
  const core = await coreReady;
  let first = 0;
  for (;;) {
    const part = core.tableChunk({ ...input, first, count: chunk });
    if (part.count === undefined) {
      postMessage({ kind: 'refused', part });
      return;
    }
    const numbers = ['present', 'found', 'target', 't1', 't2', 't3', 't4', 'z', 'error'];
    postMessage({ kind: 'rows', part }, numbers.map((name) => part[name].buffer));
    first += part.count;
    if (first >= part.rows) {
      postMessage({ kind: 'done' });
      return;
    }
  }
};
