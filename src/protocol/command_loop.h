// The command thread: reads protocol lines and dispatches them to an engine.
//
// In-process use (tests, fuzzers):
//     Engine engine(out);                     // replies to out (default stdout)
//     LineReader in = line_reader_from_memory(data, size);
//     run_command_loop(engine, in);           // back on END or end of input
// When run_command_loop returns no think runs or is pending, and every
// reply has been written.
#pragma once

#include "protocol/line_reader.h"

struct Engine;

// Read and dispatch lines until END or the end of the input.
void run_command_loop(Engine& engine, LineReader& input);
