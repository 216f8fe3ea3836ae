// The web reader in Debian's chromium, headless: a site made by `quendral-issue web` plays an
// issue as the native reader does (every frame's video memory, cursor and adapter state,
// and the printer's bytes, for the same keys pressed as browser key events), the canvas
// shows the cells in the glyph table and palette at a whole zoom of device pixels, and the
// page's other ways in and out work: from disk, the file picker, Ctrl-Break, start again.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { after, before, describe, test } = require('node:test');
const h = require('./harness');

h.skipUnlessBuilt();

// Browser key -> the step the page sends, as a keyboard script word.
const keyTable = [
  ['F1', 'F1'], ['F5', 'F5'], ['F10', 'F10'], ['Home', 'Home'], ['PageUp', 'PgUp'],
  ['PageDown', 'PgDn'], ['ArrowUp', 'Up'], ['ArrowDown', 'Down'], ['ArrowLeft', 'Left'],
  ['ArrowRight', 'Right'], ['End', 'End'], ['Insert', 'Ins'], ['Delete', 'Del'],
  ['Enter', 'Enter'], ['Escape', 'Esc'], ['Tab', 'Tab'], ['Backspace', 'Backspace'],
  ['Control+a', 'Ctrl-A'], ['Control+p', 'Ctrl-P'], ['Control+Shift+Z', 'Ctrl-Z'], ['Control+c', 'Break'],
  ['a', 'a'], ['Shift+A', 'A'], [' ', 'Space'], [',', 'Comma'], ['é', 'é'], ['$', '$'],
];
const ignoredKeys = ['Shift', 'Control', 'F11', 'Alt+a', 'CapsLock', 'PrintScreen'];

let server;
let chromium;
let site;

before(async () => {
  site = h.makeSite(h.paths.demo);
  server = await h.serve({ site, player: h.paths.player });
  chromium = await h.launchChromium();
});

after(async () => {
  if (chromium) await chromium.browser.close();
  if (server) await server.close();
});

function openPage(url, options = {}) {
  return h.openPage(chromium.browser, url, options);
}

function frames(page) {
  return page.evaluate(() => window.quendralTest.frames);
}

// The colour each of a cell's 8x16 dots should have, from the frame's video memory.
function expectedCell(frame, glyphRows, palette, column, row) {
  const at = ((row - 1) * 80 + (column - 1)) * 2;
  const code = parseInt(frame.video.substr(at * 2, 2), 16);
  const attribute = parseInt(frame.video.substr(at * 2 + 2, 2), 16);
  const brightBackground = frame.modeControl !== null && (frame.modeControl & 0x20) === 0;
  assert.ok(brightBackground || attribute < 0x80, 'a blinking cell has two looks');
  const glyph = palette[attribute & 0x0f];
  const background = palette[brightBackground ? attribute >> 4 : (attribute >> 4) & 7];
  const dots = [];
  for (let r = 0; r < 16; ++r) {
    for (let c = 0; c < 8; ++c) dots.push((glyphRows[code * 16 + r] & (0x80 >> c)) ? glyph : background);
  }
  return { code, dots };
}

