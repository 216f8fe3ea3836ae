// The site's search page in Debian's chromium, headless, served over HTTP and opened from
// disk: words planted in known articles and pages (search_fixture.h) are found whatever
// their case and accents, each result names its issue, article and page, marks the match
// and links to the page that shows it (followed: the page's place holds the words); the
// query lives in the address; an issue's name shows as text; no request leaves the site; a
// site made by `quendral-issue site` searches from its front page; and axe-core finds
// nothing serious or critical on the page.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { after, before, describe, test } = require('node:test');
const h = require('./harness');

const maker = process.env.QUENDRAL_SEARCH_SITE_MAKER ||
  path.resolve(__dirname, '..', '..', 'build', 'debug', 'tests', 'search_site_maker');

h.skipUnlessThere(['chromium', 'issueTool', 'demo', 'playwright', 'axe'],
                  [[maker, 'search_site_maker (debug preset)']]);

// Query -> the one page it finds: its issue's folder, the link's end, the words marked.
const plantedCases = [
  { name: 'accents and capitals folded', query: 'CREME brulee', folder: 'issues/spring-1994',
    link: '#p2', title: 'Spring Reading, page 2', marked: ['Crème', 'brûlée'], shown: 'Crème brûlée' },
  { name: 'accented query', query: 'crème BRÛLÉE', folder: 'issues/spring-1994', link: '#p2',
    title: 'Spring Reading, page 2', marked: ['Crème', 'brûlée'], shown: 'Crème brûlée' },
  { name: 'sharp s spelled out', query: 'strasse', folder: 'issues/spring-1994', link: '#p1',
    title: 'A note on the Straße of the town', marked: ['Straße'], shown: 'Straße' },
  { name: 'ring and umlaut', query: 'angstrom', folder: 'issues/winter', link: '#p1',
    title: 'Cold facts', marked: ['Ångström'], shown: 'Ångström' },
  { name: 'picture words', query: 'Zephyrine', folder: 'issues/spring-1994', link: 'record-0001.html',
    title: 'Record 1 (screen)', marked: ['Zephyrine'], shown: 'Zephyrine' },
];

let site;
let server;
let chromium;

before(async () => {
  site = path.join(h.tempDir('search'), 'site');
  require('child_process').execFileSync(maker, [site]);
  server = await h.serve({ site });
  chromium = await h.launchChromium();
});

after(async () => {
  if (chromium) {
    await chromium.browser.close();
    fs.rmSync(chromium.profile, { recursive: true, force: true });
  }
  if (server) await server.close();
  if (site) fs.rmSync(path.dirname(site), { recursive: true, force: true });
});

// A page whose every request must stay within the site: others are refused and noted.
// bypassCSP lets the test's own scripts run beside the page's policy.
async function openGuarded(base, bypassCSP = false) {
  const context = await chromium.browser.newContext({ bypassCSP });
  const outside = [];
  const errors = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith(base)) return route.continue();
    outside.push(url);
    return route.abort();
  });
  const page = await context.newPage();
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(base) && !url.startsWith('data:')) outside.push(url);
  });
  page.on('pageerror', (error) => errors.push(error.message));
  return { context, page, outside, errors };
}

async function results(page) {
  return page.$$eval('#results li', (items) => items.map((item) => ({
    title: item.querySelector('a').textContent,
    href: item.querySelector('a').getAttribute('href'),
    where: item.querySelector('.where').textContent,
    marked: [...item.querySelectorAll('mark')].map((mark) => mark.textContent),
    context: item.querySelector('.context').textContent,
    play: item.querySelector('a.play') ? item.querySelector('a.play').getAttribute('href') : null,
  })));
}

async function searchFor(page, searchUrl, query) {
  await page.goto(`${searchUrl}#q=${encodeURIComponent(query)}`);
  await page.waitForFunction(() => document.getElementById('status').textContent !== '');
  return { status: await page.textContent('#status'), found: await results(page) };
}

