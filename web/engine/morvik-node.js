// The WebAssembly engine as a protocol engine under Node: commands on standard
// input, replies on standard output, as the native engine.
//   node morvik-node.js
'use strict';

// Node's fetch cannot read local files; without it the runtime reads the .wasm
// from disk (the same as starting Node with --no-experimental-fetch).
delete globalThis.fetch;

const engine = require('./morvik.js');

// Keep at most this much input queued ahead of the engine.
const BACKLOG_LIMIT = 1 << 20;

function resumeWhenDrained() {
  if (engine.morvikInputBacklog() > BACKLOG_LIMIT) setTimeout(resumeWhenDrained, 10);
  else process.stdin.resume();
}

process.stdin.on('data', (chunk) => {
  engine.morvikInput(new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.length).slice());
  if (engine.morvikInputBacklog() > BACKLOG_LIMIT) {
    process.stdin.pause();
    setTimeout(resumeWhenDrained, 10);
  }
});
process.stdin.on('end', () => engine.morvikInputEnd());