describe('the demo issue in a page served over HTTP', () => {
  // [browser key, the same key in the native reader's script]
  const keys = [['Enter', 'Enter'], ['r', 'r'], ['PageDown', 'PgDn'], ['F1', 'F1'], ['x', 'x'],
                ['Control+p', 'Ctrl-P'], ['PageUp', 'PgUp'], ['Escape', 'Esc'], ['c', 'c'],
                ['Enter', 'Enter'], ['t', 't'], ['ArrowDown', 'Down'], ['Home', 'Home']];
  let native;
  let shown;
  let opened;

  before(async () => {
    native = h.nativeRun(h.paths.demo, keys.map((k) => k[1]).join(' '));
    opened = await openPage(server.url('site', 'index.html?test'));
    await h.framesShown(opened.page, 1);
    for (let i = 0; i < keys.length; ++i) {
      await opened.page.keyboard.press(keys[i][0]);
      await h.framesShown(opened.page, i + 2);
    }
    shown = await frames(opened.page);
  });
  after(() => opened && opened.context.close());

  test('every frame is the native reader\'s frame', () => {
    assert.equal(shown.length, native.frames.length);
    shown.forEach((frame, i) => {
      assert.deepEqual(h.comparable(frame), h.comparable(native.frames[i]), `frame ${i + 1}`);
      const last = i === shown.length - 1;
      assert.equal(frame.reason, last ? 'wait' : native.frames[i].reason, `frame ${i + 1}`);
    });
    assert.deepEqual(opened.errors, []);
  });

  test('the printer got the native reader\'s bytes, and offers them as text', async () => {
    assert.ok(native.printed.length > 0, 'the keys print an article');
    const printed = await opened.page.evaluate(() => window.quendralTest.printerBytes());
    assert.deepEqual(Buffer.from(printed), native.printed);
    const text = await opened.page.evaluate(() => window.quendralTest.printerText());
    assert.ok(text.includes('READING THIS MAGAZINE'), text.slice(0, 80));
    assert.ok(text.includes('\u2500'), 'byte C4h is its line glyph');
    const [download] = await Promise.all([opened.page.waitForEvent('download'),
                                          opened.page.click('#printer')]);
    assert.equal(download.suggestedFilename(), 'QUENDRAL-PRN.txt');
    assert.equal(fs.readFileSync(await download.path(), 'utf8'), text);
  });

  test('the canvas shows cells dot for dot in the glyph table and palette', async () => {
    const hook = await opened.page.evaluate(() => ({ glyphRows: window.quendralTest.glyphRows,
                                                     palette: window.quendralTest.palette }));
    const last = shown[shown.length - 1];
    const cells = [[1, 1], [3, 1], [4, 1], [80, 25], [40, 12], [12, 24]];
    let glyphsSeen = 0;
    for (const [column, row] of cells) {
      const expected = expectedCell(last, hook.glyphRows, hook.palette, column, row);
      const dots = await opened.page.evaluate(([c, r]) => window.quendralTest.readCell(c, r),
                                              [column, row]);
      assert.deepEqual(dots, expected.dots, `cell ${column},${row}`);
      if (new Set(expected.dots).size > 1) ++glyphsSeen;
    }
    assert.ok(glyphsSeen >= 2, 'some of the cells show a glyph, not only a background');
  });
});

describe('the screen at a devicePixelRatio of 2', () => {
  test('a whole number of device pixels per dot, the CSS size the device size / 2', async () => {
    const opened = await openPage(server.url('site', 'index.html?test'),
                                  { deviceScaleFactor: 2, viewport: { width: 1000, height: 700 } });
    try {
      await h.framesShown(opened.page, 1);
      const sizes = await opened.page.evaluate(() => {
        const canvas = document.getElementById('screen');
        return { width: canvas.width, height: canvas.height, cssWidth: canvas.getBoundingClientRect().width,
                 zoom: window.quendralTest.zoom(), rendering: getComputedStyle(canvas).imageRendering };
      });
      assert.ok(Number.isInteger(sizes.zoom) && sizes.zoom >= 2, JSON.stringify(sizes));
      assert.equal(sizes.width, 640 * sizes.zoom);
      assert.equal(sizes.height, 400 * sizes.zoom);
      assert.equal(sizes.cssWidth, sizes.width / 2);
      assert.equal(sizes.rendering, 'pixelated');
      const [frame] = await frames(opened.page);
      const hook = await opened.page.evaluate(() => window.quendralTest);
      for (const [column, row] of [[33, 7], [20, 5]]) {
        const dots = await opened.page.evaluate(([c, r]) => window.quendralTest.readCell(c, r),
                                                [column, row]);
        assert.deepEqual(dots, expectedCell(frame, hook.glyphRows, hook.palette, column, row).dots);
      }
    } finally {
      await opened.context.close();
    }
  });
});

describe('keys', () => {
  test('browser keys become the PC\'s keys; the browser\'s own F1, F5, Ctrl-P are prevented', async () => {
    const opened = await openPage(server.url('site', 'index.html?test'));
    try {
      await h.framesShown(opened.page, 1);
      await opened.page.evaluate(() => {
        window.prevented = [];
        window.addEventListener('keydown', (e) => { if (e.defaultPrevented) window.prevented.push(e.key); });
      });
      // A character of no US keyboard goes in as the key event a layout that has it sends.
      const cdp = await opened.context.newCDPSession(opened.page);
      const press = async (key) => {
        if (/^[\x20-\x7e]$/.test(key) || key.length > 1) return opened.page.keyboard.press(key);
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key, text: key, unmodifiedText: key });
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key });
      };
      for (const [key, step] of keyTable) {
        const before = await opened.page.evaluate(() => window.quendralTest.steps.length);
        await press(key);
        const steps = await opened.page.evaluate(() => window.quendralTest.steps);
        assert.deepEqual(steps.slice(before), [step], key);
      }
      for (const key of ignoredKeys) {
        const before = await opened.page.evaluate(() => window.quendralTest.steps.length);
        await opened.page.keyboard.press(key);
        assert.equal(await opened.page.evaluate(() => window.quendralTest.steps.length), before, key);
      }
      const prevented = await opened.page.evaluate(() => window.prevented);
      for (const key of ['F1', 'F5', 'p']) assert.ok(prevented.includes(key), key);
      assert.deepEqual(opened.errors, []);
    } finally {
      await opened.context.close();
    }
  });
});

