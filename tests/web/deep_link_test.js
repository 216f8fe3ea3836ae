// Deep links into the web player, in Debian's chromium: a link of an export's contents
// (export --player) opened on a site of the web command, served and from disk, plays to the
// native reader's screen for the same keys; "Link to this screen" after keys typed and a
// choice tapped gives an address that, opened fresh, shows the same screen and goes on
// counting keys; a bad #keys is said in the page and the magazine plays from the start; a
// new fragment plays again with its keys; axe-core finds nothing serious with the link shown.
'use strict';

const assert = require('assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { after, before, describe, test } = require('node:test');
const h = require('./harness');

h.skipUnlessBuilt();

let server;
let chromium;
let site;
let exported;

before(async () => {
  site = h.makeSite(h.paths.demo);
  exported = path.join(h.tempDir('export'), 'out');
  execFileSync(h.paths.issueTool, ['export', h.paths.demo, exported, '--html',
                                   '--player', 'index.html?test']);
  server = await h.serve({ site });
  chromium = await h.launchChromium();
});

after(async () => {
  if (chromium) await chromium.browser.close();
  if (server) await server.close();
});

function openPage(url, options = {}) {
  return h.openPage(chromium.browser, url, options);
}

// Waits until the page has shown at least count frames and the program waits for its keys
// (a link's keys are used up).
function atRest(page, count = 1) {
  return page.waitForFunction((n) => window.quendralTest && window.quendralTest.frames.length >= n &&
                                     window.quendralTest.waitingForKeys(), count, { timeout: 15000 });
}

function lastFrame(page) {
  return page.evaluate(() => window.quendralTest.frames[window.quendralTest.frames.length - 1]);
}

function nativeLast(keys) {
  const native = h.nativeRun(h.paths.demo, keys);
  return { frame: native.frames[native.frames.length - 1], count: native.frames.length };
}

function statusText(page) {
  return page.evaluate(() => document.getElementById('status').textContent);
}

describe('a link of the export\'s contents', () => {
  test('plays to the native reader\'s screen for its keys, served and from disk', async () => {
    const index = fs.readFileSync(path.join(exported, 'index.html'), 'utf8');
    const links = [...index.matchAll(/<a class="play" href="([^"]+)"/g)].map((m) => m[1].replace(/&amp;/g, '&'));
    assert.ok(links.length >= 3, index);
    const href = links[0];
    assert.match(href, /^index\.html\?test#keys=[^ ]+$/);
    const keys = decodeURIComponent(href.split('#keys=')[1]);
    const native = nativeLast(keys);
    assert.equal(native.frame.reason, 'keys-exhausted');
    for (const url of [new URL(href, server.url('site', 'index.html')).href, 'file://' + path.join(site, href)]) {
      const opened = await openPage(url);
      try {
        await atRest(opened.page, native.count);
        assert.deepEqual(h.comparable(await lastFrame(opened.page)), h.comparable(native.frame), url);
        assert.ok(/READING THIS MAGAZINE/.test(await opened.page.textContent('#screen-text')), url);
        assert.deepEqual(opened.errors, []);
      } finally {
        await opened.context.close();
      }
    }
  });
});

describe('link to this screen', () => {
  test('keys typed and a choice tapped give an address that plays to the same screen', async () => {
    const opened = await openPage(server.url('site', 'index.html?test'),
                                  { permissions: ['clipboard-read', 'clipboard-write'] });
    let link;
    let shown;
    try {
      await atRest(opened.page);
      await opened.page.keyboard.press('Enter');
      await atRest(opened.page, 2);
      await opened.page.keyboard.press('Enter');
      await atRest(opened.page, 3);
      await opened.page.click('#choices button[data-step="R"]');
      await atRest(opened.page, 4);
      await opened.page.keyboard.press('PageDown');
      await atRest(opened.page, 5);
      shown = await lastFrame(opened.page);
      await opened.page.click('#link');
      link = await opened.page.inputValue('#link-url');
      assert.equal(link, server.url('site', 'index.html?test') + '#keys=' + encodeURIComponent('Enter Enter R PgDn'));
      assert.equal(await opened.page.evaluate(() => document.activeElement.id), 'link-url');
      assert.equal(await opened.page.evaluate(() => navigator.clipboard.readText()), link);
      // Keys typed in the field are the browser's, not the magazine's.
      await opened.page.keyboard.press('Escape');
      assert.equal(await opened.page.evaluate(() => window.quendralTest.frames.length), 5);

      const violations = await h.graveViolations(opened.page);
      assert.deepEqual(violations, []);
      assert.deepEqual(opened.errors, []);
    } finally {
      await opened.context.close();
    }

    const again = await openPage(link);
    try {
      await atRest(again.page, 5);
      assert.deepEqual(h.comparable(await lastFrame(again.page)), h.comparable(shown));
      // The link's keys and those typed after them.
      await again.page.keyboard.press('Escape');
      await atRest(again.page, 6);
      await again.page.click('#link');
      assert.equal(await again.page.inputValue('#link-url'),
                   server.url('site', 'index.html?test') + '#keys=' + encodeURIComponent('Enter Enter R PgDn Esc'));
      assert.deepEqual(again.errors, []);
    } finally {
      await again.context.close();
    }
  });
});

describe('a fragment that is not a keyboard script', () => {
  test('is said in the page, and the magazine plays from the start; a new fragment plays again', async () => {
    const start = nativeLast('');
    const opened = await openPage(server.url('site', 'index.html?test') + '#keys=' + encodeURIComponent('Enter <Bogus>'));
    try {
      await atRest(opened.page);
      assert.match(await statusText(opened.page), /not a keyboard script: bad key '<Bogus>'.*plays from the start/);
      assert.equal(await opened.page.evaluate(() => document.querySelectorAll('#status *').length), 0);
      assert.deepEqual(h.comparable(await lastFrame(opened.page)), h.comparable(start.frame));

      const menu = nativeLast('Enter Enter');
      await opened.page.evaluate(() => { location.hash = '#keys=Enter%20Enter'; });
      await atRest(opened.page, 1 + menu.count);
      assert.deepEqual(h.comparable(await lastFrame(opened.page)), h.comparable(menu.frame));

      await opened.page.evaluate(() => { location.hash = '#keys=Enter%E0%A4%A'; });
      await atRest(opened.page, 2 + menu.count);
      assert.match(await statusText(opened.page), /not URL-encoded/);
      assert.deepEqual(h.comparable(await lastFrame(opened.page)), h.comparable(start.frame));
      assert.deepEqual(opened.errors, []);
    } finally {
      await opened.context.close();
    }
  });
});
