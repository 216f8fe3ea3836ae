// Figures of the web reader: the size of the player's files (the wasm's gzipped size against
// its budget, and what a page loads: the wasm and its JavaScript glue), and the CPU the page
// uses while the program waits for a key (5 s, measured twice: the renderer's own task time
// from the Performance domain, and every chromium process's CPU time from /proc), once on a
// screen with nothing blinking and once with the blinking cursor. Only the budget is judged:
// a wasm over it fails the run, after every figure is printed.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness');

h.skipUnlessBuilt();
const WaitSeconds = 5;
const WasmBudgetGzipBytes = 120000;  // the most the wasm may weigh gzipped
const ticksPerSecond = 100;  // USER_HZ of Linux's /proc/PID/stat

function descendantsOf(rootPid) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch (e) { /* gone */ }
  }
  let total = 0;
  for (const [pid, info] of parents) {
    for (let p = info.parent; p > 1; p = parents.has(p) ? parents.get(p).parent : 0) {
      if (p === rootPid && pid !== rootPid) { total += info.ticks; break; }
    }
  }
  return total;
}

async function measure(chromium, url, label) {
  const context = await chromium.browser.newContext();
  const page = await context.newPage();
  await page.goto(url);
  await h.framesShown(page, 1);
  await page.waitForTimeout(500);  // start-up settles
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
                                                  .map((m) => [m.name, m.value]));
  const before = await metric();
  const ticksBefore = descendantsOf(process.pid);
  await page.waitForTimeout(WaitSeconds * 1000);
  const after = await metric();
  const ticksAfter = descendantsOf(process.pid);
  const task = (after.TaskDuration - before.TaskDuration) / WaitSeconds * 100;
  const script = (after.ScriptDuration - before.ScriptDuration) / WaitSeconds * 100;
  const processes = (ticksAfter - ticksBefore) / ticksPerSecond / WaitSeconds * 100;
  console.log(`waiting, ${label}: renderer main thread ${task.toFixed(2)}% (script ${script.toFixed(2)}%), ` +
              `all chromium processes ${processes.toFixed(1)}% of one core over ${WaitSeconds} s`);
  await context.close();
}

(async () => {
  const gzipped = {};
  for (const name of ['quendral-web.wasm', 'quendral-web.js', 'quendral-web-wasm.js']) {
    const bytes = fs.readFileSync(path.join(h.paths.player, name));
    gzipped[name] = zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`${name}: ${bytes.length} bytes, ${gzipped[name]} gzipped`);
  }
  const wasm = gzipped['quendral-web.wasm'];
  console.log(`wasm gzipped: ${wasm} of a ${WasmBudgetGzipBytes}-byte budget ` +
              `(ratio ${(wasm / WasmBudgetGzipBytes).toFixed(3)}); a page loads ` +
              `${wasm + gzipped['quendral-web.js']} bytes gzipped of wasm and JavaScript glue`);
  if (wasm > WasmBudgetGzipBytes) {
    console.error(`quendral-web.wasm: ${wasm} bytes gzipped, over its budget of ` +
                  `${WasmBudgetGzipBytes}`);
    process.exitCode = 1;
  }
  const demo = h.makeSite(h.paths.demo);
  const tiny = h.makeSite(h.buildIssue({ 'script.txt': ':MAINMENU\nshow-cursor\nclear\ntext hello.txt\nwait-key\nquit\n',
                                         'hello.txt': 'Hello\n' }));
  const server = await h.serve({ demo, tiny });
  const chromium = await h.launchChromium();
  try {
    await measure(chromium, server.url('demo', 'index.html?test'), 'demo title screen, nothing blinks');
    await measure(chromium, server.url('tiny', 'index.html?test'), 'a text page with the blinking cursor');
  } finally {
    await chromium.browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
