#include "protocol/move_request.h"

#include "protocol/game_record.h"
#include "protocol/platform.h"
#include "protocol/reply.h"
#include "protocol/settings.h"
#include "protocol/think_report.h"
#include "protocol/time_control.h"
#include "search/move_choice.h"

void think_and_reply() {
    int32_t counts[4];
    record_counts(counts);
    start_turn_clock(counts[0], engine_settings.time_left, engine_settings.timeout_turn);
    // A START whose size was refused leaves no board at all: nothing to play on.
    if (game_record.width == 0) {
        reply("ERROR", "No space");
        return;
    }
    load_position(engine_position);
    ThinkReport report;
    start_think_report(report, engine_settings.show_detail, engine_position, turn_start);
    const CellIndex move = choose_move(engine_position, engine_settings.rule, think_listener(report));
    finish_think_report(report, move, now_ms());
    if (move == NO_MOVE) {
        reply("ERROR", "No space");
        return;
    }
    int x, y;
    cell_xy(engine_position, move, x, y);
    record_move(x, y, WHO_OWN);
    reply("", "%d,%d", x, y);
}
