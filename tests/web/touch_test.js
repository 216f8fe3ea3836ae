// The web reader on a phone, in Debian's chromium with touch emulation: the key bar, the
// device keyboard's letters, swipes on an article and taps on a menu's choices play the
// issue as the native reader does for the same keys; the screen takes the viewport's width,
// sharp where whole device pixels fit; the page holds up under the accessibility engine; and
// a desktop keeps its look, without the bar.
'use strict';

const assert = require('assert/strict');
const { execFileSync } = require('child_process');
const { after, before, describe, test } = require('node:test');
const h = require('./harness');

h.skipUnlessBuilt();

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                hasTouch: true };

let server;
let chromium;

before(async () => {
  server = await h.serve({ site: h.makeSite(h.paths.demo) });
  chromium = await h.launchChromium();
});

after(async () => {
  if (chromium) await chromium.browser.close();
  if (server) await server.close();
});

async function openPage(options) {
  const context = await chromium.browser.newContext(options);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(server.url('site', 'index.html?test'));
  await h.framesShown(page, 1);
  return { page, context, errors };
}

function frames(page) {
  return page.evaluate(() => window.quendralTest.frames);
}

function steps(page) {
  return page.evaluate(() => window.quendralTest.steps.slice());
}

// A one-finger swipe on the screen, from its middle, by across and down CSS pixels.
async function swipe(opened, across, down) {
  const box = await opened.page.locator('#screen').boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  const cdp = await opened.context.newCDPSession(opened.page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  for (let i = 1; i <= 5; ++i) {
    await cdp.send('Input.dispatchTouchEvent',
                   { type: 'touchMove', touchPoints: [{ x: x + (across * i) / 5, y: y + (down * i) / 5 }] });
  }
  // The finger rests before it lifts: no fling, whose stop would take the next tap.
  for (let i = 0; i < 3; ++i) {
    await opened.page.waitForTimeout(40);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: x + across, y: y + down }] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

describe('on a phone', () => {
  // [what the finger does, the key the native reader gets]
  const plays = [
    ['bar Enter', 'Enter'], ['bar Enter', 'Enter'], ['choice R', 'R'], ['swipe left', 'PgDn'],
    ['swipe right', 'PgUp'], ['bar PgDn', 'PgDn'], ['bar PgUp', 'PgUp'], ['bar F1', 'F1'],
    ['bar Enter', 'Enter'], ['bar Ctrl-P', 'Ctrl-P'], ['bar Esc', 'Esc'], ['bar Home', 'Home'],
    ['keyboard c', 'c'], ['bar F10', 'F10'],
  ];
  let native;
  let opened;
  let shown;
  let pressed;
  const untyped = {};

  before(async () => {
    native = h.nativeRun(h.paths.demo, plays.map((p) => p[1]).join(' '));
    opened = await openPage(phone);
    const { page } = opened;
    for (let i = 0; i < plays.length; ++i) {
      const [how, what] = plays[i][0].split(' ');
      if (how === 'bar') {
        await page.tap(`#key-bar button[data-step="${what}"]`);
      } else if (how === 'choice') {
        await page.tap(`#choices button[data-step="${what}"]`);
      } else if (how === 'swipe') {
        if (what === 'left') {  // first, what types nothing: a tap, and a swipe mostly down
          let before = (await steps(page)).length;
          await page.tap('#screen');
          untyped.tap = (await steps(page)).length - before;
          before = (await steps(page)).length;
          await swipe(opened, -60, 120);
          untyped.steep = (await steps(page)).length - before;
        }
        await swipe(opened, what === 'left' ? -200 : 200, 20);
      } else {
        const before = (await steps(page)).length;  // at the menu, a swipe is no key
        await swipe(opened, -200, 20);
        untyped.menuSwipe = (await steps(page)).length - before;
        await page.tap('#key-bar button[data-step="keyboard"]');
        untyped.focused = await page.evaluate(() => document.activeElement.id);
        await page.keyboard.type(what);
        untyped.left = await page.inputValue('#key-input');
      }
      await h.framesShown(page, i + 2);
    }
    shown = await frames(page);
    pressed = await steps(page);
  });
  after(() => opened && opened.context.close());

  test('the key bar, a menu choice, swipes and the device keyboard are the native reader\'s keys', () => {
    assert.deepEqual(pressed, plays.map((p) => p[1]));
    assert.equal(shown.length, native.frames.length);
    shown.forEach((frame, i) => {
      assert.deepEqual(h.comparable(frame), h.comparable(native.frames[i]), `frame ${i + 1}`);
    });
    assert.equal(shown[shown.length - 1].reason, 'exit');
    assert.deepEqual(untyped, { tap: 0, steep: 0, menuSwipe: 0, focused: 'key-input', left: '' });
    assert.deepEqual(opened.errors, []);
  });
});

describe('the key bar and the screen on a phone', () => {
  test('every key is named and at least 44 by 44; the screen fills the width', async () => {
    const opened = await openPage(phone);
    try {
      const keys = await opened.page.$$eval('#key-bar button', (all) => all.map((b) => {
        const box = b.getBoundingClientRect();
        return { step: b.dataset.step, name: b.getAttribute('aria-label') || '', text: b.textContent,
                 width: box.width, height: box.height };
      }));
      assert.deepEqual(keys.map((k) => k.step),
                       ['Enter', 'Esc', 'PgUp', 'PgDn', 'Home', 'F1', 'F10', 'Ctrl-P', 'keyboard']);
      for (const key of keys) {
        assert.ok(key.width >= 44 && key.height >= 44, JSON.stringify(key));
        assert.ok(key.name.startsWith(key.text), JSON.stringify(key));  // the name says what shows
      }
      const size = await opened.page.evaluate(() => {
        const canvas = document.getElementById('screen');
        return { width: canvas.width, height: canvas.height, css: canvas.getBoundingClientRect().width,
                 viewport: document.documentElement.clientWidth };
      });
      assert.equal(size.css, size.viewport);
      assert.equal(size.width, size.viewport * 3);  // device pixels, no whole zoom makes 1170
      assert.equal(size.height, Math.round((400 * size.width) / 640));
    } finally {
      await opened.context.close();
    }
  });

  test('where a whole zoom makes the width, the dots are whole device pixels', async () => {
    const opened = await openPage({ ...phone, viewport: { width: 320, height: 640 }, deviceScaleFactor: 2 });
    try {
      const sizes = await opened.page.evaluate(() => ({
        width: document.getElementById('screen').width, zoom: window.quendralTest.zoom(),
        css: document.getElementById('screen').getBoundingClientRect().width
      }));
      assert.deepEqual(sizes, { width: 640, zoom: 1, css: 320 });
      const [frame] = await frames(opened.page);
      const hook = await opened.page.evaluate(() => ({ glyphRows: window.quendralTest.glyphRows,
                                                       palette: window.quendralTest.palette }));
      for (const [column, row] of [[33, 7], [20, 5]]) {
        const at = ((row - 1) * 80 + (column - 1)) * 2;
        const code = parseInt(frame.video.substr(at * 2, 2), 16);
        const attribute = parseInt(frame.video.substr(at * 2 + 2, 2), 16);
        const expected = [];
        for (let r = 0; r < 16; ++r) {
          for (let c = 0; c < 8; ++c) {
            expected.push(hook.palette[(hook.glyphRows[code * 16 + r] & (0x80 >> c)) ? attribute & 15
                                                                                       : (attribute >> 4) & 7]);
          }
        }
        const dots = await opened.page.evaluate(([c, r]) => window.quendralTest.readCell(c, r),
                                                [column, row]);
        assert.deepEqual(dots, expected, `cell ${column},${row}`);
      }
    } finally {
      await opened.context.close();
    }
  });

  test('at a phone\'s menu: choices carry the titles the issue tool gives their targets; ' +
       'the accessibility engine finds nothing serious', async () => {
    const contents = JSON.parse(execFileSync(h.paths.issueTool, ['text', '--format', 'json',
                                                                 h.paths.demo])).contents;
    const opened = await openPage(phone);
    try {
      await opened.page.tap('#key-bar button[data-step="Enter"]');
      await h.framesShown(opened.page, 2);
      await opened.page.tap('#key-bar button[data-step="Enter"]');
      await h.framesShown(opened.page, 3);
      assert.ok(await opened.page.isVisible('#choices'));
      const names = await opened.page.$$eval('#choices button', (all) =>
        Object.fromEntries(all.map((b) => [b.dataset.step, b.textContent])));
      assert.ok(contents.length >= 5 && contents.some((c) => c.title !== '' && c.title !== c.label));
      for (const entry of contents) {
        const name = names[entry.key] || '';
        assert.ok(name.startsWith(entry.key + '  '), `${entry.key}: ${name}`);
        assert.ok(name.toUpperCase().includes(entry.label.toUpperCase()), `${entry.key}: ${name}`);
        assert.ok(name.includes(entry.title), `${entry.key}: ${name} lacks ${entry.title}`);
      }
      const violations = await h.graveViolations(opened.page);
      assert.deepEqual(violations, []);
    } finally {
      await opened.context.close();
    }
  });

  test('the device keyboard: a word being composed goes in once, when done; Backspace and ' +
       'Enter from the field are their keys', async () => {
    const opened = await openPage(phone);
    try {
      await opened.page.tap('#key-bar button[data-step="keyboard"]');
      const cdp = await opened.context.newCDPSession(opened.page);
      await cdp.send('Input.imeSetComposition', { text: 'ab', selectionStart: 2, selectionEnd: 2 });
      assert.deepEqual(await steps(opened.page), []);
      await cdp.send('Input.insertText', { text: 'ab' });
      await opened.page.keyboard.press('Backspace');
      await opened.page.keyboard.press('Enter');
      assert.deepEqual(await steps(opened.page), ['a', 'b', 'Backspace', 'Enter']);
      assert.equal(await opened.page.inputValue('#key-input'), '');
      assert.deepEqual(opened.errors, []);
    } finally {
      await opened.context.close();
    }
  });

  test('a phone on its side: the screen at a whole zoom, its top in reach above the keys', async () => {
    const opened = await openPage({ ...phone, viewport: { width: 844, height: 390 } });
    try {
      const place = await opened.page.evaluate(() => {
        const stage = document.getElementById('stage');
        stage.scrollTop = 0;
        return { zoom: window.quendralTest.zoom(), overflows: stage.scrollHeight > stage.clientHeight,
                 screenTop: document.getElementById('screen').getBoundingClientRect().top,
                 stageTop: stage.getBoundingClientRect().top };
      });
      assert.ok(Number.isInteger(place.zoom) && place.overflows, JSON.stringify(place));
      assert.ok(place.screenTop >= place.stageTop, JSON.stringify(place));
      assert.equal(await opened.page.isVisible('#key-bar'), true);
    } finally {
      await opened.context.close();
    }
  });

  test('a desktop keeps its look: no key bar, a whole zoom', async () => {
    const opened = await openPage({ viewport: { width: 1000, height: 700 } });
    try {
      assert.equal(await opened.page.isVisible('#key-bar'), false);
      const zoom = await opened.page.evaluate(() => window.quendralTest.zoom());
      assert.ok(Number.isInteger(zoom), String(zoom));
    } finally {
      await opened.context.close();
    }
  });
});
