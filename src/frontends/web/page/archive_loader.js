// Issues in ZIP archives, chosen or dropped on the page. This reads the archive's central
// directory (each entry's name, kind, stated sizes, whether it is encrypted), has the reader's
// archive rules judge that listing (quendral-archive.wasm, archive_judge.h: the unpacked
// limit, unsafe names and links skipped, the issue's folder, the refusal messages), offers a
// choice when the archive holds several issues, and unpacks only the entries the verdict
// names, with fflate (fflate.js). Both are loaded with the first archive, so that a page that
// plays no archive loads neither. What they unpack to beyond their stated
// sizes counts against what the verdict leaves of the limit, and unpacking stops as soon as
// that is used up, with the reader's message: a bomb is never unpacked whole. Only the
// archive's slices that are needed are read from the file.
'use strict';

var QuendralArchive = (function () {
  var EndOfDirectory = 0x06054b50;
  var EndOfDirectory64 = 0x06064b50;
  var EndOfDirectory64Locator = 0x07064b50;
  var DirectoryEntry = 0x02014b50;
  var LocalHeader = 0x04034b50;
  var MaxCommentBytes = 65535;
  var ReadBytes = 65536;   // a slice of the file read at once
  var InflateBytes = 4096; // compressed bytes handed to the inflater at once

  function u16(b, at) { return b[at] | (b[at + 1] << 8); }
  function u32(b, at) { return (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) + b[at + 3] * 0x1000000; }
  function u64(b, at) { return u32(b, at) + u32(b, at + 4) * 0x100000000; }

  async function slice(file, start, end) {
    return new Uint8Array(await file.slice(start, end).arrayBuffer());
  }

  function nameText(bytes) { return new TextDecoder('utf-8').decode(bytes); }

  // Whether the file is a ZIP archive, by its first bytes (a local header, or the end record of
  // an empty archive).
  async function isZip(file) {
    var head = await slice(file, 0, 4);
    return head.length === 4 && (u32(head, 0) === LocalHeader || u32(head, 0) === EndOfDirectory);
  }

  function Damaged(why) { this.why = why; }

  // The entries of the central directory: { name (bytes), kind, encrypted, size,
  // compressedSize, method, offset }.
  async function readDirectory(file, maxBytes) {
    var tailStart = Math.max(0, file.size - (22 + MaxCommentBytes));
    var tail = await slice(file, tailStart, file.size);
    var end = -1;
    for (var i = tail.length - 22; i >= 0 && end < 0; --i) {
      if (u32(tail, i) === EndOfDirectory) end = i;
    }
    if (end < 0) throw new Damaged('no end of its central directory');
    var count = u16(tail, end + 10);
    var size = u32(tail, end + 12);
    var offset = u32(tail, end + 16);
    if (count === 0xffff || size === 0xffffffff || offset === 0xffffffff) {
      var at = tailStart + end - 20;
      var locator = at >= 0 ? await slice(file, at, at + 20) : new Uint8Array(0);
      if (locator.length < 20 || u32(locator, 0) !== EndOfDirectory64Locator) {
        throw new Damaged('no zip64 end of its central directory');
      }
      var record = await slice(file, u64(locator, 8), u64(locator, 8) + 56);
      if (record.length < 56 || u32(record, 0) !== EndOfDirectory64) {
        throw new Damaged('a broken zip64 end of its central directory');
      }
      count = u64(record, 32);
      size = u64(record, 40);
      offset = u64(record, 48);
    }
    if (offset + size > file.size) throw new Damaged('its central directory lies past its end');
    if (size > maxBytes) return null;
    var dir = await slice(file, offset, offset + size);
    var entries = [];
    for (var p = 0; entries.length < count; ) {
      if (p + 46 > dir.length || u32(dir, p) !== DirectoryEntry) {
        throw new Damaged('a broken central directory');
      }
      var nameLength = u16(dir, p + 28);
      var extraLength = u16(dir, p + 30);
      var next = p + 46 + nameLength + extraLength + u16(dir, p + 32);
      if (next > dir.length) throw new Damaged('a broken central directory');
      var entry = {
        name: dir.slice(p + 46, p + 46 + nameLength), flags: u16(dir, p + 8),
        method: u16(dir, p + 10), compressedSize: u32(dir, p + 20), size: u32(dir, p + 24),
        offset: u32(dir, p + 42), host: dir[p + 5], attributes: u32(dir, p + 38),
      };
      readZip64Sizes(entry, dir, p + 46 + nameLength, extraLength);
      entry.kind = kindOf(entry);
      entry.encrypted = (entry.flags & 0x41) !== 0;  // traditional or strong encryption
      entries.push(entry);
      p = next;
    }
    return entries;
  }

  // A zip64 extra field holds, in this order, the sizes and offset the entry marks as 0xffffffff.
  function readZip64Sizes(entry, dir, at, length) {
    for (var end = at + length; at + 4 <= end; at += 4 + u16(dir, at + 2)) {
      if (u16(dir, at) !== 1) continue;
      var field = at + 4;
      ['size', 'compressedSize', 'offset'].forEach(function (key) {
        if (entry[key] === 0xffffffff && field + 8 <= end) { entry[key] = u64(dir, field); field += 8; }
      });
      return;
    }
  }

  // The listing's kind letter: a folder by its name's trailing slash or its attributes, a link
  // or another kind by the Unix mode a Unix archiver records.
  function kindOf(entry) {
    if (entry.name.length > 0 && entry.name[entry.name.length - 1] === 0x2f) return 'd';
    var mode = entry.attributes >>> 16;
    if (entry.host === 3 && mode !== 0) {
      var type = mode & 0xf000;
      return type === 0xa000 ? 'l' : type === 0x4000 ? 'd' : type === 0x8000 ? 'f' : 'o';
    }
    return (entry.attributes & 0x10) ? 'd' : 'f';
  }

  function listingOf(entries) {
    var encoder = new TextEncoder();
    var parts = [];
    var total = 0;
    entries.forEach(function (entry) {
      var kind = entry.encrypted ? entry.kind.toUpperCase() : entry.kind;
      var head = encoder.encode(kind + ' ' + entry.size + ' ' + entry.name.length + ' ');
      parts.push(head, entry.name, encoder.encode('\n'));
      total += head.length + entry.name.length + 1;
    });
    var listing = new Uint8Array(total);
    for (var i = 0, at = 0; i < parts.length; at += parts[i].length, ++i) listing.set(parts[i], at);
    return listing;
  }

  // The verdict on the listing: { word: refuse|choose|play, lines: [...] }.
  function judge(judge, archiveName, listing, choice) {
    var at = judge._malloc(Math.max(1, listing.length));
    judge.HEAPU8.set(listing, at);
    var told = judge.ccall('quendral_archive_judge', 'string',
                           ['string', 'number', 'number', 'number'],
                           [archiveName, at, listing.length, choice]);
    judge._free(at);
    var lines = told.split('\n');
    return { word: lines[0], lines: lines.slice(1) };
  }

  // The entry's bytes, unpacked; a Damaged when they cannot be, null when they take more than
  // what pool.left allows beyond the entry's stated size (what they take is counted there).
  async function unpack(file, entry, pool) {
    var header = await slice(file, entry.offset, entry.offset + 30);
    if (header.length < 30 || u32(header, 0) !== LocalHeader) throw new Damaged('a broken local header');
    var start = entry.offset + 30 + u16(header, 26) + u16(header, 28);
    var end = start + entry.compressedSize;
    if (end > file.size) throw new Damaged('its data lies past the end of the archive');
    if (entry.method === 0) {
      if (entry.compressedSize - entry.size > pool.left) return null;
      pool.left -= entry.compressedSize - entry.size;
      return slice(file, start, end);
    }
    if (entry.method !== 8) {
      throw new Damaged('compressed by method ' + entry.method + ', which the page cannot unpack');
    }
    var out = new Uint8Array(entry.size);
    var most = entry.size + pool.left;
    var filled = 0;
    var over = false;
    var inflater = new fflate.Inflate(function (chunk) {
      if (over || chunk.length > most - filled) { over = true; return; }
      if (chunk.length > out.length - filled) {
        var grown = new Uint8Array(Math.min(most, Math.max(out.length * 2, filled + chunk.length)));
        grown.set(out.subarray(0, filled));
        out = grown;
      }
      out.set(chunk, filled);
      filled += chunk.length;
    });
    try {
      for (var at = start; at < end && !over; at += ReadBytes) {
        var piece = await slice(file, at, Math.min(end, at + ReadBytes));
        for (var p = 0; p < piece.length && !over; p += InflateBytes) {
          inflater.push(piece.subarray(p, p + InflateBytes), at + p + InflateBytes >= end);
        }
      }
      if (start === end) inflater.push(new Uint8Array(0), true);
    } catch (e) {
      throw new Damaged(String(e && e.message ? e.message : e));
    }
    if (over) return null;
    pool.left -= filled - entry.size;
    return filled === out.length ? out : out.slice(0, filled);
  }

  async function script(name, defines) {
    if (!(await QuendralIssueLoader.loadScript(name)) || typeof globalThis[defines] === 'undefined') {
      throw new Error(name + ' is missing next to this page');
    }
    return globalThis[defines];
  }

  // fflate and an instance of the judge (a promise of it), loaded once.
  var loaded = null;
  function loadJudge() {
    if (loaded === null) {
      loaded = (async function () {
        await script('fflate.js', 'fflate');
        var create = await script('quendral-archive.js', 'createQuendralArchive');
        var wasm;
        if (location.protocol === 'file:') {  // fetch is refused here
          wasm = QuendralIssueLoader.decodeBase64(
            await script('quendral-archive-wasm.js', 'QUENDRAL_ARCHIVE_WASM_BASE64'));
        } else {
          var response = await fetch('quendral-archive.wasm');
          if (!response.ok) throw new Error('quendral-archive.wasm: ' + response.status);
          wasm = await response.arrayBuffer();
        }
        var compiled = await WebAssembly.compile(wasm);
        return create({
          instantiateWasm: function (imports, receive) {
            WebAssembly.instantiate(compiled, imports).then(function (instance) {
              receive(instance, compiled);
            });
            return {};
          },
        });
      })();
      loaded.catch(function () { loaded = null; });
    }
    return loaded;
  }

  function fromHex(text) {
    var bytes = new Uint8Array(text.length / 2);
    for (var i = 0; i < bytes.length; ++i) bytes[i] = parseInt(text.substr(2 * i, 2), 16);
    return nameText(bytes);
  }

  // What the archive gives the page: { error }, { choices: [labels], choose(place) }, or
  // { fill(module) } that hands the issue's files to a player instance. maxBytes bounds the
  // central directory read.
  async function open(file, maxBytes) {
    var entries;
    var module;
    try {
      module = await loadJudge();
      entries = await readDirectory(file, maxBytes);
    } catch (e) {
      if (!(e instanceof Damaged)) return { error: file.name + ': ' + (e.message || e) };
      return { error: file.name + ': damaged or unreadable archive: ' + e.why };
    }
    if (entries === null) return { error: file.name + ': too big for a page' };
    var listing = listingOf(entries);
    var verdict = judge(module, file.name, listing, -1);
    var choose = async function (choice) {
      var chosen = judge(module, file.name, listing, choice);
      if (chosen.word !== 'play') return { error: chosen.lines.join('\n') };
      var pool = { left: Number(chosen.lines[0]) };
      var contents = [];
      var folders = [];
      for (var i = 2; i < chosen.lines.length; ++i) {
        var words = chosen.lines[i].split(' ');
        if (words[0] === 'd') {
          folders.push(fromHex(words[1]));
          continue;
        }
        var entry = entries[Number(words[1])];
        var bytes;
        try {
          bytes = await unpack(file, entry, pool);
        } catch (e) {
          if (!(e instanceof Damaged)) throw e;
          return { error: file.name + ': damaged entry ' + nameText(entry.name) + ': ' + e.why };
        }
        if (bytes === null) return { error: chosen.lines[1] };
        contents.push([fromHex(words[2]), bytes]);
      }
      return {
        fill: function (player) {
          contents.forEach(function (named) {
            var at = player._malloc(Math.max(1, named[1].length));
            player.HEAPU8.set(named[1], at);
            player.ccall('quendral_web_add_issue_file', null, ['string', 'number', 'number'],
                         [named[0], at, named[1].length]);
            player._free(at);
          });
          folders.forEach(function (name) {
            player.ccall('quendral_web_add_issue_folder', null, ['string'], [name]);
          });
        },
      };
    };
    if (verdict.word === 'refuse') return { error: verdict.lines.join('\n') };
    if (verdict.word === 'choose') return { choices: verdict.lines, choose: choose };
    return choose(-1);
  }

  return { isZip: isZip, open: open };
})();
