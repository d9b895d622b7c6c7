/*
 * Carries one request from the engine's fields to its reply. Clock and limits are set first, then
 * the position is loaded, and a ThinkReport accompanies the search to its end. A plain move is
 * also added to the record; other kinds of request go to answer_analysis with the same report.
 */
#include "protocol/move_request.h"

#include "core/clock.h"
#include "protocol/analysis.h"
#include "protocol/engine.h"
#include "protocol/game_record.h"
#include "protocol/reply.h"
#include "protocol/think_report.h"
#include "search/move_choice.h"

namespace {

void play_move(Engine& engine, ThinkReport& report) {
    const EngineSettings& settings = engine.settings;
    const SearchOptions& options = search_options(search_mode(settings));
    const CellIndex move =
        choose_move(engine.position, settings.rule, engine.table, engine.limits, options, engine.search,
                    think_listener(report), &engine.threads, RootRequest{blocked_cells(engine), 0});
    // Must precede the finishing call, which prints the depth and value that this may replace.
    report_threads(report, engine.threads);
    finish_think_report(report, move, now_ms());
    if (move == NO_MOVE) {
        reply(engine.out, "ERROR", "No space");
        return;
    }
    int x, y;
    cell_xy(engine.position, move, x, y);
    record_move(engine, x, y, WHO_OWN);
    reply(engine.out, "", "%d,%d", x, y);
}

}  // namespace

void think_and_reply(Engine& engine) {
    const ThinkRequest request = engine.request;
    // Clearing the request makes it good for one think only; the next starts from the defaults
    // unless it is set again.
    engine.request = ThinkRequest{};
    const EngineSettings& settings = engine.settings;
    int32_t counts[4];
    record_counts(engine.record, counts);
    // The clock starts before the position is loaded, so that work counts against the turn.
    start_turn_clock(engine.limits, turn_budget_of(settings, counts[0]));
    engine.limits.max_depth = static_cast<int32_t>(settings.max_depth);
    engine.limits.max_nodes = static_cast<int32_t>(settings.max_node);
    // A START whose size was refused leaves no board at all: nothing to play on.
    if (engine.record.width == 0) {
        reply(engine.out, "ERROR", "No space");
        return;
    }
    if (request.kind == RequestKind::SWAP2) load_opening(request, engine.position);
    else load_position(engine.record, engine.position);
    ThinkReport report;
    // Passing the turn clock's start makes reported times cover the whole turn.
    start_think_report(report, settings.show_detail, engine.out, engine.position, engine.table, engine.limits.start);
    if (request.kind == RequestKind::MOVE) play_move(engine, report);
    else answer_analysis(engine, request, report);
}
