// Writes a .wasm file as a script that sets globalThis.QUENDRAL_WASM_BASE64 (or the global
// named third), so that a page opened from disk (file://, where fetch is refused) can still
// start the player.
//   node embed_wasm.js quendral-web.wasm quendral-web-wasm.js [GLOBAL]
'use strict';
const fs = require('fs');
const [input, output, global = 'QUENDRAL_WASM_BASE64'] = process.argv.slice(2);
if (!input || !output) {
  console.error('usage: node embed_wasm.js WASM OUTPUT.js');
  process.exit(64);
}
const base64 = fs.readFileSync(input).toString('base64');
fs.writeFileSync(output, `globalThis.${global} = "${base64}";\n`);
