// The turn budget: how long the current think may take.
#pragma once

#include <cstdint>

#include "protocol/relaxed_int.h"

extern RelaxedInt turn_budget;  // ms granted to the current think
extern RelaxedInt turn_start;   // clock reading when the think began

void compute_budget(int32_t empty_cells, int32_t time_left, int32_t timeout_turn);
void start_turn_clock(int32_t empty_cells, int32_t time_left, int32_t timeout_turn);
void refresh_budget();
int32_t time_remaining();
bool over_budget();
void stop_now();
