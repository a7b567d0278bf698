// Small helpers of every part of the page: finding elements, the notice line,
// the clipboard, the browser's decimal separator, an include file's list
// item, and the times `make bench` reads.
const Dom = (() => {
  const $ = (id) => document.getElementById(id);

  const timings = { ready: null, press: null, table: null };
  window.kelvaraTimings = timings;

  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

  function notice(text) {
    const box = $('notice');
    box.textContent = text;
    box.hidden = !text;
  }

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

  // The core's WebAssembly, from the page itself.
  function wasmBytes() {
    const text = atob($('kelvara-wasm').textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i)
      bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // A list item of an include file, as the files list and the comparison show
  // one: <li data-file> with its head line, the file's name first.
  function fileEntry(fileName) {
    const item = document.createElement('li');
    item.dataset.file = fileName;
    const head = document.createElement('div');
    head.className = 'file-head';
    const name = document.createElement('span');
    name.className = 'file-name';
    name.textContent = fileName;
    head.append(name);
    item.append(head);
    return { item, head };
  }

  return { $, wasmBytes, timings, nextFrame, notice, copyText, decimalSeparator, fileEntry };
})();

const { $ } = Dom;
