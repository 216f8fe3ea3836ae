// Helpers of the browser tests: where the built pieces are, a static file server, Debian's
// chromium driven headless through playwright-core, and the native reader's frames of the
// same issue and keys.
'use strict';

const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const SkipStatus = 77;  // CTest's SKIP_RETURN_CODE for these tests

const repo = path.resolve(__dirname, '..', '..');
const paths = {
  player: process.env.QUENDRAL_WEB_PLAYER || path.join(repo, 'build', 'wasm', 'web-player'),
  reader: process.env.QUENDRAL_READER || path.join(repo, 'build', 'debug', 'bin', 'quendral'),
  issueTool: process.env.QUENDRAL_ISSUE_TOOL ||
             path.join(repo, 'build', 'debug', 'src', 'tools', 'issue', 'quendral-issue'),
  demo: process.env.QUENDRAL_DEMO || path.join(repo, 'build', 'debug', 'demo'),
  chromium: process.env.CHROMIUM || '/usr/bin/chromium',
};

// Ends the process with the skip status when something the tests need was not built.
// What a test may need, and how it comes.
const Needs = {
  player: [path.join(paths.player, 'quendral-web.wasm'), 'the web player (cmake --preset wasm)'],
  chromium: [paths.chromium, 'chromium (apt-get install chromium)'],
  reader: [paths.reader, 'the native reader (debug preset)'],
  issueTool: [paths.issueTool, 'quendral-issue (debug preset)'],
  demo: [path.join(paths.demo, 'QUENDRAL.DAT'), 'the demo issue (debug preset)'],
  playwright: [path.join(__dirname, 'node_modules', 'playwright-core'), 'playwright-core (npm ci in tests/web)'],
  axe: [path.join(__dirname, 'node_modules', 'axe-core'), 'axe-core (npm ci in tests/web)'],
};

// Ends the run as skipped unless each need named (and each [file, what] of more) is there.
function skipUnlessThere(names, more = []) {
  for (const [file, what] of names.map((name) => Needs[name]).concat(more)) {
    if (!fs.existsSync(file)) {
      console.log(`skipped: no ${what} at ${file}`);
      process.exit(SkipStatus);
    }
  }
}

// What the tests of the web player need.
function skipUnlessBuilt() {
  skipUnlessThere(['player', 'chromium', 'reader', 'issueTool', 'demo', 'playwright']);
}

function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `quendral-web-${name}-`));
}

const contentTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json',
};

// Serves each root at /NAME/ on 127.0.0.1; resolves to { url(name, file), close() }.
function serve(roots) {
  const server = http.createServer((request, response) => {
    const parts = decodeURIComponent(new URL(request.url, 'http://host').pathname).split('/');
    const root = roots[parts[1]];
    const file = root && path.join(root, ...parts.slice(2));
    if (!file || !file.startsWith(root + path.sep)) {
      response.writeHead(404);
      response.end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const base = `http://127.0.0.1:${server.address().port}`;
      resolve({
        url: (name, file) => `${base}/${name}/${file}`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

async function launchChromium() {
  const { chromium } = require('playwright-core');
  const profile = tempDir('profile');
  // playwright gives each launch a fresh --user-data-dir, and passes --no-sandbox itself
  // (its chromiumSandbox is off by default); HOME keeps chromium's other files out of ours.
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  const browser = await chromium.launch({ executablePath: paths.chromium, args,
                                          env: { ...process.env, HOME: profile } });
  return { browser, profile };
}

// The native reader's frames (and printer output) for an issue and a key script.
function nativeRun(issueDir, script) {
  const dir = tempDir('native');
  const frames = path.join(dir, 'frames.jsonl');
  const printer = path.join(dir, 'printer.prn');
  const run = spawnSync(paths.reader, ['--headless', '--keys', script, '--snapshots', frames,
                                       '--printer', printer, issueDir]);
  const result = {
    status: run.status,
    frames: fs.readFileSync(frames, 'utf8').trim().split('\n').map((line) => JSON.parse(line)),
    printed: fs.existsSync(printer) ? fs.readFileSync(printer) : Buffer.alloc(0),
  };
  fs.rmSync(dir, { recursive: true, force: true });
  return result;
}

function makeSite(issueDir) {
  const site = path.join(tempDir('site'), 'site');
  execFileSync(paths.issueTool, ['web', issueDir, site, '--player', paths.player]);
  return site;
}

// An issue built from a source tree of { name: text } files.
function buildIssue(sources) {
  const dir = tempDir('issue');
  for (const [name, text] of Object.entries(sources)) {
    fs.mkdirSync(path.dirname(path.join(dir, 'src', name)), { recursive: true });
    fs.writeFileSync(path.join(dir, 'src', name), text);
  }
  execFileSync(paths.issueTool, ['build', path.join(dir, 'src'), path.join(dir, 'issue')]);
  return path.join(dir, 'issue');
}

// A page of its own context (options: the context's, such as a viewport), at url; the
// errors its scripts throw are gathered in errors.
async function openPage(browser, url, options = {}) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  return { page, context, errors };
}

// Waits until the page has shown count frames.
function framesShown(page, count) {
  return page.waitForFunction((n) => window.quendralTest && window.quendralTest.frames.length >= n,
                              count, { timeout: 15000 });
}

// The fields of a frame the page and the native run both have.
function comparable(frame) {
  const native = 'video' in frame && 'cursor_shape' in frame;
  return native
    ? { video: frame.video, cursor: frame.cursor, cursorShape: frame.cursor_shape,
        mode: frame.mode, modeControl: frame.mode_control }
    : { video: frame.video, cursor: frame.cursor, cursorShape: frame.cursorShape,
        mode: frame.mode, modeControl: frame.modeControl };
}

// What the accessibility engine (axe-core) finds serious or critical on the page as it is
// now, a line each. options go to axe.run; context, when given, is what it looks at (a plain
// object such as { exclude: [['pre.s']] }), else the whole document.
async function graveViolations(page, options = {}, context = null) {
  await page.addScriptTag({ content: require('axe-core').source });
  const found = await page.evaluate(async ([where, how]) => {
    const result = await window.axe.run(where || document, { ...how, resultTypes: ['violations'] });
    return result.violations.map((v) => ({ impact: v.impact, id: v.id, help: v.help,
                                           places: v.nodes.map((n) => n.target.join(' ')) }));
  }, [context, options]);
  return found.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.impact}: ${v.id}: ${v.help} (${v.places.length} places, first: ${v.places[0]})`);
}

module.exports = { SkipStatus, paths, skipUnlessThere, skipUnlessBuilt, tempDir, serve, launchChromium, nativeRun,
                   makeSite, buildIssue, openPage, framesShown, comparable, graveViolations };
