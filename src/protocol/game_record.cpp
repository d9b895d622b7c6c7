/*
 * Keeps the manager's account of the game as a list of moves in order of arrival and converts it
 * into the position a think searches. Edits touch only the list and its counters; load_position
 * rebuilds the stones from it, so a Position is never patched move by move. Every edit ends by
 * refreshing empty_cells, which the command thread may read while the worker adds its move. A cell
 * appears at most once in the list, and the lookups rely on that.
 */
#include "protocol/game_record.h"

#include "protocol/engine.h"
#include "protocol/parsing.h"
#include "protocol/reply.h"

namespace {

// Must follow every change of size or count, since the budget refresh reads only this value: 20x20
// with 3 moves gives 397.
void note_record_changed(GameRecord& record) { record.empty_cells = record.width * record.height - record.count; }

// An empty record of the given size; board_ready is kept.
void clear_record(GameRecord& record, int32_t width, int32_t height) {
    // Old entries stay in moves; a count of 0 puts them out of reach.
    record.width = width;
    record.height = height;
    record.count = 0;
    note_record_changed(record);
}

}  // namespace

bool on_record_board(const GameRecord& record, int32_t x, int32_t y) {
    return x >= 0 && x < record.width && y >= 0 && y < record.height;
}

int find_move(const GameRecord& record, int32_t x, int32_t y) {
    for (int i = 0; i < record.count; ++i)
        if (record.moves[i].x == x && record.moves[i].y == y) return i;
    return -1;
}

void setup_board(Engine& engine, int32_t width, int32_t height, bool reply_ok) {
    // Both checks come before any change, so a refused size keeps the former record and geometry.
    // On a new engine the width then stays 0, which think_and_reply tests for.
    if (width < MIN_BOARD_SIDE || height < MIN_BOARD_SIDE) {
        reply(engine.out, "ERROR", "Minimal board size is %d*%d", MIN_BOARD_SIDE, MIN_BOARD_SIDE);
        return;
    }
    if (width > MAX_BOARD_SIDE || height > MAX_BOARD_SIDE) {
        reply(engine.out, "ERROR", "Maximal board size is %d*%d", MAX_BOARD_SIDE, MAX_BOARD_SIDE);
        return;
    }
    clear_record(engine.record, width, height);
    build_geometry(engine.geometry, width, height);
    if (reply_ok) {
        reply(engine.out, "", "OK");
        return;
    }
    const EngineSettings& settings = engine.settings;
    reply(engine.out, "MESSAGE", "Width: %d, Height: %d, Rule: %s", width, height, rule_name(settings.rule));
    reply(engine.out, "MESSAGE", "max_memory = %d, timeout_turn = %d, timeout_match = %d", settings.max_memory,
          static_cast<int32_t>(settings.timeout_turn), static_cast<int32_t>(settings.timeout_match));
}

void ensure_board(Engine& engine) {
    if (engine.record.board_ready) return;
    setup_board(engine, DEFAULT_BOARD_SIDE, DEFAULT_BOARD_SIDE, false);
    engine.record.board_ready = true;
}

void restart_board(Engine& engine) {
    clear_record(engine.record, engine.record.width, engine.record.height);
    reply(engine.out, "", "OK");
}

bool record_move(Engine& engine, int32_t x, int32_t y, int32_t who) {
    GameRecord& record = engine.record;
    // Refusing an occupied cell keeps cells unique and so bounds count by the number of cells on
    // the board.
    if (!on_record_board(record, x, y) || find_move(record, x, y) >= 0) {
        if (who == WHO_OWN) reply(engine.out, "ERROR", "my move [%d,%d]", x, y);
        else if (who == WHO_OPPONENT) reply(engine.out, "ERROR", "opponents's move [%d,%d]", x, y);
        else reply(engine.out, "ERROR", "winning move [%d,%d]", x, y);
        return false;
    }
    // The value of who is not checked here, yet record_counts uses it as an array index, so
    // callers must pass 1 to 3.
    record.moves[record.count++] = RecordedMove{x, y, who};
    note_record_changed(record);
    return true;
}

void take_back(Engine& engine, int32_t x, int32_t y) {
    GameRecord& record = engine.record;
    if (!on_record_board(record, x, y)) {
        reply(engine.out, "ERROR", "bad coordinates [%d,%d]", x, y);
        return;
    }
    const int index = find_move(record, x, y);
    if (index < 0) {
        reply(engine.out, "ERROR", "There is no chess at [%d,%d].", x, y);
        return;
    }
    // The later moves shift down one place, which keeps the order of arrival: removing index 1 of
    // 4 moves entries 2 and 3 to 1 and 2.
    for (int i = index + 1; i < record.count; ++i) record.moves[i - 1] = record.moves[i];
    --record.count;
    note_record_changed(record);
    reply(engine.out, "", "OK");
}

bool read_board_block(Engine& engine, LineReader& input, char* line) {
    // A block is a whole new position: managers send it to continue a saved
    // game, to undo or redo, or before every move.
    clear_record(engine.record, engine.record.width, engine.record.height);
    // A bad line costs one ERROR and reading goes on, so the lines after it still count. If the
    // input ends early, the moves read so far stay in the record.
    for (;;) {
        if (!read_line(input, line)) return false;
        if (match_word(line, "DONE")) return true;
        int32_t x, y, who;
        if (parse_triple(line, x, y, who) && who >= WHO_OWN && who <= WHO_WINNING_LINE) record_move(engine, x, y, who);
        else reply(engine.out, "ERROR", "x,y,who or DONE expected after BOARD");
    }
}

void record_counts(const GameRecord& record, int32_t counts[4]) {
    counts[0] = record.width * record.height - record.count;
    counts[1] = counts[2] = counts[3] = 0;
    for (int i = 0; i < record.count; ++i) ++counts[record.moves[i].who];
}

void load_position(const GameRecord& record, Position& pos) {
    int32_t counts[4];
    record_counts(record, counts);
    // Black moves first and the engine is to move, so equal counts make it black: 3 own against 3
    // is BLACK, 2 own against 3 is WHITE.
    const int32_t own_code = counts[WHO_OWN] >= counts[WHO_OPPONENT] ? BLACK : WHITE;
    // The xor with 3 swaps 1 and 2, so it depends on the two colours having those codes.
    const int32_t opponent_code = own_code ^ 3;
    pos.stone_count = 0;
    for (int i = 0; i < record.count; ++i) {
        const RecordedMove& move = record.moves[i];
        const int32_t code = move.who == WHO_OWN ? own_code : move.who == WHO_OPPONENT ? opponent_code : WINNING_LINE;
        pos.stones[pos.stone_count++] = StoneEntry{cell_index(pos, move.x, move.y), code};
    }
    pos.side_to_move = own_code;
}
