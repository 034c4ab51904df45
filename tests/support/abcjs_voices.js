// Reads one ABC tune of voices with abcjs, as a web page would, and says what it found in each.
// Usage: node abcjs_voices.js ABCJS_DIR TUNE.abc
// Prints "voice I: notes N rests R" for each voice, in order, then a line for each fault: a
// warning, a tune count other than one, or a line of music that lacks a staff for a voice.
'use strict';

const fs = require('fs');

const [abcjsDir, tuneFile] = process.argv.slice(2);
const ABCJS = require(abcjsDir);
const tunes = ABCJS.parseOnly(fs.readFileSync(tuneFile, 'utf8'));
const faults = [];
if (tunes.length !== 1) faults.push(`abcjs found ${tunes.length} tunes, not 1`);
const counts = [];
for (const tune of tunes) {
  for (const warning of tune.warnings || []) faults.push(`abcjs warns: ${warning}`);
  const lines = tune.lines.filter((line) => line.staff);
  const staves = Math.max(0, ...lines.map((line) => line.staff.length));
  lines.forEach((line, i) => {
    if (line.staff.length !== staves) {
      faults.push(`line ${i + 1} of music has ${line.staff.length} staves of ${staves}`);
    }
    line.staff.forEach((staff, s) => {
      counts[s] = counts[s] || {notes: 0, rests: 0};
      for (const voice of staff.voices) {
        for (const element of voice) {
          if (element.el_type !== 'note') continue;
          if (element.rest) counts[s].rests++;
          else counts[s].notes++;
        }
      }
    });
  });
}
counts.forEach((count, i) => console.log(`voice ${i + 1}: notes ${count.notes} rests ${count.rests}`));
for (const fault of faults) console.log(fault);
