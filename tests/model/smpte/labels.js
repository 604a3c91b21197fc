// Prints the SMPTE label of each frame count given, one a line, as the smpte-timecode package
// writes it: node labels.js RATE FRAME... (RATE 29.97 counts drop-frame labels).
"use strict";
const Timecode = require("smpte-timecode");

const rate = Number(process.argv[2]);
const drop = rate === 29.97;
for (const frames of process.argv.slice(3))
    console.log(new Timecode(Number(frames), rate, drop).toString());
