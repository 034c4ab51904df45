// Reads ABC tunes with abc2svg, as its player would, and says what it lost.
// Usage: node abc2svg_check.js ABC2SVG_DIR TUNES.abc TEMPO [TUNES]
// Prints nothing and exits 0 when abc2svg reads the file without a message, finds TUNES tunes
// (1 when not given), each with the tempo TEMPO, and plays as many notes as the text holds (a
// note tied to the one before it sounds on, so it is not played again); else prints one line
// per fault and exits 1.
'use strict';

const path = require('path');
const {readTunes} = require(path.join(__dirname, 'abc2svg_read.js'));

const [dir, tuneFile, tempoText, tunesText] = process.argv.slice(2);
const {text, tunes, faults} = readTunes(dir, tuneFile, ['toaudio-1.js']);

// The notes in the tune lines, but for those tied to the note before.
function notesInText(abc) {
  const body = abc.split('\n').filter(
      (line) => line !== '' && !line.startsWith('%') && !/^[A-Za-z]:/.test(line)).join('\n');
  const notes = (body.match(/[_^=]*[A-Ga-g][,']*/g) || []).length;
  const tied = (body.match(/-[\s|\]]*[_^=]*[A-Ga-g]/g) || []).length;
  return notes - tied;
}

const wantedTunes = Number(tunesText || 1);
if (tunes.length !== wantedTunes) faults.push(`abc2svg found ${tunes.length} tunes, not ${wantedTunes}`);
let played = 0;
for (const tune of tunes) {
  const audio = ToAudio();
  audio.add(tune.first, tune.voices);
  played += audio.clear().filter((event) => event[2] >= 0 && event[5] === 1).length;
  for (let s = tune.first; s; s = s.ts_next) {
    if (!s.tempo) continue;
    const beat = s.tempo_notes.reduce((sum, note) => sum + note, 0);
    const bpm = s.tempo * beat / (abc2svg.C.BLEN / 4);
    if (bpm !== Number(tempoText)) faults.push(`abc2svg reads the tempo as ${bpm}, not ${tempoText}`);
    break;
  }
}
const written = notesInText(text);
if (played !== written) faults.push(`abc2svg plays ${played} notes of the ${written} written`);

for (const fault of faults) console.log(fault);
process.exitCode = faults.length === 0 ? 0 : 1;
