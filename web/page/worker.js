// The crystal table's worker: the core computes the rows of the range a part
// at a time, and each part goes to the page as soon as it is done (a few bytes
// a row: what the plot and the progress need). Between two parts the worker
// answers the page's questions about any rows (their texts for the table on
// screen, or CSV for a copy or a download), which the core computes again.
'use strict';

let core = null;
let input = null;
let computing = 0; // the run being computed, 0: none

// Lets the messages that came in be answered before the next part.
const channel = new MessageChannel();
let resume = null;
channel.port1.onmessage = () => resume();
const pause = () => new Promise((resolve) => {
  resume = resolve;
  channel.port2.postMessage(null);
});

async function compute(run, chunk) {
  let first = 0;
  while (computing === run) {
    const part = core.tableChunk({ ...input, first, count: chunk });
    if (part.count === undefined) {
      postMessage({ kind: 'refused', part });
      return;
    }
    postMessage({ kind: 'rows', part }, [part.t1.buffer, part.status.buffer]);
    first += part.count;
    if (first >= part.rows) {
      postMessage({ kind: 'done' });
      return;
    }
    await pause();
  }
}

// A failure of the worker's own (the core aborting, memory) is the page's to
// handle: it computes the rest itself.
onmessage = (event) => answer(event.data).catch((error) => postMessage({ kind: 'failed', error: String(error) }));

async function answer(message) {
  if (message.op === 'compute') {
    core = core || await createKelvaraCore({ wasmBinary: message.wasm });
    input = message.input;
    computing = message.run;
    await compute(message.run, message.chunk);
  } else if (message.op === 'stop') {
    computing = 0;
  } else if (message.op === 'rows' || message.op === 'csv') {
    const ask = message.op === 'rows' ? core.tableRows : core.tableCsv;
    postMessage({ kind: 'answer', id: message.id, part: ask({ ...input, first: message.first, count: message.count }) });
  }
}
