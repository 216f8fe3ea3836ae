// ZIP archives given to the web player alone, in Debian's chromium, headless: dropped on the
// page or chosen with the picker, a ZIP plays the native reader's first screen from the same
// ZIP (the issue at the top, or one folder down); one of two issues is chosen as --folder
// chooses it; hostile ZIPs are refused with the native reader's own message, and the page
// stays usable; the accessibility engine finds nothing serious on the page meanwhile.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { after, before, describe, test } = require('node:test');
const h = require('./harness');

h.skipUnlessBuilt();
if (!fs.existsSync(path.join(__dirname, 'node_modules', 'fflate'))) {
  console.log('skipped: no fflate (npm ci in tests/web)');
  process.exit(h.SkipStatus);
}
const fflate = require('fflate');

const IssueNames = ['QUENDRAL.DAT', 'QUENDRAL.ND1', 'QUENDRAL.NDX'];

let server;
let chromium;
let zips;

// The issue's files in dir, as ZIP entries under prefix, their names lower-cased if asked.
function issueEntries(dir, prefix = '', lower = false) {
  return Object.fromEntries(IssueNames.map((n) => [prefix + (lower ? n.toLowerCase() : n),
                                                   new Uint8Array(fs.readFileSync(path.join(dir, n)))]));
}

function writeZip(name, entries) {
  fs.writeFileSync(path.join(zips, name), fflate.zipSync(entries));
  return path.join(zips, name);
}

// The native reader on the ZIP: its first frame, or the message it refuses the ZIP with, the
// archive named as the page names it (by its file name).
function native(zip, args = []) {
  const frames = path.join(zips, 'frames.jsonl');
  const run = spawnSync(h.paths.reader, ['--headless', '--keys', 'Enter', '--snapshots', frames,
                                         '--printer', '/dev/null', ...args, zip]);
  if (run.status === 64) {
    const message = run.stderr.toString().replace(/^quendral: --issue: /, '').trimEnd();
    return { refusal: message.split(zip).join(path.basename(zip)) };
  }
  return { first: JSON.parse(fs.readFileSync(frames, 'utf8').split('\n')[0]) };
}

async function openPlayer(url = server.url('player', 'index.html?test')) {
  const context = await chromium.browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  await page.waitForFunction(() => /Choose an issue/.test(document.getElementById('status').textContent));
  return { page, context, errors };
}

// Drops the ZIP on the page as a browser does: a drop event whose DataTransfer holds the file.
function drop(page, zip) {
  return page.evaluate(async (url) => {
    const bytes = await (await fetch(url)).arrayBuffer();
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], url.split('/').pop(), { type: 'application/zip' }));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer }));
  }, server.url('zips', path.basename(zip)));
}

const status = (page) => page.evaluate(() => document.getElementById('status').textContent);

async function firstFrame(page) {
  await h.framesShown(page, 1);
  return (await page.evaluate(() => window.quendralTest.frames))[0];
}

before(async () => {
  zips = h.tempDir('zips');
  server = await h.serve({ player: h.paths.player, zips });
  chromium = await h.launchChromium();
});

after(async () => {
  if (chromium) await chromium.browser.close();
  if (server) await server.close();
  if (zips) fs.rmSync(zips, { recursive: true, force: true });
});

