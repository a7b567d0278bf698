// The include files of a press: listed with their bytes, written into the
// folder picked once (where the browser allows it), offered for download one
// by one or as a zip; a dry run saves nothing.
const Files = (() => {
  const canPickFolder = typeof window.showDirectoryPicker === 'function';
  let folder = null;     // the FileSystemDirectoryHandle picked, if any
  let shownFiles = [];   // the files of the last press
  let zipName = 'kelvara.zip';

  function dryRun() {
    return $('dry-run').checked;
  }

  function describeSaving() {
    let text;
    if (dryRun())
      text = 'Dry run: the files of each press are shown here and saved nowhere.';
    else if (folder)
      text = `Each press writes its files into the folder “${folder.name}”, replacing the ones there.`;
    else if (canPickFolder)
      text = 'The files of each press are offered here for download, or pick a folder to write them into.';
    else
      text = 'The files of each press are offered here for download.';
    $('save-status').textContent = text;
    $('pick-folder').hidden = !canPickFolder;
    $('pick-folder').textContent = folder ? 'Change folder…' : 'Save to folder…';
    $('forget-folder').hidden = !folder;
    $('download-all').hidden = dryRun() || shownFiles.length === 0;
  }

  function begin(projectName) {
    shownFiles = [];
    zipName = `kelvara-${projectName}.zip`;
    list([]);
  }

  function downloadLink(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    return link;
  }

  // Shows the files [{name, bytes}] as those of the last press.
  function list(files) {
    shownFiles = files;
    const items = $('file-list');
    items.replaceChildren();
    const decoder = new TextDecoder('latin1');
    for (const file of files) {
      const { item, head } = Dom.fileEntry(file.name);
      const size = document.createElement('span');
      size.className = 'file-size';
      size.textContent = file.bytes.length === 1 ? '1 byte' : `${file.bytes.length} bytes`;
      head.append(size);
      if (!dryRun()) {
        const link = downloadLink(file.name, file.bytes);
        link.textContent = 'Download';
        link.setAttribute('aria-label', `Download ${file.name}`);
        head.append(link);
      }
      const text = document.createElement('pre');
      text.textContent = file.bytes.length === 0 ? '(empty)' : decoder.decode(file.bytes).replace(/\r\n/g, '\n');
      item.append(text);
      items.append(item);
    }
    let summary = '';
    if (files.length > 0) {
      const count = files.length === 1 ? '1 include file' : `${files.length} include files`;
      if (dryRun())
        summary = `The last press would have written ${count} (dry run, nothing saved):`;
      else if (folder)
        summary = `The last press wrote ${count} into “${folder.name}”:`;
      else
        summary = `The last press made ${count}, to download:`;
    }
    $('files-summary').textContent = summary;
    describeSaving();
  }

  // Writes one file of the press into the picked folder (nothing in a dry run
  // or without a folder); returns what went wrong, or nothing.
  async function save(file) {
    if (!folder || dryRun())
      return null;
    try {
      const handle = await folder.getFileHandle(file.name, { create: true });
      const writable = await handle.createWritable();
      await writable.write(file.bytes);
      await writable.close();
      return null;
    } catch (error) {
      return `The file “${file.name}” could not be saved into the folder “${folder.name}”:\n${error.message}`;
    }
  }

  $('pick-folder').addEventListener('click', async () => {
    let picked;
    try {
      picked = await window.showDirectoryPicker({ id: 'kelvara-include-files', mode: 'readwrite' });
    } catch (error) {
      return; // the user closed the picker
    }
    folder = picked;
    describeSaving();
    // The files of the last press go there at once.
    const files = shownFiles;
    if (!dryRun()) {
      for (const file of files) {
        const problem = await save(file);
        if (problem) {
          await Dialogs.showBox(problem, 'error');
          break;
        }
      }
    }
    list(files);
  });

  $('forget-folder').addEventListener('click', () => {
    folder = null;
    list(shownFiles);
  });

  $('dry-run').addEventListener('change', () => list(shownFiles));

  $('download-all').addEventListener('click', () => {
    const link = downloadLink(zipName, Zip.archive(shownFiles));
    document.body.append(link);
    link.click();
    link.remove();
  });

  describeSaving();

  return { begin, list, save };
})();
