// The game as the manager describes it: the board size and the moves in order
// of arrival, each with its owner.
#pragma once

#include <cstdint>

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

struct GameRecord {
    int32_t width;
    int32_t height;
    int32_t count;
    RecordedMove moves[MAX_CELLS];
};

extern GameRecord game_record;
extern bool board_ready;  // a START/RECTSTART came, or the default board was set up

// Empty the record, forget the board (width and height 0) and clear board_ready:
// the state of a freshly started engine. Call only while no think runs.
void reset_game_record();

// Refuses sizes outside 5..32 with an ERROR. Otherwise empties the record,
// sets the Position's geometry and answers OK, or reports the board and the
// settings as two MESSAGE lines when reply_ok is false.
void setup_board(int32_t width, int32_t height, bool reply_ok);
void ensure_board();   // the default 20x20 board unless one was set up
void restart_board();  // empty the record, keep the size; OK

// Append a move (who 1, 2 or 3); false with an ERROR when off the board or occupied.
bool record_move(int32_t x, int32_t y, int32_t who);
void take_back(int32_t x, int32_t y);

// Empties the record (keeping the size) and reads the moves of a BOARD/YXBOARD
// block up to DONE into it, line by line through line. Answers false when the
// input ended before DONE.
bool read_board_block(LineReader& input, char* line);

// [0] empty cells, [1..3] moves with who 1..3.
void record_counts(int32_t counts[4]);

// Empty cells of the record, safe to read from any thread (the budget refresh
// runs on the command thread while the worker may add its move).
int32_t empty_cell_count();

// Write the record into the Position's stone list; the engine moves next.
void load_position(Position& pos = engine_position);
