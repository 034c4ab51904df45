// Reads one ABC tune of voices with abc2svg and says how many notes its player plays in each.
// Usage: node abc2svg_voices.js ABC2SVG_DIR TUNE.abc
// Prints "voice I: notes N" for each voice, in order, N the notes its player (snd-1.js) sounds:
// a note tied on from the one before sounds on and is not played again. Then a line for each
// message abc2svg gave.
'use strict';

const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [dir, tuneFile] = process.argv.slice(2);
// abc2svg's scripts are plain scripts that define globals, as in a web page.
const load = (name) =>
  vm.runInThisContext(fs.readFileSync(path.join(dir, name), 'utf8'), {filename: name});
load('abc2svg-1.js');
abc2svg.loadjs = (name, relay, onerror) => {
  try {
    load(name);
    if (relay) relay();
  } catch (e) {
    if (onerror) onerror();
  }
};

const text = fs.readFileSync(tuneFile, 'utf8');
const faults = [];
const tunes = [];
const user = {
  errmsg: (message) => faults.push(`abc2svg says: ${message}`),
  img_out: () => {},
  read_file: () => '',
  get_abcmodel: (first, voices) => tunes.push({first, voices}),
};
abc2svg.modules.load(text);
new Abc(user).tosvg(path.basename(tuneFile), text);
if (tunes.length !== 1) faults.push(`abc2svg found ${tunes.length} tunes, not 1`);
for (const tune of tunes) {
  const played = tune.voices.map(() => 0);
  for (let s = tune.first; s; s = s.ts_next) {
    if (s.type !== abc2svg.C.NOTE) continue;
    played[s.v] += s.notes.filter((note) => !note.tie_s).length;
  }
  played.forEach((notes, v) => console.log(`voice ${v + 1}: notes ${notes}`));
}
for (const fault of faults) console.log(fault);
