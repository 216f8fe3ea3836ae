// The exported pages of the demo issue in headless chromium, checked by the axe-core engine:
// no violation of serious or critical impact on the index or on any record's page; and
// blinking glyphs stand still under prefers-reduced-motion and after the page's button.
// A drawn PC screen is a picture (role="img", its alternative text, its words beside it as
// real text): the colour contrast rule is held to everything but the pictures' glyphs,
// which keep the PC's own colours.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { paths, tempDir, launchChromium, graveViolations, skipUnlessThere } = require('./harness');


async function main() {
  skipUnlessThere(['chromium', 'issueTool', 'demo', 'playwright', 'axe']);
  const axe = require('axe-core');
  const out = path.join(tempDir('export'), 'out');
  // Its contents and article pages link into the web player ("Play from here").
  execFileSync(paths.issueTool, ['export', paths.demo, out, '--html', '--player', 'play/index.html']);
  const pages = fs.readdirSync(out).filter((name) => name.endsWith('.html')).sort();
  const playLinks = pages.filter((name) => fs.readFileSync(path.join(out, name), 'utf8').includes('#keys='));
  if (playLinks.length < 4) {
    console.log(`only ${playLinks.length} pages link into the player`);
    process.exit(1);
  }
  const { browser, profile } = await launchChromium();
  let failures = 0;
  try {
    const page = await browser.newPage();
    for (const name of pages) {
      await page.goto('file://' + path.join(out, name));
      // Contrast is judged on the page's own text, not on the screens' PC colours.
      const grave = (await graveViolations(page, { rules: { 'color-contrast': { enabled: false } } }))
        .concat(await graveViolations(page, { runOnly: { type: 'rule', values: ['color-contrast'] } },
                                      { exclude: [['pre.s']] }));
      for (const found of grave) {
        failures += 1;
        console.log(`${name}: ${found}`);
      }
    }
    console.log(`axe-core ${axe.version}: ${pages.length} pages checked`);

    // Blink: a screen of blinking glyphs drawn by render.
    const screen = Buffer.alloc(4000);
    for (let i = 0; i < 4000; i += 2) { screen[i] = 0x41; screen[i + 1] = 0x87; }
    const screenFile = path.join(path.dirname(out), 'blink.scr');
    const blinkPage = path.join(path.dirname(out), 'blink.html');
    fs.writeFileSync(screenFile, screen);
    execFileSync(paths.issueTool, ['render', screenFile, blinkPage]);
    const animation = () => getComputedStyle(document.querySelector('.k')).animationName;
    await page.emulateMedia({ reducedMotion: 'no-preference' });
    await page.goto('file://' + blinkPage);
    const moving = await page.evaluate(animation);
    await page.click('#still');
    const stopped = await page.evaluate(animation);
    const pressed = await page.getAttribute('#still', 'aria-pressed');
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.goto('file://' + blinkPage);
    const reduced = await page.evaluate(animation);
    if (moving === 'none' || stopped !== 'none' || pressed !== 'true' || reduced !== 'none') {
      failures += 1;
      console.log(`blink ${moving}, after the button ${stopped} (pressed ${pressed}), reduced motion ${reduced}`);
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(path.dirname(out), { recursive: true, force: true });
  }
  if (failures > 0) {
    console.log(`${failures} failures`);
    process.exit(1);
  }
  console.log('ok');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
