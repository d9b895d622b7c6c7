// State shared by a rule's root search and its alpha_beta: the clock-check
// counter and the stop flag through which an abandoned search unwinds.
#pragma once

#include <cstdint>

template <int Rule>
struct SearchControl {
    // alpha_beta calls of this rule since the clock was last read; kept across searches.
    static inline uint32_t node_counter = 0;
    // Set when the clock check abandons the search; every open call returns at
    // once without storing or comparing anything, and the root answers the move
    // of the last completed iteration. Cleared when a root search starts.
    static inline bool stopped = false;
};

// alpha_beta calls of every rule, for the bench signature.
extern uint64_t searched_node_count;
