// Reads one ABC tune with abcjs, as a web page would, and says what it lost.
// Usage: node abcjs_check.js ABCJS_DIR TUNE.abc TEMPO [TUNES]
// Prints nothing and exits 0 when abcjs parses the file as TUNES tunes (1 when not given) without
// a warning, finds as many notes and rests in each tune line as the line's text holds, and reads
// the tempo of each as TEMPO beats per minute; else prints one line per fault and exits 1.
'use strict';

const fs = require('fs');

const [abcjsDir, tuneFile, tempoText, tunesText] = process.argv.slice(2);
const ABCJS = require(abcjsDir);
const text = fs.readFileSync(tuneFile, 'utf8');
const faults = [];

// The tune lines: every line after the header block that is not a comment or a field.
function tuneLines(abc) {
  return abc.split('\n').filter(
      (line) => line !== '' && !line.startsWith('%') && !/^[A-Za-z]:/.test(line));
}

// Notes and rests as the tune writers write them: accidentals, a letter, octave marks; or z, x.
function notesInText(line) {
  return (line.match(/[_^=]*[A-Ga-g][,']*|[zx]/g) || []).length;
}

// The notes and rests abcjs found in each line of music it made.
function notesSeen(tune) {
  return tune.lines.filter((line) => line.staff).map((line) => {
    let count = 0;
    for (const staff of line.staff) {
      for (const voice of staff.voices) {
        count += voice.filter((element) => element.el_type === 'note').length;
      }
    }
    return count;
  });
}

const tunes = ABCJS.parseOnly(text);
const wantedTunes = Number(tunesText || 1);
if (tunes.length !== wantedTunes) faults.push(`abcjs found ${tunes.length} tunes, not ${wantedTunes}`);
for (const tune of tunes) {
  for (const warning of tune.warnings || []) faults.push(`abcjs warns: ${warning}`);
}

const expected = tuneLines(text).map(notesInText);
const seen = tunes.flatMap(notesSeen);
if (seen.length !== expected.length) {
  faults.push(`abcjs made ${seen.length} lines of music of ${expected.length} tune lines`);
}
for (let i = 0; i < Math.min(seen.length, expected.length); ++i) {
  if (seen[i] !== expected[i]) {
    faults.push(`tune line ${i + 1}: abcjs sees ${seen[i]} notes and rests of ${expected[i]}`);
  }
}
// The tempo in quarter notes a minute, as the Q: line says it: getBpm() counts the meter's beats,
// dotted quarters in 6/8.
for (const tune of tunes) {
  const tempo = tune.metaText.tempo || {bpm: 0, duration: [0.25]};
  const bpm = tempo.bpm * tempo.duration.reduce((sum, d) => sum + d, 0) / 0.25;
  if (bpm !== Number(tempoText)) faults.push(`abcjs reads the tempo as ${bpm}, not ${tempoText}`);
}

for (const fault of faults) console.log(fault);
process.exitCode = faults.length === 0 ? 0 : 1;