describe('ways in and out', () => {
  let native;
  before(() => { native = h.nativeRun(h.paths.demo, 'Enter'); });

  test('a page opened from disk plays the issue from issue.js', async () => {
    const opened = await openPage('file://' + path.join(site, 'index.html') + '?test');
    try {
      await h.framesShown(opened.page, 1);
      const [first] = await frames(opened.page);
      assert.deepEqual(h.comparable(first), h.comparable(native.frames[0]));
    } finally {
      await opened.context.close();
    }
  });

  test('the player alone asks for an issue; the file picker gives it one', async () => {
    const opened = await openPage(server.url('player', 'index.html?test'));
    try {
      await opened.page.waitForFunction(() => /Choose an issue/.test(document.getElementById('status').textContent));
      const names = ['QUENDRAL.DAT', 'QUENDRAL.ND1'].map((n) => path.join(h.paths.demo, n));
      await opened.page.setInputFiles('#pick-files', names);
      await opened.page.waitForFunction(() => /QUENDRAL\.NDX/.test(document.getElementById('status').textContent));
      await opened.page.setInputFiles('#pick-files', [...names, path.join(h.paths.demo, 'QUENDRAL.NDX')]);
      await h.framesShown(opened.page, 1);
      const [first] = await frames(opened.page);
      assert.deepEqual(h.comparable(first), h.comparable(native.frames[0]));
    } finally {
      await opened.context.close();
    }
  });

  test('the player alone plays the files dropped on it', async () => {
    const opened = await openPage(server.url('player', 'index.html?test'));
    try {
      await opened.page.waitForFunction(() => /Choose an issue/.test(document.getElementById('status').textContent));
      await opened.page.evaluate(async (urls) => {
        const transfer = new DataTransfer();
        for (const url of urls) {
          const bytes = await (await fetch(url)).arrayBuffer();
          transfer.items.add(new File([bytes], url.split('/').pop().toLowerCase()));
        }
        document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer }));
      }, ['QUENDRAL.DAT', 'QUENDRAL.ND1', 'QUENDRAL.NDX'].map((n) => server.url('site', n)));
      await h.framesShown(opened.page, 1);
      const [first] = await frames(opened.page);
      assert.deepEqual(h.comparable(first), h.comparable(native.frames[0]));
    } finally {
      await opened.context.close();
    }
  });

  test('Ctrl-Break ends the program with 255; Start again plays it from its files', async () => {
    const opened = await openPage(server.url('site', 'index.html?test'));
    try {
      await h.framesShown(opened.page, 1);
      await opened.page.keyboard.press('Enter');
      await h.framesShown(opened.page, 2);
      await opened.page.click('#break');
      await opened.page.waitForFunction(() => window.quendralTest.exitCode !== null);
      const ended = await frames(opened.page);
      assert.equal(ended[ended.length - 1].reason, 'exit');
      assert.equal(ended[ended.length - 1].exitCode, 255);
      assert.equal(await opened.page.evaluate(() => window.quendralTest.exitCode), 255);
      assert.equal(await opened.page.isVisible('#restart'), true);
      await opened.page.click('#restart');
      await h.framesShown(opened.page, ended.length + 1);
      const again = (await frames(opened.page))[ended.length];
      assert.deepEqual(h.comparable(again), h.comparable(native.frames[0]));
      assert.equal(await opened.page.isVisible('#restart'), false);
    } finally {
      await opened.context.close();
    }
  });
});

