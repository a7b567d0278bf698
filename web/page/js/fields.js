// The form's fields: the project list and the seven inputs (the list's items,
// and the inputs' names, captions and initial texts, written into the page from
// the core's tables when the page is built) and the five results (outputs: the core
// writes them, screen readers announce them); the texts a press or a table
// takes from them; pastes cut to what a field keeps; Enter in an input
// presses Calculate.
const Fields = (() => {
  const kMaxFieldLength = 32767; // as the window's fields

  const form = $('Panel1');
  const select = $('cmbSelect');
  const inputs = [...form.querySelectorAll('.grid input')];
  const results = [...form.querySelectorAll('output[data-result]')];

  let predividerInput = null; // the input a project's choice sets

  function byName(name) {
    return inputs.find((input) => input.dataset.field === name);
  }

  function predivider() {
    return predividerInput;
  }

  function setResult(name, text) {
    form.querySelector(`output[data-result="${name}"]`).value = text;
  }

  // {project, separator, fields: {name: text}}: what the core's press takes.
  function pressInput() {
    const fields = {};
    for (const input of inputs)
      fields[input.dataset.field] = input.value;
    return { project: select.selectedIndex, separator: Dom.decimalSeparator().codePointAt(0), fields };
  }

  for (const input of inputs)
    input.maxLength = kMaxFieldLength;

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

  // Enter in an input presses Calculate (as a form's default button); the
  // form itself is never sent anywhere.
  form.addEventListener('submit', (event) => event.preventDefault());
  form.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.isComposing || event.altKey || event.ctrlKey || event.metaKey)
      return;
    if (!(event.target instanceof HTMLInputElement) || !inputs.includes(event.target))
      return;
    event.preventDefault();
    $('btnCalculate').click();
  });

  // The input that choosing a project sets, by the core's table of the input
  // fields. The project list's items and the inputs' names, captions and
  // initial texts are in the page as it was built (from the core's tables), so
  // that the form shows them before the core is ready; the list is chosen
  // from once the core can set the input.
  function start(table) {
    predividerInput = $(table.find((facts) => facts.predivider).edit);
    select.disabled = false;
  }

  return { kMaxFieldLength, form, select, inputs, results, byName, predivider, setResult, pressInput, start };
})();
