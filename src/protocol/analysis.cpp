/*
 * Serves the analysis and opening commands in two halves. On the command thread the request_ and
 * read_ functions parse and check a command, then store a ThinkRequest in engine.request, or the
 * new set in engine.blocked for YXBLOCK. On the worker, answer_analysis picks an answer by the
 * request's kind, and that answer runs a search, closes the report and writes the reply. The
 * searches get the blocked set as a pointer into the engine, so it must change only while the
 * worker is idle.
 */
#include "protocol/analysis.h"

#include <cstdio>

#include "protocol/engine.h"
#include "protocol/parsing.h"
#include "protocol/reply.h"
#include "protocol/settings.h"
#include "protocol/think_report.h"
#include "search/balance_search.h"
#include "search/best_moves.h"
#include "search/swap2_opening.h"

namespace {

// "x,y x,y ..." of the cells, one blank between them.
void reply_cells(Engine& engine, const CellIndex* cells, int count) {
    // Room for three cells of eight characters, a blank plus up to "xxx,yyy", and the terminator.
    // A caller with more cells needs a larger buffer.
    char text[3 * 8 + 1] = "";
    int used = 0;
    for (int i = 0; i < count; ++i) {
        int x, y;
        cell_xy(engine.position, cells[i], x, y);
        // snprintf returns the length without the terminator, so the next cell overwrites it:
        // "7,7" gives used = 3, and " 8,10" then starts at offset 3.
        used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "%s%d,%d", i ? " " : "", x, y);
    }
    reply(engine.out, "", "%s", text);
}

// NO_VALUE gets its own word, so it never reaches format_value as if it were a score.
void describe_value(int32_t value, int depth, char* text, int capacity) {
    if (value == NO_VALUE) std::snprintf(text, static_cast<size_t>(capacity), "none");
    else format_value(value, depth, text, capacity);
}

// The search fills engine.ranked from the front and returns how many entries hold. One nbest line
// goes out per entry, ranks counted from 1, and entry 0 is then repeated alone as the move
// answered.
void answer_best_moves(Engine& engine, const ThinkRequest& request, ThinkReport& report) {
    const SearchOptions& options = search_options(search_mode(engine.settings));
    const int ranked =
        search_best_moves(engine.position, engine.settings.rule, engine.table, engine.limits, options, engine.search,
                          think_listener(report), &engine.threads, blocked_cells(engine), request.count, engine.ranked);
    close_think_report(report);
    for (int k = 0; k < ranked; ++k) {
        const RankedMove& r = engine.ranked[k];
        // Six characters per move of the line, enough for a blank and "10,12", plus the
        // terminator.
        char value[24], line[RANKED_LINE_CAPACITY * 6 + 1];
        describe_value(r.value, r.depth, value, sizeof value);
        format_line(engine.position, r.line, r.line_length, line, sizeof line);
        reply(engine.out, "MESSAGE", "nbest %d value %s depth %d pv%s", k + 1, value, r.depth, line);
    }
    // With nothing ranked the loop above wrote no line, so the ERROR is the whole reply and
    // ranked[0] is not read.
    if (ranked == 0) reply(engine.out, "ERROR", "No space");
    else reply_cells(engine, &engine.ranked[0].move, 1);
}

// Both balance commands reduce their result to cells, count, value and depth, so everything after
// the search is shared. Kinds other than BALANCE_ONE take the pair branch; answer_analysis passes
// only the two balance kinds.
void answer_balance(Engine& engine, const ThinkRequest& request, ThinkReport& report) {
    const SearchOptions& options = search_options(search_mode(engine.settings));
    const RootListener listener = think_listener(report);
    CellIndex cells[2];
    int count;
    int32_t value;
    int depth;
    if (request.kind == RequestKind::BALANCE_ONE) {
        const BalancedMove b = balance_move(engine.position, engine.settings.rule, engine.table, engine.limits, options,
                                            engine.search, listener, blocked_cells(engine), request.bias);
        cells[0] = b.move;
        count = b.move == NO_MOVE ? 0 : 1;
        value = b.value;
        depth = b.depth;
    } else {
        const BalancedPair b = balance_pair(engine.position, engine.settings.rule, engine.table, engine.limits, options,
                                            engine.search, listener, blocked_cells(engine), request.bias);
        cells[0] = b.first;
        cells[1] = b.second;
        // The first move alone decides whether there is a pair; the count is 0 or 2, never 1.
        count = b.first == NO_MOVE ? 0 : 2;
        value = b.value;
        depth = b.depth;
    }
    close_think_report(report);
    if (count == 0) {
        reply(engine.out, "ERROR", "No space");
        return;
    }
    // The value line is optional and comes before the cells, so the move answer stays the last
    // line.
    if (engine.settings.show_detail & SHOW_ITERATION_LINES) {
        char text[24];
        describe_value(value, depth, text, sizeof text);
        reply(engine.out, "MESSAGE", "balance value %s depth %d", text, depth);
    }
    reply_cells(engine, cells, count);
}