describe('a ZIP given to the player alone', () => {
  test('dropped, it plays the native reader\'s first screen from the same ZIP', async () => {
    const zip = writeZip('demo.zip', issueEntries(h.paths.demo));
    const opened = await openPlayer();
    try {
      assert.equal(await opened.page.isVisible('#drop-target'), true);
      await drop(opened.page, zip);
      assert.deepEqual(h.comparable(await firstFrame(opened.page)), h.comparable(native(zip).first));
      assert.equal(await opened.page.isVisible('#drop-target'), false);
      assert.deepEqual(opened.errors, []);
    } finally {
      await opened.context.close();
    }
  });

  test('the picker of a player opened from disk takes one whose issue is one folder down', async () => {
    const zip = writeZip('nested.zip', { 'README.TXT': new TextEncoder().encode('hello'),
                                         ...issueEntries(h.paths.demo, 'Issue5/', true) });
    const opened = await openPlayer('file://' + path.join(h.paths.player, 'index.html') + '?test');
    try {
      assert.match(await opened.page.getAttribute('#pick-files', 'accept'), /\.zip/);
      await opened.page.setInputFiles('#pick-files', zip);
      assert.deepEqual(h.comparable(await firstFrame(opened.page)), h.comparable(native(zip).first));
    } finally {
      await opened.context.close();
    }
  });

  test('of two issues, it offers both and plays the one chosen, as --folder does', async () => {
    const tiny = h.buildIssue({ 'script.txt': ':MAINMENU\nclear\ntext hello.txt\nwait-key\nquit\n',
                                'hello.txt': 'The second issue\n' });
    const zip = writeZip('two.zip', { ...issueEntries(h.paths.demo, 'first/'),
                                      ...issueEntries(tiny, 'second/') });
    const refusal = native(zip).refusal;
    assert.match(refusal, /several issues; choose one with --folder NAME:\n {2}first\n {2}second$/);
    const opened = await openPlayer();
    try {
      await drop(opened.page, zip);
      await opened.page.waitForSelector('#archive-issues button');
      const offered = await opened.page.$$eval('#archive-issues button', (all) => all.map((b) => b.textContent));
      assert.deepEqual(offered, ['first', 'second']);
      assert.equal(await opened.page.evaluate(() => document.activeElement.textContent), 'first');
      const violations = await h.graveViolations(opened.page);
      assert.deepEqual(violations, []);
      await opened.page.click('#archive-issues button:has-text("second")');
      const second = native(zip, ['--folder', 'second']).first;
      assert.match(second.text.join('\n'), /The second issue/);
      assert.deepEqual(h.comparable(await firstFrame(opened.page)), h.comparable(second));
      assert.equal(await opened.page.isVisible('#archive-issues'), false);
    } finally {
      await opened.context.close();
    }
  });

  test('hostile ones are refused with the native reader\'s message; the page stays usable', async () => {
    const demo = issueEntries(h.paths.demo);
    const zeros = new Uint8Array((64 << 20) + 1);
    const bomb = fflate.zipSync({ ...demo, FILL: [zeros, { level: 1 }] });
    // The same bomb, its directory and local header stating 1000 bytes: found while unpacking.
    // The native reader's archive library names its own finding (a wrong size); the page
    // refuses it by the limit, as the native reader refuses the bomb that states its size.
    const lying = Buffer.from(bomb);
    for (let i = 0; i + 50 < lying.length; ++i) {
      const signature = lying.readUInt32LE(i);
      if (signature === 0x04034b50 && lying.toString('latin1', i + 30, i + 34) === 'FILL') lying.writeUInt32LE(1000, i + 22);
      if (signature === 0x02014b50 && lying.toString('latin1', i + 46, i + 50) === 'FILL') lying.writeUInt32LE(1000, i + 24);
    }
    const cases = [
      ['a bomb', 'bomb.zip', bomb],
      ['a bomb that states a small size', 'lying.zip', lying, 'bomb.zip'],
      ['a name with ..', 'dotdot.zip', fflate.zipSync({ '../QUENDRAL.DAT': demo['QUENDRAL.DAT'],
                                                        'QUENDRAL.ND1': demo['QUENDRAL.ND1'],
                                                        'QUENDRAL.NDX': demo['QUENDRAL.NDX'] })],
      ['a link', 'link.zip', fflate.zipSync({ ...demo, 'QUENDRAL.DAT': [new TextEncoder().encode('/etc/passwd'),
                                                                         { os: 3, attrs: (0o120777 << 16) >>> 0 }] })],
    ];
    const opened = await openPlayer();
    try {
      for (const [what, name, bytes, refusedAs] of cases) {
        fs.writeFileSync(path.join(zips, name), bytes);
        let refusal = native(path.join(zips, name)).refusal;
        assert.ok(refusal, `${what}: the native reader refuses it`);
        assert.doesNotMatch(refusal, /\?$/, `${what}: no line end of a library's message as "?"`);
        if (refusedAs) refusal = native(path.join(zips, refusedAs)).refusal.replace(refusedAs, name);
        await drop(opened.page, path.join(zips, name));
        await opened.page.waitForFunction((n) => document.getElementById('status').textContent.startsWith(n + ':'), name);
        assert.equal(await status(opened.page), refusal, what);
      }
      assert.equal(await opened.page.evaluate(() => window.quendralTest.frames.length), 0);
      const zip = writeZip('good.zip', demo);
      await drop(opened.page, zip);
      assert.deepEqual(h.comparable(await firstFrame(opened.page)), h.comparable(native(zip).first));
      assert.deepEqual(opened.errors, []);
    } finally {
      await opened.context.close();
    }
  });
});
