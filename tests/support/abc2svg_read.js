// Reads a file of ABC tunes with abc2svg, as a web page that loads its scripts would; what the
// checks of abc2svg_check.js and abc2svg_voices.js share.
'use strict';

const fs = require('fs');
const path = require('path');
const vm = require('vm');

// Loads abc2svg-1.js and the scripts named in extraScripts from dir, then reads tuneFile.
// Returns its text, the tunes ({first, voices}: abc2svg's model of each) and abc2svg's messages.
// The scripts define globals (abc2svg, Abc, ToAudio), as in a web page.
function readTunes(dir, tuneFile, extraScripts = []) {
  const load = (name) =>
    vm.runInThisContext(fs.readFileSync(path.join(dir, name), 'utf8'), {filename: name});
  load('abc2svg-1.js');
  extraScripts.forEach(load);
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
  return {text, tunes, faults};
}

module.exports = {readTunes};
