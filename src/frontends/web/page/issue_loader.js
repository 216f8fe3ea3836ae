// Where the page gets an issue's files: from its own folder (the list issue-files.json that
// `quendral-issue web` writes, else the three files by their standard names), from issue.js
// (the same files as base64, for a page opened from disk, where fetch is refused), or from
// files the user chose or dropped (the three files, or a folder holding them).
// Each way gives { files: {name: Uint8Array}, error: message or null }; a ZIP chosen or
// dropped alone gives { archive: File } for archive_loader.js.
'use strict';

var QuendralIssueLoader = (function () {
  // The issue's three file names, written in by the build from the format's one home.
  var StandardNames = JSON.parse('@QUENDRAL_ISSUE_FILE_NAMES_JSON@');
  var MaxIssueBytes = 256 * 1024 * 1024;  // a page holds the whole issue in memory

  function baseName(name) {
    var parts = String(name).split(/[\\/]/);
    return parts[parts.length - 1];
  }

  // The standard names missing from files (case ignored, as the reader finds them).
  function missingNames(files) {
    var have = Object.keys(files).map(function (n) { return n.toUpperCase(); });
    return StandardNames.filter(function (n) { return have.indexOf(n) < 0; });
  }

  function result(files) {
    var missing = missingNames(files);
    if (missing.length > 0) return { files: null, error: 'missing: ' + missing.join(', ') };
    return { files: files, error: null };
  }

  async function fetchBytes(name) {
    var response = await fetch(encodeURIComponent(name), { cache: 'no-cache' });
    if (!response.ok) throw new Error(name + ': ' + response.status);
    return new Uint8Array(await response.arrayBuffer());
  }

  async function fromFolderOfPage() {
    var names = StandardNames;
    try {
      var listing = await fetch('issue-files.json', { cache: 'no-cache' });
      if (listing.ok) {
        var parsed = await listing.json();
        if (Array.isArray(parsed.files)) names = parsed.files.map(String);
      }
    } catch (e) {
      return null;  // no fetch here (a page opened from disk)
    }
    var files = {};
    try {
      for (var i = 0; i < names.length; ++i) files[baseName(names[i])] = await fetchBytes(names[i]);
    } catch (e) {
      return null;
    }
    return result(files);
  }

  function loadScript(src) {
    return new Promise(function (resolve) {
      var script = document.createElement('script');
      script.src = src;
      script.onload = function () { resolve(true); };
      script.onerror = function () { script.remove(); resolve(false); };
      document.head.appendChild(script);
    });
  }

  function decodeBase64(text) {
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  async function fromIssueScript() {
    if (!(await loadScript('issue.js'))) return null;
    var embedded = globalThis.QUENDRAL_ISSUE;
    if (!embedded || typeof embedded.files !== 'object') return null;
    var files = {};
    try {
      Object.keys(embedded.files).forEach(function (name) {
        files[baseName(name)] = decodeBase64(String(embedded.files[name]));
      });
    } catch (e) {
      return { files: null, error: 'issue.js is damaged' };
    }
    return result(files);
  }

  // The issue that came with the page, or null when none did.
  async function fromSite() {
    if (location.protocol !== 'file:') {
      var fetched = await fromFolderOfPage();
      if (fetched !== null && fetched.files !== null) return fetched;
    }
    return fromIssueScript();
  }

  async function fromFileList(fileList) {
    if (fileList.length === 1 && await QuendralArchive.isZip(fileList[0])) {
      return { files: null, error: null, archive: fileList[0] };
    }
    var files = {};
    var total = 0;
    for (var i = 0; i < fileList.length; ++i) {
      var file = fileList[i];
      // Only the folder's own files: a chosen folder's subfolders hold no issue files.
      var path = file.webkitRelativePath || file.name;
      if (path.split('/').length > 2) continue;
      total += file.size;
      if (total > MaxIssueBytes) return { files: null, error: 'the files are too big for a page' };
      files[baseName(file.name)] = new Uint8Array(await file.arrayBuffer());
    }
    return result(files);
  }

  function readEntries(reader) {
    return new Promise(function (resolve, reject) { reader.readEntries(resolve, reject); });
  }

  function entryFile(entry) {
    return new Promise(function (resolve, reject) { entry.file(resolve, reject); });
  }

  // Dropped items: files, or one folder whose own files are the issue's.
  async function fromDrop(dataTransfer) {
    var entries = [];
    var items = dataTransfer.items || [];
    for (var i = 0; i < items.length; ++i) {
      var entry = items[i].webkitGetAsEntry ? items[i].webkitGetAsEntry() : null;
      if (entry) entries.push(entry);
    }
    if (entries.length === 0) return fromFileList(dataTransfer.files || []);
    var fileList = [];
    try {
      for (var e = 0; e < entries.length; ++e) {
        if (entries[e].isFile) {
          fileList.push(await entryFile(entries[e]));
        } else if (entries[e].isDirectory) {
          var reader = entries[e].createReader();
          for (var batch = await readEntries(reader); batch.length > 0;
               batch = await readEntries(reader)) {
            for (var b = 0; b < batch.length; ++b) {
              if (batch[b].isFile) fileList.push(await entryFile(batch[b]));
            }
          }
        }
      }
    } catch (err) {
      return { files: null, error: 'the dropped files cannot be read' };
    }
    return fromFileList(fileList);
  }

  // What the file picker offers: the issue's files by their extensions, and ZIP archives.
  function pickerTypes() {
    return StandardNames.map(function (n) { return n.slice(n.lastIndexOf('.')); })
      .concat(['.zip']).join(',');
  }

  return { fromSite: fromSite, fromFileList: fromFileList, fromDrop: fromDrop,
           decodeBase64: decodeBase64, loadScript: loadScript, pickerTypes: pickerTypes,
           maxIssueBytes: MaxIssueBytes };
})();
