// The INFO settings of the manager, with their defaults.
#pragma once

#include <cstdint>

#include "core/relaxed_int.h"
#include "core/rule.h"
#include "search/search_options.h"
#include "search/time_control.h"
#include "search/transposition_table.h"

constexpr int FOLDER_CAPACITY = 260;  // characters with the terminator

// The fields a think reads while the command thread may write them are relaxed atomics.
struct EngineSettings {
    RelaxedInt timeout_turn{5000};       // ms
    RelaxedInt timeout_match{86400000};  // ms
    RelaxedInt time_left{86400000};      // ms
    int32_t max_memory = 367001600;      // bytes
    int32_t game_type = 0;
    Rule rule = RULE_FREESTYLE;
    char folder[FOLDER_CAPACITY] = {};
    RelaxedInt max_depth{DEFAULT_MAX_DEPTH};  // plies
    RelaxedInt max_node{0};                   // alpha-beta calls a think may make; 0 is no limit
    int32_t hash_size = DEFAULT_HASH_SIZE_KIB;
    int32_t thread_num = 1;
    int32_t thread_split_depth = 0;
    // Bits of the thinking output: 1 live board marks, 2 a line per iteration.
    // Read once at the start of every think.
    RelaxedInt show_detail{0};
    // 1: the classic search, exactly as it always played; 0: the default
    // search. Read once at the start of every think.
    RelaxedInt classic{0};
};

inline SearchMode search_mode(const EngineSettings& settings) {
    return settings.classic ? SearchMode::CLASSIC : SearchMode::DEFAULT;
}

constexpr int32_t SHOW_LIVE_MARKS = 1;
constexpr int32_t SHOW_ITERATION_LINES = 2;

struct Engine;

Rule rule_from_info(int32_t value);

// INFO handler: the whole line, INFO word included. Never replies.
void handle_info(Engine& engine, const char* line);

// The budget of a turn with empty_cells empty, under the time keys and the search mode.
TurnBudget turn_budget_of(const EngineSettings& settings, int32_t empty_cells);

// Recompute the budget of a think from the time keys and the empty cells of
// the record; safe while a think runs, which then obeys the new budget.
void refresh_budget(Engine& engine);
