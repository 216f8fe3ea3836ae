// The front page of a site made by `quendral-issue site`, in headless chromium, served over
// HTTP and opened from disk: every entry (an issue name with markup and a control byte shown
// as text, a broken issue with its reason), the filter box (and the whole list without
// script), every link and picture of the entries resolving, an issue's player playing it and
// a deep link of its contents playing to its article (when the web player is built), and the axe-core engine finding nothing serious or critical.
'use strict';

const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { paths, skipUnlessThere, tempDir, serve, launchChromium, nativeRun, framesShown,
        graveViolations } = require('./harness');


const MarkupName = '<i>Tag & \x01';

// Three copies of the demo issue (one named with markup and a control byte) and a damaged
// archive; the site made from them (status 1: one is broken).
function makeCollection(root) {
  const src = path.join(root, 'src');
  for (const name of ['Demo One', path.join('more', 'demo-two'), MarkupName]) {
    fs.mkdirSync(path.join(src, name), { recursive: true });
    for (const file of ['QUENDRAL.DAT', 'QUENDRAL.ND1', 'QUENDRAL.NDX']) {
      fs.copyFileSync(path.join(paths.demo, file), path.join(src, name, file));
    }
  }
  fs.writeFileSync(path.join(src, 'more', 'damaged.zip'), Buffer.from('PK\x03\x04 damaged'));
  const out = path.join(root, 'site');
  const args = ['site', src, out, '--jobs', '2', '--title', 'Test collection'];
  if (fs.existsSync(path.join(paths.player, 'player-files.txt'))) args.push('--player', paths.player);
  const run = spawnSync(paths.issueTool, args, { encoding: 'utf8' });
  if (run.status !== 1 || !run.stderr.includes('damaged.zip: not made')) {
    throw new Error(`site: status ${run.status}\n${run.stdout}${run.stderr}`);
  }
  return out;
}

async function checkIndex(page, base, exists, failures) {
  const fail = (what) => { failures.push(`${base}: ${what}`); };
  await page.goto(base + 'index.html');
  const names = await page.$$eval('#issues > li h2', (hs) => hs.map((h) => h.textContent));
  const expected = ['<i>Tag & ?', 'Demo One', 'damaged.zip', 'demo-two'];
  if (JSON.stringify(names) !== JSON.stringify(expected)) fail(`entries ${JSON.stringify(names)}`);
  if (await page.$('#issues h2 i')) fail('an issue name became markup');
  const reason = await page.$eval('#issues > li.broken .reason', (p) => p.textContent);
  if (!reason.includes('damaged')) fail(`broken entry says ${reason}`);

  // The filter box: words narrow the list, no match says so, an empty box shows all.
  const visible = () => page.$$eval('#issues > li', (lis) => lis.filter((li) => !li.hidden).length);
  await page.fill('#filter', 'DEMO');
  if (await visible() !== 2) fail(`"DEMO" shows ${await visible()} entries`);
  await page.fill('#filter', 'demo two');
  if (await visible() !== 1) fail(`"demo two" shows ${await visible()} entries`);
  await page.fill('#filter', 'nothing like it');
  if (await visible() !== 0 || await page.$eval('#no-match', (p) => p.hidden)) fail('no match not said');
  await page.fill('#filter', '');
  if (await visible() !== 4) fail('an empty filter hides entries');

  // Every link and picture of the entries resolves; thumbnails are drawn.
  const targets = await page.$$eval('#issues a[href], #issues img[src]',
                                    (els) => els.map((e) => e.href || e.src));
  if (targets.length < 20) fail(`only ${targets.length} links`);
  for (const target of targets) {
    if (!(await exists(target))) fail(`${target} does not resolve`);
  }
  const drawn = await page.$$eval('#issues img', (imgs) => imgs.filter((i) => i.naturalWidth === 160).length);
  if (drawn !== 3) fail(`${drawn} thumbnails drawn`);
}

// An issue's player page plays the issue (its first screen is the native reader's), and a
// deep link of its contents plays to the screen its keys reach.
async function checkPlayer(page, base, failures) {
  await page.goto(base + 'issues/demo-one/play/index.html?test');
  await framesShown(page, 1);
  const first = await page.evaluate(() => window.quendralTest.frames[0].video);
  const native = nativeRun(paths.demo, 'Enter').frames[0].video;
  if (first !== native) failures.push(`${base}: the player's first screen is not the reader's`);

  // The contents page's first deep link plays to the native reader's screen for its keys.
  await page.goto(base + 'issues/demo-one/index.html');
  const href = await page.$eval('a[href*="#keys="]', (a) => a.getAttribute('href'));
  const keys = decodeURIComponent(href.split('#keys=')[1]);
  const url = new URL(href, page.url());
  url.search = '?test';
  const played = nativeRun(paths.demo, keys).frames;
  await page.goto(url.href);
  await page.waitForFunction((n) => window.quendralTest && window.quendralTest.frames.length >= n &&
                                    window.quendralTest.waitingForKeys(), played.length, { timeout: 15000 });
  const last = await page.evaluate(() => window.quendralTest.frames[window.quendralTest.frames.length - 1].video);
  if (last !== played[played.length - 1].video) failures.push(`${base}: ${href} does not play to its screen`);
}

async function checkAccessibility(page, base, failures) {
  await page.goto(base + 'index.html');
  for (const found of await graveViolations(page)) failures.push(`axe: ${found}`);
}

async function main() {
  skipUnlessThere(['chromium', 'issueTool', 'demo', 'playwright', 'axe']);
  const root = tempDir('site-index');
  const failures = [];
  const { browser, profile } = await launchChromium();
  const server = await serve({ site: path.join(root, 'site') });
  try {
    const out = makeCollection(root);
    const page = await browser.newPage();
    const served = server.url('site', '');
    await checkIndex(page, served, async (url) => (await page.request.get(url)).status() === 200,
                     failures);
    await checkIndex(page, 'file://' + out + '/',
                     async (url) => fs.existsSync(decodeURIComponent(new URL(url).pathname)), failures);
    await checkAccessibility(page, served, failures);
    if (fs.existsSync(path.join(paths.player, 'player-files.txt')) && fs.existsSync(paths.reader)) {
      await checkPlayer(page, served, failures);
      await checkPlayer(page, 'file://' + out + '/', failures);
    } else {
      console.log('no web player built: the issues\' player pages are not tried');
    }

    // Without script the whole list shows and the filter box stays hidden.
    const still = await browser.newContext({ javaScriptEnabled: false });
    const plain = await still.newPage();
    await plain.goto('file://' + out + '/index.html');
    const shown = await plain.$$eval('#issues > li', (lis) => lis.filter((li) => li.offsetParent !== null).length);
    if (shown !== 4) failures.push(`without script ${shown} entries show`);
    if (await plain.isVisible('#filter')) failures.push('the filter box shows without script');
    await still.close();
  } finally {
    await server.close();
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(root, { recursive: true, force: true });
  }
  for (const failure of failures) console.log(failure);
  if (failures.length > 0) {
    console.log(`${failures.length} failures`);
    process.exit(1);
  }
  console.log('ok');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