// A swap outranks stones: the count is looked at only when the answer is not to swap.
void answer_swap2(Engine& engine, ThinkReport& report) {
    const SearchOptions& options = search_options(search_mode(engine.settings));
    const Swap2Answer answer =
        swap2_answer(engine.position, engine.settings.rule, engine.table, engine.limits, options, engine.search,
                     think_listener(report), &engine.threads, blocked_cells(engine));
    close_think_report(report);
    if (answer.swap) reply(engine.out, "", "SWAP");
    else if (answer.count == 0) reply(engine.out, "ERROR", "No space");
    else reply_cells(engine, answer.stones, answer.count);
}

// Black has the even places. Given the number of stones already laid, the same rule names the side
// to move: after 3 stones it gives WHITE.
int colour_of_stone(int index) { return index % 2 == 0 ? BLACK : WHITE; }

// Why a SWAP2BOARD stone line cannot be taken, or null.
const char* swap2_stone_fault(const Engine& engine, const ThinkRequest& request, const char* line,
                              RecordedMove& stone) {
    int32_t x, y, colour;
    if (!parse_triple(line, x, y, colour)) return "x,y or DONE expected after SWAP2BOARD";
    // request.stones is full at this point; refusing here keeps the caller from appending past its
    // end.
    if (request.stone_count == SWAP2_MAX_STONES) return "SWAP2BOARD takes 0, 3 or 5 stones";
    if (!on_record_board(engine.record, x, y)) return "SWAP2BOARD stone off the board";
    for (int i = 0; i < request.stone_count; ++i)
        if (request.stones[i].x == x && request.stones[i].y == y) return "SWAP2BOARD stone given twice";
    // The place in the order fixes the colour. A colour of 0 is accepted anywhere, another must
    // agree: the fourth stone has index 3, so BLACK is refused there. The stored stone takes the
    // expected colour in both cases.
    const int expected = colour_of_stone(request.stone_count);
    if (colour != 0 && colour != expected) return "SWAP2BOARD stones go Black, White, Black, White, Black";
    stone = RecordedMove{x, y, expected};
    return nullptr;
}

}  // namespace

const CellSet* blocked_cells(const Engine& engine) {
    return engine.blocked.count > 0 ? &engine.blocked.cells : nullptr;
}

void clear_blocked_cells(Engine& engine) { engine.blocked = BlockedCells{}; }

bool request_best_moves(Engine& engine, const char* line) {
    const char* text = skip_first_word(line);
    int32_t count;
    if (!parse_int(text, count)) {
        reply(engine.out, "ERROR", "bad YXNBEST parameter");
        return false;
    }
    if (engine.record.width == 0) {
        reply(engine.out, "ERROR", "No space");
        return false;
    }
    // The count of legal choices needs the current position, so it is loaded on this thread, which
    // is possible because the worker is idle. The blocked cells are passed too, so they are left
    // out of the limit on N.
    load_position(engine.record, engine.position);
    const int moves =
        count_root_moves(engine.position, engine.settings.rule, blocked_cells(engine), engine.search.candidates);
    // Answered apart from the range check below, whose message would otherwise read "1 to 0
    // moves".
    if (moves == 0) {
        reply(engine.out, "ERROR", "YXNBEST finds no move to rank here");
        return false;
    }
    if (count < 1 || count > moves) {
        reply(engine.out, "ERROR", "YXNBEST takes 1 to %d moves in this position", moves);
        return false;
    }
    // Starting from a fresh request keeps no bias or stones of an earlier command.
    engine.request = ThinkRequest{};
    engine.request.kind = RequestKind::BEST_MOVES;
    engine.request.count = count;
    return true;
}

