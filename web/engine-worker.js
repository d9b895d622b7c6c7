// Runs the WebAssembly engine off the page's thread. The page posts protocol
// lines (strings) and receives the engine's reply lines, as a manager would
// talk to it over pipes. This worker is the runtime's main thread: it never
// blocks, it only passes lines in and out; the engine's own command and search
// threads run in further workers started by the runtime.
'use strict';

const encoder = new TextEncoder();
const decoder = new TextDecoder();
let partial = '';

var Module = {
  // The runtime's thread workers load the engine script itself, not this file.
  mainScriptUrlOrBlob: new URL('morvik.js', self.location.href).href,
  morvikOutput(fd, bytes) {
    const text = partial + decoder.decode(bytes);
    const lines = text.split('\n');
    partial = lines.pop();
    for (const line of lines) postMessage({ line: line.replace(/\r$/, ''), fd });
  },
  onRuntimeInitialized() {
    postMessage({ ready: true });
  },
  onExit(status) {
    postMessage({ exit: status });
  },
  onAbort(what) {
    postMessage({ error: String(what) });
  },
};

onmessage = (event) => {
  Module.morvikInput(encoder.encode(event.data + '\n'));
};

if (!self.crossOriginIsolated) {
  postMessage({ error: 'The page is not cross-origin isolated, so the engine cannot use threads. Serve it with scripts/serve-web.sh.' });
} else {
  importScripts('morvik.js');
}