for (const mode of ['served', 'from disk']) {
  describe(`search page ${mode}`, () => {
    let base;
    let searchUrl;
    before(() => {
      base = mode === 'served' ? server.url('site', '') : 'file://' + site + '/';
      searchUrl = base + 'search.html';
    });

    test('planted words are found and link to the page that shows them', async () => {
      const { context, page, outside, errors } = await openGuarded(base);
      try {
        for (const c of plantedCases) {
          const { status, found } = await searchFor(page, searchUrl, c.query);
          assert.equal(found.length, 1, `${c.name}: ${status}`);
          assert.match(status, /^1 page matches/, c.name);
          const [result] = found;
          assert.equal(result.title, c.title, c.name);
          assert.ok(result.href.startsWith(c.folder + '/'), `${c.name}: ${result.href}`);
          assert.ok(result.href.endsWith(c.link), `${c.name}: ${result.href}`);
          assert.deepEqual(result.marked, c.marked, c.name);
          assert.ok(result.context.includes(c.shown), `${c.name}: ${result.context}`);
          // Followed, the link's place in its page holds the words.
          await page.click('#results li a');
          await page.waitForLoadState('load');
          const shown = await page.evaluate(() => {
            const place = location.hash ? document.getElementById(location.hash.slice(1)) : null;
            return (place ? place.closest('section') : document.body).textContent;
          });
          assert.ok(shown.includes(c.shown), `${c.name}: ${page.url()}`);
        }
        const none = await searchFor(page, searchUrl, 'nowhere-planted');
        assert.equal(none.found.length, 0);
        assert.match(none.status, /^No pages match/);
        assert.deepEqual(outside, []);
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });

    test('names show as text, key paths link into the player, the query is in the address', async () => {
      const { context, page, outside, errors } = await openGuarded(base, true);
      try {
        const { found } = await searchFor(page, searchUrl, 'Ångström');
        assert.equal(found.length, 1);
        assert.equal(found[0].where, ' in <b>Winter</b>?[31m (article)');
        assert.equal(await page.$$eval('#results b', (b) => b.length), 0);
        assert.equal(found[0].play, 'issues/winter/play/index.html#keys=Enter%20Down');
        const spring = await searchFor(page, searchUrl, 'brulee');
        assert.equal(spring.found[0].play, null);

        // Typed: the results follow, and the address holds the query.
        await page.fill('#q', 'zephyrine');
        await page.waitForFunction(() => location.hash === '#q=zephyrine' &&
                                         document.querySelectorAll('#results li').length === 1);
        // ?q= opens with its results too.
        await page.goto(`${searchUrl}?q=strasse`);
        assert.equal(await page.inputValue('#q'), 'strasse');
        assert.equal((await results(page)).length, 1);
        // Several words: pages that hold them all.
        const both = await searchFor(page, searchUrl, 'plain spring');
        assert.equal(both.found.length, 1);
        assert.deepEqual(outside, []);
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  });
}

test('a site made by quendral-issue site searches its issues from its front page', async () => {
  const made = path.join(path.dirname(site), 'demo-site');
  require('child_process').execFileSync(h.paths.issueTool, ['site', h.paths.demo, made],
                                        { stdio: 'pipe' });
  const base = 'file://' + made + '/';
  const { context, page, outside, errors } = await openGuarded(base, true);
  try {
    await page.goto(base + 'index.html');
    await page.click('a[href="search.html"]');
    await page.waitForLoadState('load');
    await page.fill('#q', 'ART editors');
    await page.press('#q', 'Enter');
    await page.waitForFunction(() => document.querySelectorAll('#results li').length > 0);
    const found = await results(page);
    assert.equal(found.length, 1);
    assert.match(found[0].href, /^issues\/demo\/[a-z0-9-]+\.html#p\d+$/);
    assert.deepEqual(found[0].marked.slice(0, 2), ['art', 'editors']);
    await page.click('#results li a');
    await page.waitForLoadState('load');
    const shown = await page.evaluate(() =>
      document.getElementById(location.hash.slice(1)).closest('section').textContent);
    assert.ok(shown.includes('art editors'), page.url());
    assert.deepEqual(outside, []);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('axe-core finds nothing serious or critical on the search page', async () => {
  const { context, page } = await openGuarded(server.url('site', ''), true);
  try {
    const grave = [];
    for (const query of ['', 'plain', 'nowhere-planted']) {
      await page.goto(server.url('site', `search.html#q=${query}`));
      for (const found of await h.graveViolations(page)) grave.push(`${query}: ${found}`);
    }
    assert.deepEqual(grave, []);
  } finally {
    await context.close();
  }
});
