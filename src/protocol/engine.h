// One engine: everything a game needs, owned in one place. The front end
// drives one; tests and tools make their own. Only the pattern tables and
// the hash keys are shared by all engines of a process (built once, then
// read-only).
//
//     Engine engine(stdout);       // tables built, table sized, worker started
//     LineReader in = line_reader_from_file(stdin);
//     run_command_loop(engine, in);
//
// Threads: the command thread runs the command loop and owns everything;
// the worker thread runs one think at a time (think_and_reply) and while it
// does, the command thread touches only the relaxed time keys and max_depth
// of settings, the limits, record.empty_cells and the reply sink. Every other
// command waits for the worker to be idle first.
#pragma once

#include <cstdint>
#include <cstdio>

#include "position/geometry.h"
#include "position/position.h"
#include "protocol/analysis.h"
#include "protocol/game_record.h"
#include "protocol/reply.h"
#include "protocol/settings.h"
#include "protocol/worker.h"
#include "search/best_moves.h"
#include "search/search.h"
#include "search/search_threads.h"
#include "search/time_control.h"
#include "search/transposition_table.h"

struct Engine {
    // Replies go to replies (standard output when null).
    explicit Engine(std::FILE* replies = nullptr);
    // Waits for a running think to finish, then stops the worker.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    ReplySink out;
    EngineSettings settings;
    GameRecord record;
    Geometry geometry;  // of the record's board
    Position position;  // on geometry
    TranspositionTable table;
    SearchLimits limits;
    SearchState search;
    SearchThreads threads;                  // the helpers beside the worker's search, if any
    ThinkRequest request;                   // what the next think answers
    BlockedCells blocked;                   // cells no answer chooses
    RankedMove ranked[ROOT_MOVE_CAPACITY];  // the latest N best moves
    Worker worker;
};
