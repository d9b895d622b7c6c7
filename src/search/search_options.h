// How the search plays: the ideas beyond its classic form, each one a switch
// that can be compared head to head with the search without it.
#pragma once

#include <cstdint>

#include "search/time_control.h"

// Every idea off is the classic search, node for node; the default search
// turns on the ideas that matches have shown to play better. The two are one
// search reading these switches, never two copies.
struct SearchOptions {
    // Before the first iteration, a win by fours and threes is played at once
    // and the root keeps only the moves that stop the opponent's.
    bool root_threats = false;
    // A leaf looks for a win by continuous fours over the whole board, not
    // only on the lines of the two latest stones.
    bool leaf_vcf = false;
    // When the opponent, given a free move, would win by continuous fours, a
    // node searches only the moves that may stop it.
    bool threat_defence = false;
    // A node near the root first asks the threat solver whether the side to
    // move wins by fours and threes.
    bool inner_vct = false;
    // The inner solve's budget at nodes inside the window, the few that the
    // principal variation runs through, which then ask from 3 plies left;
    // 0 treats them as any other node.
    int32_t pv_vct_budget = 0;
    // Plies a late move's first, null-window search is shortened by; 0 is
    // none. A move that beats alpha there is searched again at full depth.
    int32_t late_move_reduction = 0;
    // The same shorter first search for the root's late moves, once a root
    // move has raised alpha.
    bool root_late_move_reduction = false;
    // Iterations start until the turn's soft limit, and one the hard limit
    // stops still plays the best of the root moves it finished.
    bool managed_time = false;
    // What a turn limit keeps back for the way from the search to the reply.
    int32_t turn_margin_ms = CLASSIC_TURN_MARGIN_MS;
    // The share of a game clock a move gets: the time left over the moves
    // that one in this many of the empty cells makes. Games between strong
    // players end long before the board fills, so a larger number spends the
    // clock sooner.
    int32_t empty_cells_per_own_move = CLASSIC_EMPTY_CELLS_PER_OWN_MOVE;
    // Slots of the table a think may index for each ms of its hard limit;
    // 0 indexes the whole table. About what the search can fill: a larger
    // share only costs a new process page supply for entries never written.
    int32_t table_slots_per_ms = 0;
};

enum class SearchMode { DEFAULT, CLASSIC };

constexpr SearchOptions CLASSIC_SEARCH{};
constexpr SearchOptions DEFAULT_SEARCH{.root_threats = true,
                                       .leaf_vcf = true,
                                       .threat_defence = true,
                                       .inner_vct = true,
                                       .pv_vct_budget = 2000,
                                       .late_move_reduction = 2,
                                       .root_late_move_reduction = true,
                                       .managed_time = true,
                                       .empty_cells_per_own_move = 20,
                                       .table_slots_per_ms = 1024};

constexpr const SearchOptions& search_options(SearchMode mode) {
    return mode == SearchMode::CLASSIC ? CLASSIC_SEARCH : DEFAULT_SEARCH;
}
