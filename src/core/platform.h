// The only place that talks to the operating system beyond the standard library.
#pragma once

#include <cstdint>

// Read standard input as bytes: no end-of-file marker inside the data, so
// every build reads the same lines.
void use_binary_input();

// True when standard input is an interactive console rather than a pipe.
bool stdin_is_console();

// Current working-set (resident) size of the process in bytes; 0 if unknown.
int64_t working_set_bytes();

// Zero-filled memory straight from the operating system, which supplies the
// pages only when they are first used, so a large block costs nothing until
// then. nullptr when the block cannot be had.
void* allocate_zeroed_pages(uint64_t bytes);
void release_zeroed_pages(void* block, uint64_t bytes);

// Calendar time in seconds since the epoch.
int64_t calendar_seconds();