// The bias is taken as parsed, with no range check. The kind is stored for the worker and also
// picks the command name in the error.
bool request_balance(Engine& engine, const char* line, RequestKind kind) {
    const char* text = skip_first_word(line);
    int32_t bias;
    if (!parse_int(text, bias)) {
        reply(engine.out, "ERROR", "bad %s parameter",
              kind == RequestKind::BALANCE_ONE ? "YXBALANCEONE" : "YXBALANCETWO");
        return false;
    }
    engine.request = ThinkRequest{};
    engine.request.kind = kind;
    engine.request.bias = bias;
    return true;
}

bool read_blocked_cells(Engine& engine, LineReader& input, char* line) {
    // Work on a copy of the present set: new cells add to those already blocked, and a refused
    // line or an early end of input leaves engine.blocked as it was.
    BlockedCells blocked = engine.blocked;
    bool refused = false;
    for (;;) {
        if (!read_line(input, line)) return false;
        if (match_word(line, "DONE")) break;
        // After the first refusal the lines are still read up to DONE, so they are not taken for
        // commands, but they cause no second ERROR.
        if (refused) continue;
        int32_t x, y;
        // Assume refusal and clear it only in the last branch, so each error branch needs nothing
        // but its reply.
        refused = true;
        if (!parse_pair(line, x, y)) reply(engine.out, "ERROR", "x,y or DONE expected after YXBLOCK");
        else if (!on_record_board(engine.record, x, y))
            reply(engine.out, "ERROR", "blocked cell [%d,%d] is off the board", x, y);
        else if (find_move(engine.record, x, y) >= 0)
            reply(engine.out, "ERROR", "blocked cell [%d,%d] holds a stone", x, y);
        else refused = false;
        if (refused) continue;
        const CellIndex cell = cell_index(engine.position, x, y);
        // Count a cell only on its first entry: "3,4" given twice adds one. blocked_cells relies
        // on the count to tell an empty set.
        if (!has_cell(blocked.cells, cell)) ++blocked.count;
        add_cell(blocked.cells, cell);
    }
    if (!refused) engine.blocked = blocked;
    return true;
}

bool read_swap2_board(Engine& engine, LineReader& input, char* line, bool& wake) {
    // Cleared before reading, so every exit but the last leaves the worker asleep.
    wake = false;
    ThinkRequest request;
    request.kind = RequestKind::SWAP2;
    const char* fault = nullptr;
    for (;;) {
        if (!read_line(input, line)) return false;
        if (match_word(line, "DONE")) break;
        // The first fault is kept and reported only after DONE; later stone lines are skipped
        // unparsed.
        if (fault) continue;
        RecordedMove stone;
        fault = swap2_stone_fault(engine, request, line, stone);
        if (!fault) request.stones[request.stone_count++] = stone;
    }
    const int n = request.stone_count;
    // Reached with at most 5 stones, so this refuses 1, 2 and 4.
    if (!fault && n != 0 && n != 3 && n != 5) fault = "SWAP2BOARD takes 0, 3 or 5 stones";
    if (!fault && engine.record.count > 0) fault = "SWAP2BOARD comes before the first move of a game";
    if (!fault && engine.record.width == 0) fault = "No space";
    if (fault) {
        reply(engine.out, "ERROR", "%s", fault);
        // A refused opening still returns true, since false would tell the command loop that the
        // input ended. Only wake separates the two outcomes.
        return true;
    }
    engine.request = request;
    wake = true;
    return true;
}

// Replaces the stone list and side to move only; codes, tallies and hash key are untouched, so
// they do not match the new stones until rebuild_position runs. In these stones, who holds a
// colour, which is why it can serve as the stone code.
void load_opening(const ThinkRequest& request, Position& pos) {
    pos.stone_count = 0;
    for (int i = 0; i < request.stone_count; ++i) {
        const RecordedMove& stone = request.stones[i];
        pos.stones[pos.stone_count++] = StoneEntry{cell_index(pos, stone.x, stone.y), stone.who};
    }
    pos.side_to_move = colour_of_stone(request.stone_count);
}

// A plain MOVE request returns without writing anything.
void answer_analysis(Engine& engine, const ThinkRequest& request, ThinkReport& report) {
    switch (request.kind) {
        case RequestKind::BEST_MOVES: answer_best_moves(engine, request, report); return;
        case RequestKind::BALANCE_ONE:
        case RequestKind::BALANCE_TWO: answer_balance(engine, request, report); return;
        case RequestKind::SWAP2: answer_swap2(engine, report); return;
        case RequestKind::MOVE: return;
    }
}
