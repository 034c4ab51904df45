// Reads one ABC tune of voices with abc2svg and says how many notes its player plays in each.
// Usage: node abc2svg_voices.js ABC2SVG_DIR TUNE.abc
// Prints "voice I: notes N" for each voice, in order, N the notes its player (snd-1.js) sounds:
// a note tied on from the one before sounds on and is not played again. Then a line for each
// message abc2svg gave.
'use strict';

const path = require('path');
const {readTunes} = require(path.join(__dirname, 'abc2svg_read.js'));

const [dir, tuneFile] = process.argv.slice(2);
const {text, tunes, faults} = readTunes(dir, tuneFile);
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
