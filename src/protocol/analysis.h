// The analysis and opening commands: the N best moves, blocked cells,
// balanced moves and the Swap2 opening. The command thread reads and checks
// them; the worker answers them as it answers a move request.
//
//     YXNBEST N                        N lines "MESSAGE nbest K value V depth D pv ...", then "x,y"
//     YXBLOCK / x,y ... / DONE         cells no answer chooses, until YXBLOCKRESET or a new game
//     YXBALANCEONE B                   "x,y"
//     YXBALANCETWO B                   "x,y x,y"
//     SWAP2BOARD / x,y ... / DONE      0 stones: "x,y x,y x,y"; 3: "SWAP", "x,y" or "x,y x,y"; 5: "SWAP" or "x,y"
#pragma once

#include <cstdint>

#include "protocol/game_record.h"
#include "protocol/line_reader.h"
#include "search/cell_set.h"

enum class RequestKind : uint8_t { MOVE, BEST_MOVES, BALANCE_ONE, BALANCE_TWO, SWAP2 };

constexpr int SWAP2_MAX_STONES = 5;

// What the next think answers. Set by the command thread while the worker
// is idle; the worker takes it and leaves a plain move request behind.
struct ThinkRequest {
    RequestKind kind = RequestKind::MOVE;
    int32_t count = 0;  // BEST_MOVES: how many
    int32_t bias = 0;   // BALANCE_*: the value sought
    int32_t stone_count = 0;
    RecordedMove stones[SWAP2_MAX_STONES];  // SWAP2: the opening so far, in play order
};

struct BlockedCells {
    int32_t count = 0;
    CellSet cells{};
};

struct Engine;

// The blocked cells for a search: none when the set is empty.
const CellSet* blocked_cells(const Engine& engine);
void clear_blocked_cells(Engine& engine);

// The commands' reading and checks, on the command thread after the worker
// is idle. A request that passes is left in engine.request, and the answer
// is true: wake the worker for it. Otherwise one ERROR line is written and
// nothing changes. The block readers answer false when the input ended
// inside the block, whose lines they read up to DONE.
bool request_best_moves(Engine& engine, const char* line);
bool request_balance(Engine& engine, const char* line, RequestKind kind);
bool read_blocked_cells(Engine& engine, LineReader& input, char* line);
bool read_swap2_board(Engine& engine, LineReader& input, char* line, bool& wake);

// The opening stones of a SWAP2 request as the position, the next colour to move.
void load_opening(const ThinkRequest& request, Position& pos);

struct ThinkReport;

// The worker's answer to an analysis request, on the loaded position with
// the turn clock started.
void answer_analysis(Engine& engine, const ThinkRequest& request, ThinkReport& report);
