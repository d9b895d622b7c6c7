// Standard input and output of the WebAssembly engine (linked with --js-library).
//
// The engine reads its commands on one thread while its search thread writes
// replies. The runtime's own stdin device would read on the main JavaScript
// thread and block it, and every output call waits on that thread, so a reply
// could not leave while the engine waits for the next command. Here the main
// thread never blocks: it only queues input bytes into a ring in shared memory,
// and the engine's command thread waits on that ring with Atomics.wait.
//
// Host side (main JavaScript thread), installed on Module:
//   Module.morvikInput(Uint8Array)   bytes for standard input
//   Module.morvikInputEnd()          end of standard input
//   Module.morvikOutput(fd, Uint8Array), if set, receives standard output (1)
//   and error (2); otherwise Node writes them to its own descriptors.

mergeInto(LibraryManager.library, {
  $MorvikIO__deps: ['malloc'],
  $MorvikIO__postset: 'if (!ENVIRONMENT_IS_PTHREAD) MorvikIO.install();',
  $MorvikIO: {
    // Ring layout: int32 bytes written, int32 bytes read, int32 ended, then the data.
    HEADER: 12,
    CAPACITY: 65536,
    ring: 0,
    pending: [],
    ended: false,
    retry: null,

    install: function() {
      Module['morvikInput'] = function(bytes) {
        MorvikIO.pending.push(bytes);
        MorvikIO.flush();
      };
      Module['morvikInputEnd'] = function() {
        MorvikIO.ended = true;
        MorvikIO.flush();
      };
      Module['morvikInputBacklog'] = function() {
        return MorvikIO.pending.reduce(function(sum, chunk) { return sum + chunk.length; }, 0);
      };
      addOnInit(function() { MorvikIO.flush(); });
    },

    ensureRing: function() {
      if (!MorvikIO.ring) {
        MorvikIO.ring = _malloc(MorvikIO.HEADER + MorvikIO.CAPACITY);
        new Int32Array(wasmMemory.buffer, MorvikIO.ring, 3).fill(0);
      }
      return MorvikIO.ring;
    },

    // Moves queued bytes into the ring as far as it has room; retries later
    // while the engine has not read enough.
    flush: function() {
      if (!runtimeInitialized) return;
      var ring = MorvikIO.ensureRing();
      var header = new Int32Array(wasmMemory.buffer, ring, 3);
      var data = new Uint8Array(wasmMemory.buffer, ring + MorvikIO.HEADER, MorvikIO.CAPACITY);
      var written = Atomics.load(header, 0);
      var room = MorvikIO.CAPACITY - ((written - Atomics.load(header, 1)) | 0);
      while (MorvikIO.pending.length && room > 0) {
        var chunk = MorvikIO.pending[0];
        var count = Math.min(chunk.length, room);
        for (var i = 0; i < count; ++i) data[(written + i) & (MorvikIO.CAPACITY - 1)] = chunk[i];
        written = (written + count) | 0;
        room -= count;
        if (count == chunk.length) MorvikIO.pending.shift();
        else MorvikIO.pending[0] = chunk.subarray(count);
      }
      Atomics.store(header, 0, written);
      if (!MorvikIO.pending.length && MorvikIO.ended) Atomics.store(header, 2, 1);
      Atomics.notify(header, 0);
      if (MorvikIO.pending.length && !MorvikIO.retry) {
        MorvikIO.retry = setTimeout(function() {
          MorvikIO.retry = null;
          MorvikIO.flush();
        }, 5);
      }
    },

    write: function(fd, bytes) {
      if (Module['morvikOutput']) {
        Module['morvikOutput'](fd, bytes);
        return;
      }
      var fs = require('fs');
      for (var done = 0; done < bytes.length;) {
        try {
          done += fs.writeSync(fd, bytes, done, bytes.length - done);
        } catch (e) {
          if (e.code != 'EAGAIN') throw e;
        }
      }
    },
  },

  // The ring's address, asked once by the reading thread.
  morvik_input_ring__deps: ['$MorvikIO'],
  morvik_input_ring__proxy: 'sync',
  morvik_input_ring__sig: 'i',
  morvik_input_ring: function() {
    return MorvikIO.ensureRing();
  },

  // Runs on the calling thread, not proxied: it may wait for input.
  fd_read__deps: ['$MorvikIO', 'morvik_input_ring'],
  fd_read__proxy: '',
  fd_read__sig: 'iiiii',
  fd_read: function(fd, iov, iovcnt, pnum) {
    if (fd != 0) return {{{ cDefine('EBADF') }}};
    // Each thread has its own copy of MorvikIO; this one learns the address once.
    var ring = MorvikIO.ring || (MorvikIO.ring = _morvik_input_ring());
    var header = new Int32Array(wasmMemory.buffer, ring, 3);
    var written;
    for (;;) {
      written = Atomics.load(header, 0);
      if (written != Atomics.load(header, 1) || Atomics.load(header, 2)) break;
      Atomics.wait(header, 0, written);
    }
    var read = Atomics.load(header, 1);
    var available = (written - read) | 0;
    var heap = new Uint8Array(wasmMemory.buffer);
    var words = new Int32Array(wasmMemory.buffer);
    var capacity = MorvikIO.CAPACITY, data = ring + MorvikIO.HEADER, total = 0;
    for (var i = 0; i < iovcnt && available > 0; ++i) {
      var base = words[(iov >> 2) + 2 * i], length = words[(iov >> 2) + 2 * i + 1];
      var count = Math.min(length, available);
      for (var j = 0; j < count; ++j) heap[base + j] = heap[data + ((read + j) & (capacity - 1))];
      read = (read + count) | 0;
      available -= count;
      total += count;
    }
    Atomics.store(header, 1, read);
    words[pnum >> 2] = total;
    return 0;
  },

  // Proxied to the main thread (the default for this call), which never blocks.
  fd_write__deps: ['$MorvikIO'],
  fd_write__proxy: 'sync',
  fd_write__sig: 'iiiii',
  fd_write: function(fd, iov, iovcnt, pnum) {
    if (fd != 1 && fd != 2) return {{{ cDefine('EBADF') }}};
    var words = new Int32Array(wasmMemory.buffer);
    var total = 0;
    for (var i = 0; i < iovcnt; ++i) total += words[(iov >> 2) + 2 * i + 1];
    var bytes = new Uint8Array(total);
    var heap = new Uint8Array(wasmMemory.buffer);
    for (var i = 0, at = 0; i < iovcnt; ++i) {
      var base = words[(iov >> 2) + 2 * i], length = words[(iov >> 2) + 2 * i + 1];
      bytes.set(heap.subarray(base, base + length), at);
      at += length;
    }
    MorvikIO.write(fd, bytes);
    words[pnum >> 2] = total;
    return 0;
  },
});
