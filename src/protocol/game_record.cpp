#include "protocol/game_record.h"

#include <cstring>

#include "protocol/parsing.h"
#include "protocol/relaxed_int.h"
#include "protocol/reply.h"
#include "protocol/settings.h"

GameRecord game_record;
bool board_ready = false;

namespace {

RelaxedInt empty_cells{0};

void note_record_changed() { empty_cells = game_record.width * game_record.height - game_record.count; }

void clear_record() {
    std::memset(&game_record, 0, sizeof game_record);
}

void clear_moves() {
    const int32_t width = game_record.width, height = game_record.height;
    clear_record();
    game_record.width = width;
    game_record.height = height;
    note_record_changed();
}

const char* rule_name(int rule) {
    switch (rule) {
        case RULE_FREESTYLE: return "Freestyle";
        case RULE_STANDARD: return "Standard";
        case RULE_RENJU: return "Renju";
        default: return "Unknown";
    }
}

bool on_board(int32_t x, int32_t y) {
    return x >= 0 && x < game_record.width && y >= 0 && y < game_record.height;
}

int find_move(int32_t x, int32_t y) {
    for (int i = 0; i < game_record.count; ++i)
        if (game_record.moves[i].x == x && game_record.moves[i].y == y) return i;
    return -1;
}

}  // namespace

void reset_game_record() {
    clear_record();
    board_ready = false;
    note_record_changed();
}

void setup_board(int32_t width, int32_t height, bool reply_ok) {
    if (width < MIN_BOARD_SIDE || height < MIN_BOARD_SIDE) {
        reply("ERROR", "Minimal board size is %d*%d", MIN_BOARD_SIDE, MIN_BOARD_SIDE);
        return;
    }
    if (width > MAX_BOARD_SIDE || height > MAX_BOARD_SIDE) {
        reply("ERROR", "Maximal board size is %d*%d", MAX_BOARD_SIDE, MAX_BOARD_SIDE);
        return;
    }
    clear_record();
    game_record.width = width;
    game_record.height = height;
    note_record_changed();
    init_geometry(engine_position, width, height);
    if (reply_ok) {
        reply("", "OK");
    } else {
        reply("MESSAGE", "Width: %d, Height: %d, Rule: %s", width, height, rule_name(engine_settings.rule));
        reply("MESSAGE", "max_memory = %d, timeout_turn = %d, timeout_match = %d", engine_settings.max_memory,
              static_cast<int32_t>(engine_settings.timeout_turn), static_cast<int32_t>(engine_settings.timeout_match));
    }
}

void ensure_board() {
    if (board_ready) return;
    setup_board(20, 20, false);
    board_ready = true;
}

void restart_board() {
    clear_moves();
    reply("", "OK");
}

bool record_move(int32_t x, int32_t y, int32_t who) {
    if (!on_board(x, y) || find_move(x, y) >= 0) {
        if (who == WHO_OWN) reply("ERROR", "my move [%d,%d]", x, y);
        else if (who == WHO_OPPONENT) reply("ERROR", "opponents's move [%d,%d]", x, y);
        else reply("ERROR", "winning move [%d,%d]", x, y);
        return false;
    }
    game_record.moves[game_record.count++] = RecordedMove{x, y, who};
    note_record_changed();
    return true;
}

void take_back(int32_t x, int32_t y) {
    if (!on_board(x, y)) {
        reply("ERROR", "bad coordinates [%d,%d]", x, y);
        return;
    }
    const int index = find_move(x, y);
    if (index < 0) {
        reply("ERROR", "There is no chess at [%d,%d].", x, y);
        return;
    }
    for (int i = index + 1; i < game_record.count; ++i) game_record.moves[i - 1] = game_record.moves[i];
    --game_record.count;
    note_record_changed();
    reply("", "OK");
}

bool read_board_block(LineReader& input, char* line) {
    // A block is a whole new position: managers send it to continue a saved
    // game, to undo or redo, or before every move.
    clear_moves();
    for (;;) {
        if (!read_line(input, line)) return false;
        if (match_word(line, "DONE")) return true;
        int32_t x, y, who;
        if (parse_triple(line, x, y, who) && who >= WHO_OWN && who <= WHO_WINNING_LINE) record_move(x, y, who);
        else reply("ERROR", "x,y,who or DONE expected after BOARD");
    }
}

void record_counts(int32_t counts[4]) {
    counts[0] = game_record.width * game_record.height - game_record.count;
    counts[1] = counts[2] = counts[3] = 0;
    for (int i = 0; i < game_record.count; ++i) ++counts[game_record.moves[i].who];
}

int32_t empty_cell_count() { return empty_cells; }

void load_position(Position& pos) {
    int32_t counts[4];
    record_counts(counts);
    const int32_t own_code = counts[WHO_OWN] >= counts[WHO_OPPONENT] ? BLACK : WHITE;
    const int32_t opponent_code = own_code ^ 3;
    pos.stone_count = 0;
    for (int i = 0; i < game_record.count; ++i) {
        const RecordedMove& move = game_record.moves[i];
        const int32_t code = move.who == WHO_OWN ? own_code : move.who == WHO_OPPONENT ? opponent_code : WINNING_LINE;
        pos.stones[pos.stone_count++] = StoneEntry{cell_index(pos, move.x, move.y), code};
    }
    pos.side_to_move = own_code;
}
