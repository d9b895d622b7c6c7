// The game as the manager describes it: the board size and the moves in order
// of arrival, each with its owner.
#pragma once

#include <cstdint>

#include "core/relaxed_int.h"
#include "core/types.h"
#include "position/position.h"
#include "protocol/line_reader.h"

constexpr int WHO_OWN = 1;
constexpr int WHO_OPPONENT = 2;
constexpr int WHO_WINNING_LINE = 3;

struct RecordedMove {
    int32_t x;
    int32_t y;
    int32_t who;
};

constexpr int DEFAULT_BOARD_SIDE = 20;

struct GameRecord {
    int32_t width = 0;
    int32_t height = 0;
    int32_t count = 0;
    RecordedMove moves[MAX_CELLS];
    bool board_ready = false;  // a START/RECTSTART came, or the default board was set up
    // Empty cells, safe to read from any thread (the budget refresh runs on
    // the command thread while the worker may add its move).
    RelaxedInt empty_cells{0};
};

struct Engine;

// Refuses sizes outside 5..32 with an ERROR. Otherwise empties the record,
// builds the geometry and answers OK, or reports the board and the
// settings as two MESSAGE lines when reply_ok is false.
void setup_board(Engine& engine, int32_t width, int32_t height, bool reply_ok);
void ensure_board(Engine& engine);   // the default 20x20 board unless one was set up
void restart_board(Engine& engine);  // empty the record, keep the size; OK

bool on_record_board(const GameRecord& record, int32_t x, int32_t y);
// The index of the record's move on x,y; -1 when the cell is empty.
int find_move(const GameRecord& record, int32_t x, int32_t y);

// Append a move (who 1, 2 or 3); false with an ERROR when off the board or occupied.
bool record_move(Engine& engine, int32_t x, int32_t y, int32_t who);
void take_back(Engine& engine, int32_t x, int32_t y);

// Empties the record (keeping the size) and reads the moves of a BOARD/YXBOARD
// block up to DONE into it, line by line through line. Answers false when the
// input ended before DONE.
bool read_board_block(Engine& engine, LineReader& input, char* line);

// [0] empty cells, [1..3] moves with who 1..3.
void record_counts(const GameRecord& record, int32_t counts[4]);

// Write the record into the position's stone list; the engine moves next.
void load_position(const GameRecord& record, Position& pos);
