/*
 * Picks the move to play in three stages, each tried only when the one before answers NO_MOVE.
 * With at most two stones down, a cell touching a player's stone is taken from a randomly drawn
 * ordering; otherwise the search decides, and a plain scan for an empty cell comes last. Both
 * scans copy the stone list into a per-cell array first, so that testing a cell is a single
 * lookup.
 */
#include "search/move_choice.h"

#include <cstring>

#include "core/platform.h"
#include "core/random.h"
#include "position/forbidden.h"
#include "position/move_making.h"
#include "search/search.h"

namespace {

struct StoneMarks {
    int8_t code[MAX_CELLS];
};

void mark_stones(const Position& pos, StoneMarks& marks) {
    // The zero fill must mean EMPTY, because the scans compare unlisted cells with that constant.
    std::memset(marks.code, 0, sizeof marks.code);
    for (int i = 0; i < pos.stone_count; ++i) marks.code[pos.stones[i].cell] = static_cast<int8_t>(pos.stones[i].code);
}

// All requests within one calendar second pick the same ordering.
const CellIndex* random_spiral(const Position& pos) {
    Random15 random{static_cast<uint32_t>(calendar_seconds())};
    return pos.geo->spiral_order[random.next() % SPIRAL_COUNT];
}

bool next_to_player_stone(const Position& pos, const StoneMarks& marks, CellIndex cell) {
    int x, y;
    cell_xy(pos, cell, x, y);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const int nx = x + dx, ny = y + dy;
            // Must precede the lookup: a neighbour of an edge cell can lie off the board and has
            // no valid index.
            if (!on_board(*pos.geo, nx, ny)) continue;
            const int code = marks.code[cell_index(pos, nx, ny)];
            if (code == BLACK || code == WHITE) return true;  // winning-line stones are no neighbours
        }
    }
    return false;
}

}  // namespace

CellIndex opening_move(const Position& pos, const CellSet* excluded) {
    if (pos.stone_count > 2) return NO_MOVE;
    const CellIndex* order = random_spiral(pos);
    const auto open = [&](CellIndex cell) { return !excluded || !has_cell(*excluded, cell); };
    if (pos.stone_count == 0) {
        for (int i = 0; i < pos.geo->cell_count; ++i)
            if (open(order[i])) return order[i];
        return NO_MOVE;
    }
    StoneMarks marks;
    mark_stones(pos, marks);
    for (int i = 0; i < pos.geo->cell_count; ++i)
        if (marks.code[order[i]] == EMPTY && open(order[i]) && next_to_player_stone(pos, marks, order[i]))
            return order[i];
    // Reached when no allowed empty cell touches a black or white stone, for instance when all
    // such neighbours are excluded. Only the ordering's first cell is still tried; NO_MOVE hands
    // over to the search.
    return marks.code[order[0]] == EMPTY && open(order[0]) ? order[0] : NO_MOVE;
}

CellIndex fallback_move(Position& pos, Rule rule, const CellSet* excluded) {
    StoneMarks marks;
    mark_stones(pos, marks);
    const CellIndex* order = random_spiral(pos);
    CellIndex first_empty = NO_MOVE;
    // Renju black passes over forbidden cells, which would lose at once.
    const bool shun_forbidden = rule == RULE_RENJU && pos.side_to_move == BLACK;
    if (shun_forbidden) rebuild_position(pos, rule);
    for (int i = 0; i < pos.geo->cell_count; ++i) {
        const CellIndex cell = order[i];
        if (marks.code[cell] != EMPTY || (excluded && has_cell(*excluded, cell))) continue;
        if (!shun_forbidden || !is_forbidden(pos, cell)) return cell;
        // Remembered in case every remaining cell is forbidden too; it stays NO_MOVE if no allowed
        // empty cell exists.
        if (first_empty == NO_MOVE) first_empty = cell;
    }
    return first_empty;
}

CellIndex choose_move(Position& pos, Rule rule, TranspositionTable& table, const SearchLimits& limits,
                      const SearchOptions& options, SearchState& state, const RootListener& listener,
                      SearchThreads* threads, const RootRequest& request) {
    CellIndex move = opening_move(pos, request.excluded);
    // An opening answer returns before search_move clears the table, so the table stays untouched
    // and the listener hears nothing.
    if (move != NO_MOVE) return move;
    move = search_move(pos, rule, table, limits, options, state, listener, threads, request);
    if (move != NO_MOVE) return move;
    // The search can come back empty-handed, for example when every root move of its first
    // iteration loses.
    return fallback_move(pos, rule, request.excluded);
}
