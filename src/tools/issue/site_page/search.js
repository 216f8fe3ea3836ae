// The search page: finds words in the index that search-index.js sets (every issue's
// articles, texts and pictures' words, page by page) and lists the pages that hold them,
// each with the words around the match, a link to the page and one into the player where
// the issue has a key path to it. Case and accents are ignored: index and query are folded
// alike (compatibility decomposition, marks dropped, lower case, a few letters spelled out).
// Nothing is fetched; every text from the index reaches the page as text, never as markup.
// The query lives in the address (#q=WORDS, or ?q=WORDS), so results can be linked to.
'use strict';

(function () {
  const MostShown = 100;      // results listed at once
  const ContextChars = 60;    // characters shown on each side of the first match
  const SpelledOut = { 'ß': 'ss', 'æ': 'ae', 'œ': 'oe', 'ø': 'o', 'đ': 'd', 'ł': 'l', 'þ': 'th',
                       'ı': 'i', 'ς': 'σ' };
  const SpelledOutPattern = /[ßæœøđłþıς]/g;
  const Marks = /\p{M}+/gu;

  // "Élan Über" -> "elan uber"; "Straße" -> "strasse".
  function fold(text) {
    return text.normalize('NFKD').replace(Marks, '').toLowerCase()
      .replace(SpelledOutPattern, (c) => SpelledOut[c]);
  }

  const form = document.getElementById('search');
  const box = document.getElementById('q');
  const status = document.getElementById('status');
  const list = document.getElementById('results');
  const index = globalThis.QUENDRAL_SEARCH;

  // Every page of every issue, its words folded once as the page loads.
  const pages = [];
  if (index && Array.isArray(index.issues)) {
    for (const issue of index.issues) {
      for (const record of issue.r) {
        record.p.forEach((page, k) => {
          pages.push({ issue, record, number: k + 1, text: page[1], link: page[0],
                       folded: fold(page[1]) });
        });
      }
    }
  }

  function folderUrl(path) {
    return path.split('/').map(encodeURIComponent).join('/');
  }

  // Where each code point of text begins, in text and in fold(text).
  function foldedPlaces(text) {
    const places = [];
    let folded = 0;
    for (let at = 0; at < text.length;) {
      const one = String.fromCodePoint(text.codePointAt(at));
      places.push({ at, folded });
      folded += fold(one).length;
      at += one.length;
    }
    places.push({ at: text.length, folded });
    return places;
  }

  // The range of text whose folded form covers folded[from, to).
  function originalRange(places, from, to) {
    let start = 0;
    while (start + 1 < places.length && places[start + 1].folded <= from) start += 1;
    let end = start;
    while (end < places.length - 1 && places[end].folded < to) end += 1;
    return [places[start].at, places[end].at];
  }

  // The words around the first match, every match among them marked.
  function context(page, terms) {
    const ranges = [];
    for (const term of terms) {
      for (let at = page.folded.indexOf(term); at >= 0; at = page.folded.indexOf(term, at + 1))
        ranges.push([at, at + term.length]);
    }
    ranges.sort((a, b) => a[0] - b[0]);
    const places = foldedPlaces(page.text);
    const marked = ranges.map(([from, to]) => originalRange(places, from, to));
    const first = marked[0];
    let start = Math.max(0, first[0] - ContextChars);
    let end = Math.min(page.text.length, first[1] + ContextChars);
    if (start > 0) start = page.text.indexOf(' ', start) + 1 || first[0];
    if (end < page.text.length) end = Math.max(page.text.lastIndexOf(' ', end), first[1]);
    if (start > first[0]) start = first[0];
    const paragraph = document.createElement('p');
    paragraph.className = 'context';
    let at = start;
    if (start > 0) paragraph.append('… ');
    for (const [from, to] of marked) {
      if (to <= at || from >= end) continue;
      paragraph.append(page.text.slice(at, Math.max(at, from)));
      const mark = document.createElement('mark');
      mark.textContent = page.text.slice(Math.max(at, from), Math.min(to, end));
      paragraph.append(mark);
      at = Math.min(to, end);
    }
    paragraph.append(page.text.slice(at, end));
    if (end < page.text.length) paragraph.append(' …');
    return paragraph;
  }

  function result(page, terms) {
    const item = document.createElement('li');
    const folder = folderUrl(page.issue.f);
    const count = page.record.p.length;
    const link = document.createElement('a');
    link.href = folder + '/' + page.link;
    link.textContent = count > 1 ? `${page.record.t}, page ${page.number}` : page.record.t;
    const where = document.createElement('span');
    where.className = 'where';
    where.textContent = count > 1
      ? ` in ${page.issue.n} (${page.record.w}, page ${page.number} of ${count})`
      : ` in ${page.issue.n} (${page.record.w})`;
    item.append(link, where, context(page, terms));
    if (page.record.k !== undefined && page.issue.y !== undefined) {
      const play = document.createElement('a');
      play.href = `${folder}/${folderUrl(page.issue.y)}#keys=${encodeURIComponent(page.record.k)}`;
      play.className = 'play';
      play.textContent = `Play “${page.record.t}” in the reader`;
      const line = document.createElement('p');
      line.append(play);
      item.append(line);
    }
    return item;
  }

  function search(query) {
    list.replaceChildren();
    if (!index) {
      status.textContent = 'The search index (search-index.js) is missing.';
      return;
    }
    const terms = fold(query).split(/\s+/).filter((term) => term.length > 0);
    if (terms.length === 0) {
      status.textContent =
        `Type words to search ${index.issues.length} issues (${pages.length} pages).`;
      return;
    }
    const found = pages.filter((page) => terms.every((term) => page.folded.includes(term)));
    const shown = found.slice(0, MostShown);
    for (const page of shown) list.append(result(page, terms));
    const what = found.length === 1 ? '1 page matches' :
      `${found.length === 0 ? 'No' : found.length} pages match`;
    status.textContent = `${what} “${query.trim()}”` +
      (found.length > shown.length ? `; the first ${shown.length} are listed.` : '.');
  }

  function queryOfAddress() {
    const hash = new URLSearchParams(location.hash.slice(1));
    if (hash.has('q')) return hash.get('q');
    return new URLSearchParams(location.search).get('q') || '';
  }

  function run(query, remember) {
    if (remember) history.replaceState(null, '', '#q=' + encodeURIComponent(query));
    search(query);
  }

  let pending = 0;
  box.addEventListener('input', () => {
    clearTimeout(pending);
    pending = setTimeout(() => run(box.value, true), 200);
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    clearTimeout(pending);
    run(box.value, true);
  });
  window.addEventListener('hashchange', () => {
    box.value = queryOfAddress();
    run(box.value, false);
  });
  // Words typed while the page was still loading are kept, unless the address asks for others.
  const asked = queryOfAddress();
  if (asked !== '' || box.value === '') box.value = asked;
  run(box.value, false);
})();