describe('blinking', () => {
  test('the cursor is an underline that blinks; hidden by shape 2000h', async () => {
    const issue = h.buildIssue({ 'script.txt': ':MAINMENU\nshow-cursor\nclear\ntext hello.txt\nwait-key\nquit\n',
                                 'hello.txt': 'Hello\n' });
    const tiny = path.join(h.makeSite(issue));
    const tinyServer = await h.serve({ tiny });
    const opened = await openPage(tinyServer.url('tiny', 'index.html?test'));
    try {
      await h.framesShown(opened.page, 1);
      const [frame] = await frames(opened.page);
      assert.deepEqual(frame.cursor, [1, 2]);
      assert.equal(frame.cursorShape, 0x0607);
      const palette = await opened.page.evaluate(() => window.quendralTest.palette);
      const attribute = parseInt(frame.video.substr((80 * 2 + 1) * 2, 2), 16);
      const glyph = palette[attribute & 0x0f];
      const underline = (dots) => [13, 14].every((r) => dots.slice(r * 8, r * 8 + 8).every((d) => d === glyph));
      const phases = new Set();
      for (let i = 0; i < 12 && phases.size < 2; ++i) {
        const dots = await opened.page.evaluate(() => window.quendralTest.readCell(1, 2));
        const background = palette[(attribute >> 4) & 7];
        assert.ok(dots.slice(0, 13 * 8).every((d) => d === background), 'only the underline rows');
        phases.add(underline(dots));
        await opened.page.waitForTimeout(60);
      }
      assert.deepEqual([...phases].sort(), [false, true]);
    } finally {
      await opened.context.close();
      await tinyServer.close();
    }
  });

  test('a blinking glyph shows in one phase; a hidden cursor never shows', async () => {
    const opened = await openPage(server.url('site', 'index.html?test'));
    try {
      await h.framesShown(opened.page, 1);
      const seen = await opened.page.evaluate(async () => {
        const screen = window.quendralTest.screen();
        const looks = new Uint8Array(8000);
        for (let cell = 0; cell < 2000; ++cell) looks.set([0xdb, 15, 1, cell === 0 ? 1 : 0], cell * 4);
        screen.show({ video: new Uint8Array(4000), looks, cursor: [2, 1], cursorShape: 0x2000,
                      mode: 3, modeControl: null, reason: 'wait', exitCode: null });
        const phases = new Set();
        const cursorCell = new Set();
        for (let i = 0; i < 12; ++i) {
          phases.add(screen.readCell(1, 1)[0]);
          cursorCell.add(screen.readCell(2, 1).join());
          await new Promise((r) => setTimeout(r, 60));
        }
        return { phases: [...phases], cursorLooks: cursorCell.size };
      });
      assert.deepEqual(seen.phases.sort((a, b) => a - b), [0x0000aa, 0xffffff]);
      assert.equal(seen.cursorLooks, 1);
    } finally {
      await opened.context.close();
    }
  });
});

// The frame's text as people get it: each row without trailing blanks, blank rows at the
// end dropped.
function screenText(nativeFrame) {
  const rows = nativeFrame.text.map((row) => row.replace(/ +$/, ''));
  while (rows.length > 0 && rows[rows.length - 1] === '') rows.pop();
  return rows.join('\n');
}

describe('screen readers and menus to tap', () => {
  test('the live region holds the frame\'s text; menu choices are buttons that type their key', async () => {
    const native = h.nativeRun(h.paths.demo, 'Enter Enter R');
    const opened = await openPage(server.url('site', 'index.html?test'));
    try {
      await h.framesShown(opened.page, 1);
      await opened.page.keyboard.press('Enter');
      await h.framesShown(opened.page, 2);
      await opened.page.keyboard.press('Enter');
      await h.framesShown(opened.page, 3);  // the main menu
      const text = () => opened.page.evaluate(() => document.getElementById('screen-text').textContent);
      assert.equal(await text(), screenText(native.frames[2]));
      assert.equal(await opened.page.getAttribute('#screen', 'role'), 'img');
      const buttons = await opened.page.$$eval('#choices button', (all) =>
        all.map((b) => ({ step: b.dataset.step, name: b.textContent })));
      assert.ok(buttons.length >= 2, JSON.stringify(buttons));
      assert.ok(buttons.some((b) => b.step === 'R' && /READING/.test(b.name)), JSON.stringify(buttons));
      await opened.page.click('#choices button[data-step="R"]');
      await h.framesShown(opened.page, 4);
      const shown = await frames(opened.page);
      assert.deepEqual(h.comparable(shown[3]), h.comparable(native.frames[3]));
      assert.equal(await text(), screenText(native.frames[3]));
      // An article waits at a list page: its keys are buttons.
      const listKeys = await opened.page.$$eval('#choices button', (all) => all.map((b) => b.dataset.step));
      assert.deepEqual(listKeys, ['PgUp', 'PgDn', 'Esc', 'Ctrl-P', 'F1']);
      assert.deepEqual(opened.errors, []);
    } finally {
      await opened.context.close();
    }
  });

  test('the accessibility engine finds nothing serious; reduced motion stops the blink', async () => {
    const opened = await openPage(server.url('site', 'index.html?test'), { reducedMotion: 'reduce' });
    try {
      await h.framesShown(opened.page, 1);
      await opened.page.keyboard.press('Enter');
      await h.framesShown(opened.page, 2);
      await opened.page.keyboard.press('Enter');
      await h.framesShown(opened.page, 3);
      const violations = await h.graveViolations(opened.page);
      assert.deepEqual(violations, []);
      assert.equal(await opened.page.evaluate(() => window.quendralTest.screen().timer), null);
    } finally {
      await opened.context.close();
    }
  });
});
