// The web reader's page: compiles the player once, gets the issue (its own folder, issue.js,
// or the user's files or ZIP), and plays it on a fresh player instance each time it starts.
// Keys go to the waiting program one step per keydown; frames go to the canvas. When the program
// ends, the last screen stays and "Start again" plays the issue from its files once more.
//
// URL parameters: mono (a monochrome display), args=WORDS (the program's arguments, split at
// spaces), test (exposes window.quendralTest, for the browser tests). The fragment
// #keys=SCRIPT (a keyboard script, URL-encoded as encodeURIComponent writes it) types
// SCRIPT at the start, as the reader's --keys does; a new fragment plays again with its keys.
// "Link to this screen" gives this page's address with the keys the program has had.
'use strict';

(function () {
  var params = new URLSearchParams(location.search);
  var testing = params.has('test');
  var monochrome = params.has('mono') ? 1 : 0;
  var programArguments = (params.get('args') || '').split(' ').filter(Boolean).join('\n');
  var MaxQueuedSteps = 64;

  var canvas = document.getElementById('screen');
  var stage = document.getElementById('stage');
  var statusLine = document.getElementById('status');
  var breakButton = document.getElementById('break');
  var restartButton = document.getElementById('restart');
  var printerButton = document.getElementById('printer');
  var linkButton = document.getElementById('link');
  var linkBox = document.getElementById('link-box');
  var linkUrl = document.getElementById('link-url');
  var zoomSelect = document.getElementById('zoom');
  var screenText = document.getElementById('screen-text');
  var choiceBar = document.getElementById('choices');
  var blinkBox = document.getElementById('blink');
  var reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
  // The keys a list page takes, as buttons while the program waits at one.
  var listKeys = [['PgUp', 'Page up'], ['PgDn', 'Page down'], ['Esc', 'Back (Esc)'],
                  ['Ctrl-P', 'Print (Ctrl-P)'], ['F1', 'Help (F1)']];
  var shownChoices = '';

  var wasmModule = null;   // compiled once, instantiated per run
  var screen = null;
  var cp437 = null;
  var issueFiles = null;   // {name: bytes}, or a function that hands them to a player instance
  var dropTarget = document.getElementById('drop-target');
  var archiveIssues = document.getElementById('archive-issues');
  var session = null;      // the present run: { module, steps, waiter, ended, printerPath,
                           //                    startKeys, taken }
  var printerCarried = new Uint8Array(0);  // what earlier runs printed
  var hook = null;
  var touch = QuendralTouch.attach({
    canvas: canvas, bar: document.getElementById('key-bar'),
    input: document.getElementById('key-input'), press: pressKey, changed: function () { layout(); }
  });

  function say(text) { statusLine.textContent = text; }

  function compileWasm() {
    if (location.protocol === 'file:') {
      return QuendralIssueLoader.loadScript('quendral-web-wasm.js').then(function (loaded) {
        if (!loaded || typeof globalThis.QUENDRAL_WASM_BASE64 !== 'string') {
          throw new Error('quendral-web-wasm.js is missing next to this page');
        }
        return WebAssembly.compile(QuendralIssueLoader.decodeBase64(globalThis.QUENDRAL_WASM_BASE64));
      });
    }
    var bytes = function () {
      return fetch('quendral-web.wasm').then(function (response) {
        if (!response.ok) throw new Error('quendral-web.wasm: ' + response.status);
        return response.arrayBuffer();
      }).then(function (buffer) { return WebAssembly.compile(buffer); });
    };
    if (!WebAssembly.compileStreaming) return bytes();
    return WebAssembly.compileStreaming(fetch('quendral-web.wasm')).catch(bytes);
  }

  function concat(a, b) {
    var out = new Uint8Array(a.length + b.length);
    out.set(a, 0);
    out.set(b, a.length);
    return out;
  }

  function printedThisRun(s) {
    if (s === null) return new Uint8Array(0);
    try {
      return s.module.FS.readFile(s.printerPath);
    } catch (e) {
      return new Uint8Array(0);  // nothing printed yet
    }
  }

  function printerBytes() { return concat(printerCarried, printedThisRun(session)); }

  // The printed bytes as text: line ends, tabs and form feeds kept, every other byte its glyph.
  function printerText(bytes) {
    var out = '';
    for (var i = 0; i < bytes.length; ++i) {
      var b = bytes[i];
      out += (b === 9 || b === 10 || b === 12 || b === 13) ? String.fromCharCode(b)
                                                              : String.fromCodePoint(cp437[b]);
    }
    return out;
  }

  function hex(bytes) {
    var digits = '0123456789abcdef';
    var out = '';
    for (var i = 0; i < bytes.length; ++i) out += digits[bytes[i] >> 4] + digits[bytes[i] & 15];
    return out;
  }

  // The step that types a menu's key character: the character itself, by name where the
  // script names it.
  function stepForMenuKey(code) {
    if (code === 32) return 'Space';
    if (code === 44) return 'Comma';
    if (code > 32 && code < 127) return String.fromCharCode(code);
    return 'Code:' + code;
  }

  // A menu's choices as the reader tells them: one per line, the key's code, the label and
  // the title of the record the choice leads to ('' when none), between tabs.
  function menuChoices(told) {
    if (told === '') return [];
    return told.split('\n').map(function (line) {
      var fields = line.split('\t');
      return { key: Number(fields[0]), label: fields[1] || '', title: fields[2] || '' };
    });
  }

  // What a choice button says: the label, and the target's title where it tells more
  // ("FORMAT: WHAT AN ISSUE HOLDS"; "READING THIS MAGAZINE" for the label READING).
  function choiceName(choice) {
    var label = choice.label.trim();
    var title = choice.title;
    if (title === '' || title.toUpperCase() === label.toUpperCase()) return label;
    if (title.toUpperCase().indexOf(label.toUpperCase()) >= 0) return title;
    return label + ': ' + title;
  }

  function showChoices(frame) {
    var buttons = [];
    if (frame.reason === 'wait' && frame.place === 'menu') {
      buttons = menuChoices(frame.choices).map(function (choice) {
        var key = cp437 !== null && choice.key < 256 ? String.fromCodePoint(cp437[choice.key]) : '';
        return [stepForMenuKey(choice.key), key + '  ' + choiceName(choice)];
      });
    } else if (frame.reason === 'wait' && frame.place === 'list') {
      buttons = listKeys;
    }
    var told = JSON.stringify(buttons);
    if (told === shownChoices) return;
    shownChoices = told;
    choiceBar.textContent = '';
    buttons.forEach(function (entry) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = entry[1];
      button.dataset.step = entry[0];
      button.addEventListener('click', function () { pressKey(entry[0]); });
      choiceBar.appendChild(button);
    });
    choiceBar.hidden = buttons.length === 0;
  }

  function onFrame(s, frame) {
    screen.show(frame);
    // A new screen is spoken once; a wait on the same text (a cursor move) is not.
    var text = frame.text || ' ';
    if (screenText.textContent !== text) screenText.textContent = text;
    showChoices(frame);
    touch.frameShown(frame);
    printerButton.disabled = printerCarried.length === 0 && printedThisRun(s).length === 0;
    if (hook !== null) {
      hook.frames.push({ video: hex(frame.video), cursor: frame.cursor, cursorShape: frame.cursorShape,
                         mode: frame.mode, modeControl: frame.modeControl, reason: frame.reason,
                         exitCode: frame.exitCode, text: frame.text, place: frame.place,
                         choices: frame.choices });
    }
  }

  function typeStep(step) {
    var s = session;
    if (s === null || s.ended) return;
    if (s.waiter !== null) {
      var resolve = s.waiter;
      s.waiter = null;
      resolve(step);
    } else if (s.steps.length < MaxQueuedSteps) {
      s.steps.push(step);
    }
  }

  // The one way the page's controls and keys press a key: a keyboard script step.
  function pressKey(step) {
    if (hook !== null) hook.steps.push(step);
    typeStep(step);
  }

  // Deep links. The fragment's script is read by the reader's own key script parser, on the
  // wasm side; the steps the program takes are told back by it as script text, so a link
  // holds exactly what the program got, from the keyboard, a button or a tap.
  var MaxLinkKeyBytes = 1 << 20;

  // The keys of the fragment: { script, problem }.
  function keysOfFragment() {
    var fragment = location.hash;
    if (fragment.indexOf('#keys=') !== 0) return { script: '', problem: null };
    try {
      return { script: decodeURIComponent(fragment.slice('#keys='.length)), problem: null };
    } catch (e) {
      return { script: '', problem: 'its keys are not URL-encoded' };
    }
  }

  // Hands the fragment's keys to a fresh player instance; returns the keys as script text.
  function setStartKeys(module) {
    var wanted = keysOfFragment();
    var bytes = new TextEncoder().encode(wanted.script);
    var problem = wanted.problem;
    if (bytes.length > MaxLinkKeyBytes) problem = 'its keys are longer than 1 MiB';
    if (problem !== null) bytes = new Uint8Array(0);
    var at = module._malloc(Math.max(1, bytes.length));
    module.HEAPU8.set(bytes, at);
    var good = module._quendral_web_set_start_keys(at, bytes.length) === 1;
    module._free(at);
    var text = module.UTF8ToString(module._quendral_web_start_keys_text());
    if (!good) problem = 'its keys are not a keyboard script: ' + text;
    if (problem !== null) {
      say('The link cannot be played to its screen (' + problem + '); the magazine plays from the start.');
      return '';
    }
    return text;
  }

  function screenLink() {
    var s = session;
    var keys = s === null ? [] : [s.startKeys].concat(s.taken).filter(Boolean);
    var page = location.href.split('#')[0];
    return keys.length === 0 ? page : page + '#keys=' + encodeURIComponent(keys.join(' '));
  }

  function showLink() {
    var url = screenLink();
    linkUrl.value = url;
    linkBox.hidden = false;
    linkUrl.focus();
    linkUrl.select();
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(url).then(function () {
        say('The link to this screen is copied.');
      }, function () {
        say('Copy the link to this screen from its field.');
      });
    } else {
      say('Copy the link to this screen from its field.');
    }
  }

  function retire(s) {
    printerCarried = concat(printerCarried, printedThisRun(s));
    s.ended = true;
    s.waiter = null;  // a run still waiting never resumes; the instance is dropped
  }

  async function startReader(files) {
    if (session !== null) retire(session);
    var s = { module: null, steps: [], waiter: null, ended: false, printerPath: '',
              startKeys: '', taken: [] };
    session = s;
    restartButton.hidden = true;
    say('');
    var module = await createQuendralReader({
      instantiateWasm: function (imports, receive) {
        WebAssembly.instantiate(wasmModule, imports).then(function (instance) {
          receive(instance, wasmModule);
        });
        return {};
      },
      quendralShowFrame: function (frame) { if (session === s) onFrame(s, frame); },
      quendralStepTaken: function (step) { if (session === s) s.taken.push(step); },
      quendralNextStep: function () {
        return new Promise(function (resolve) {
          if (s.steps.length > 0) resolve(s.steps.shift());
          else s.waiter = resolve;
        });
      },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); }
    });
    if (session !== s) return;
    s.module = module;
    s.printerPath = module.UTF8ToString(module._quendral_web_printer_path());
    if (screen === null) {
      var glyphs = module.HEAPU8.slice(module._quendral_web_glyph_rows(),
                                       module._quendral_web_glyph_rows() + 4096);
      var palette = new Uint32Array(module.HEAPU8.buffer, module._quendral_web_palette(), 16).slice();
      cp437 = new Uint32Array(module.HEAPU8.buffer, module._quendral_web_cp437(), 256).slice();
      screen = new QuendralScreen.Screen(canvas, glyphs, palette);
      screen.setBlinking(blinkWanted());
      if (hook !== null) { hook.glyphRows = Array.from(glyphs); hook.palette = Array.from(palette); }
      layout();
    }
    module._quendral_web_clear_issue();
    if (typeof files === 'function') {
      files(module);
    } else {
      Object.keys(files).forEach(function (name) {
        var bytes = files[name];
        var at = module._malloc(Math.max(1, bytes.length));
        module.HEAPU8.set(bytes, at);
        module.ccall('quendral_web_add_issue_file', null, ['string', 'number', 'number'],
                     [name, at, bytes.length]);
        module._free(at);
      });
    }
    s.startKeys = setStartKeys(module);
    canvas.focus();
    var exitCode = await module.ccall('quendral_web_play', 'number', ['number', 'string'],
                                      [monochrome, programArguments], { async: true });
    if (session !== s) return;
    s.ended = true;
    restartButton.hidden = false;
    say('The magazine has ended (exit code ' + exitCode + ').');
    if (screen !== null) screen.scheduleBlink();
    if (hook !== null) hook.exitCode = exitCode;
  }

  function play(loaded) {
    archiveIssues.hidden = true;
    if (loaded.archive) {
      openArchive(loaded.archive);
      return;
    }
    if (loaded.files === null) {
      say('That is not an issue (' + loaded.error + '). Choose its three files, its folder or a ZIP.');
      return;
    }
    issueFiles = loaded.files;
    dropTarget.hidden = true;
    startReader(issueFiles).catch(function (e) { say('The reader failed: ' + e.message); });
  }

  // A ZIP: refused with the reader's message, a choice of its issues, or played.
  function openArchive(file) {
    say('Reading ' + file.name + ' ...');
    var failed = function (e) { say('The archive cannot be read: ' + e.message); };
    var offer = function (opened) {
      if (opened.error) {
        say(opened.error);
      } else if (opened.choices) {
        say('The archive holds several issues: choose one.');
        archiveIssues.textContent = '';
        opened.choices.forEach(function (label, place) {
          var button = document.createElement('button');
          button.type = 'button';
          button.textContent = label;
          button.addEventListener('click', function () {
            archiveIssues.hidden = true;
            opened.choose(place).then(offer, failed);
          });
          archiveIssues.appendChild(button);
        });
        archiveIssues.hidden = false;
        archiveIssues.firstChild.focus();
      } else {
        play({ files: opened.fill, error: null });
      }
    };
    QuendralArchive.open(file, QuendralIssueLoader.maxIssueBytes).then(offer, failed);
  }

  function layout() {
    if (screen === null) return;
    if (touch.fillsWidth()) {
      screen.layout(stage.clientWidth, Infinity, true);
      return;
    }
    var reserved = statusLine.offsetHeight + 24;
    screen.layout(stage.clientWidth - 16, stage.clientHeight - reserved);
  }

  function isFormControl(target) {
    return target instanceof HTMLSelectElement || target instanceof HTMLInputElement;
  }

  function blinkWanted() { return blinkBox.checked && !reducedMotion.matches; }

  window.addEventListener('keydown', function (event) {
    if (isFormControl(event.target)) return;
    // Enter and Space on a button press the button (a choice types its own key).
    if (event.target instanceof HTMLButtonElement && (event.key === 'Enter' || event.key === ' ')) {
      return;
    }
    var step = QuendralKeys.stepForEvent(event);
    if (step === null) return;
    event.preventDefault();  // F1, F5, Ctrl-P ... are the magazine's while the page has focus
    pressKey(step);
  });

  linkButton.addEventListener('click', showLink);
  window.addEventListener('hashchange', function () {
    if (issueFiles !== null && wasmModule !== null) play({ files: issueFiles, error: null });
  });
  breakButton.addEventListener('click', function () { typeStep('Break'); canvas.focus(); });
  restartButton.addEventListener('click', function () {
    if (issueFiles !== null) play({ files: issueFiles, error: null });
  });
  printerButton.addEventListener('click', function () {
    var blob = new Blob([printerText(printerBytes())], { type: 'text/plain;charset=utf-8' });
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'QUENDRAL-PRN.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 0);
    canvas.focus();
  });
  document.getElementById('pick-files').accept = QuendralIssueLoader.pickerTypes();
  ['pick-files', 'pick-folder'].forEach(function (id) {
    var input = document.getElementById(id);
    input.addEventListener('change', function () {
      var chosen = Array.from(input.files);  // the list empties when the input is reset
      input.value = '';
      if (wasmModule === null || chosen.length === 0) return;
      QuendralIssueLoader.fromFileList(chosen).then(play);
    });
  });
  blinkBox.addEventListener('change', function () { if (screen) screen.setBlinking(blinkWanted()); });
  reducedMotion.addEventListener('change', function () {
    if (screen) screen.setBlinking(blinkWanted());
  });
  zoomSelect.addEventListener('change', function () {
    if (screen !== null) screen.userZoom = Number(zoomSelect.value);
    layout();
    canvas.focus();
  });
  stage.addEventListener('dragover', function (event) {
    event.preventDefault();
    stage.classList.add('dropping');
  });
  stage.addEventListener('dragleave', function () { stage.classList.remove('dropping'); });
  stage.addEventListener('drop', function (event) {
    event.preventDefault();
    stage.classList.remove('dropping');
    if (wasmModule !== null) QuendralIssueLoader.fromDrop(event.dataTransfer).then(play);
  });
  window.addEventListener('resize', layout);
  document.addEventListener('visibilitychange', function () {
    if (screen !== null) screen.scheduleBlink();
  });
  (function watchPixelRatio() {  // a window moved to another screen, or the browser's zoom
    var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function () { layout(); watchPixelRatio(); }, { once: true });
  })();

  if (testing) {
    hook = {
      frames: [], steps: [], exitCode: null, glyphRows: null, palette: null,
      type: function (script) { String(script).split(/\s+/).filter(Boolean).forEach(typeStep); },
      readCell: function (column, row) { return screen.readCell(column, row); },
      zoom: function () { return screen.zoom; },
      screen: function () { return screen; },
      printerBytes: function () { return Array.from(printerBytes()); },
      printerText: function () { return printerText(printerBytes()); },
      waitingForKeys: function () { return session !== null && session.waiter !== null; }
    };
    window.quendralTest = hook;
  }

  Promise.all([compileWasm(), QuendralIssueLoader.fromSite()]).then(function (done) {
    wasmModule = done[0];
    var loaded = done[1];
    if (loaded === null) {
      say('Choose an issue: its three files or a ZIP (Issue files) or its folder (Issue folder), or drop them here.');
      dropTarget.hidden = false;
    } else {
      play(loaded);
    }
  }).catch(function (e) {
    say('The web player cannot start: ' + e.message);
  });
})();
