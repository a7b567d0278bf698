// The message boxes: one modal dialog with the window's text, closed by OK,
// Enter or Esc; the error box shows its stop sign.
const Dialogs = (() => {
  // Shows one message box and resolves when it is closed.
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

  return { showBox };
})();
