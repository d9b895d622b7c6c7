// The INFO settings of the manager, with their defaults.
#pragma once

#include <cstdint>

#include "protocol/relaxed_int.h"

struct EngineSettings {
    RelaxedInt timeout_turn{5000};       // ms
    RelaxedInt timeout_match{86400000};  // ms
    RelaxedInt time_left{86400000};      // ms
    int32_t max_memory = 367001600;      // bytes
    int32_t game_type = 0;
    int32_t rule = 0;                    // RuleIndex, not the INFO value
    char folder[260] = {};
    RelaxedInt max_depth{100};           // plies
    int32_t max_node = 2147483647;
    int32_t hash_size = 655360;          // KiB
    int32_t thread_num = 1;
    int32_t thread_split_depth = 0;
    // Bits of the thinking output: 1 live board marks, 2 a line per iteration.
    // Read once at the start of every think.
    RelaxedInt show_detail{0};
};

constexpr int32_t SHOW_LIVE_MARKS = 1;
constexpr int32_t SHOW_ITERATION_LINES = 2;

extern EngineSettings engine_settings;

// Restore every default (tests and in-process drivers start from a clean slate).
void reset_settings();

int rule_from_info(int32_t value);

// INFO handler: the whole line, INFO word included. Never replies.
void handle_info(const char* line);
