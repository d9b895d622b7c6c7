// The thinking output of INFO show_detail, written by the worker as MESSAGE
// lines between root moves and after iterations, never from inside the tree.
//
// Bit 1, live board marks, for an iteration only when the iteration before it
// took at least LIVE_MARKS_MIN_PREVIOUS_MS: then the iteration under way is at
// least about as long, so a GUI gets one iteration's marks (two or three lines
// per root move) at most per that many milliseconds of search:
//     MESSAGE REALTIME POS x,y      a root move is being searched
//     MESSAGE REALTIME DONE x,y     its search ended
//     MESSAGE REALTIME BEST x,y     it is the iteration's best so far
//     MESSAGE REALTIME LOST x,y     it is proven lost
//     MESSAGE REALTIME REFRESH      the iteration ended (clear the marks) ...
//     MESSAGE REALTIME BEST x,y     ... and this is its move
// Bit 2, a line per completed iteration that scored its moves, and one at the end:
//     MESSAGE depth D value V nodes N nps S time T pv x,y x,y ...
//     MESSAGE played x,y depth D value V time T [threads N]
// V is a score, "win in K" or "loss in K" (proven by the iteration of depth K),
// or "none" at the end when no search scored the move. Times are milliseconds
// since the think began; nodes count the alpha-beta calls of the search. With
// more than one search thread, the iteration lines are the main thread's,
// the end line gives the deepest iteration any thread completed (the move
// played comes from it) and the number of threads.
#pragma once

#include <cstdint>

#include "position/position.h"
#include "protocol/reply.h"
#include "search/root_listener.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"

constexpr int32_t LIVE_MARKS_MIN_PREVIOUS_MS = 50;
// Moves of a best line: with the rest of its line well inside a reply.
constexpr int PV_CAPACITY = 100;

struct ThinkReport {
    int32_t detail = 0;  // the show_detail bits
    ReplySink* out = nullptr;
    const Position* pos = nullptr;
    const TranspositionTable* table = nullptr;
    int32_t think_start = 0;
    // The iteration under way.
    int depth = 0;
    int32_t iteration_start = 0;
    int32_t previous_iteration_ms = 0;
    bool marks_on = false;
    CellIndex open_move = NO_MOVE;  // marked POS and not yet DONE
    // The last completed iteration.
    int completed_depth = 0;
    int32_t value = NO_VALUE;  // of the last iteration that scored its moves
    int value_depth = 0;
    int threads = 1;  // that searched
};

// Ready for a think on pos with table, begun at clock now; lines go to out.
// All three must outlive the think.
void start_think_report(ThinkReport& report, int32_t detail, ReplySink& out, const Position& pos,
                        const TranspositionTable& table, int32_t now);

// The listener that writes the report's lines; an empty one when detail is 0.
RootListener think_listener(ThinkReport& report);

// One event of the root search, seen at clock now.
void report_root_event(ThinkReport& report, const RootEvent& event, int32_t now);

// After the search: how many threads searched, and the deeper result of a
// helper where the move came from it.
void report_threads(ThinkReport& report, const SearchThreads& threads);

// Closes a mark left open by an abandoned iteration.
void close_think_report(ThinkReport& report);
// That, then the end line of a think that played a move.
void finish_think_report(ThinkReport& report, CellIndex played, int32_t now);

// " x,y x,y ..." of length moves of a line on pos, cut at capacity.
void format_line(const Position& pos, const CellIndex* line, int length, char* text, int capacity);

// "123", "win in K" or "loss in K" for a value proven at depth K.
void format_value(int32_t value, int depth, char* text, int capacity);
