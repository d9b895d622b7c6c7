// The command thread: reads protocol lines and dispatches them.
//
// In-process use (tests, fuzzers):
//     start_engine();                         // once per process is enough
//     reset_engine_state();                   // clean slate for this run
//     set_reply_stream(out);                  // optional, default stdout
//     LineReader in = line_reader_from_memory(data, size);
//     run_command_loop(in);                   // back on END or end of input
// When run_command_loop returns no think runs or is pending, and every
// reply has been written.
#pragma once

#include "protocol/line_reader.h"

// Start-up after the console check: the worker thread, the pattern tables,
// the Zobrist keys and the transposition table (50 MiB limit). Only the first
// call of a process does anything.
void start_engine();

// Wait until the worker is idle, then empty the game record, forget the board
// and restore every INFO setting to its default. The table keeps its size.
void reset_engine_state();

// Read and dispatch lines until END or the end of the input.
void run_command_loop(LineReader& input);
