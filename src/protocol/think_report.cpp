/*
 * Turns the root events of a search into MESSAGE lines and remembers the latest depth and value
 * for a closing summary. A think starts the report, hands its listener to the search, merges the
 * threads' result and then finishes it. The detail bits choose between live marks and iteration
 * lines. The report holds only pointers to the position, table and sink, so these must outlive it.
 */
#include "protocol/think_report.h"

#include <cinttypes>
#include <cstdio>

#include "core/clock.h"
#include "protocol/reply.h"
#include "protocol/settings.h"
#include "search/principal_variation.h"

namespace {

// Clock readings wrap like a 32-bit counter, so only differences mean anything.
int32_t elapsed(int32_t from, int32_t to) {
    // Unsigned subtraction wraps without overflow: from 2147483647 to -2147483648 is 1 ms.
    return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

void mark(const ThinkReport& report, const char* kind, CellIndex move) {
    int x, y;
    cell_xy(*report.pos, move, x, y);
    reply(*report.out, "MESSAGE", "REALTIME %s %d,%d", kind, x, y);
}

void begin_iteration(ThinkReport& report, int depth, int32_t now) {
    report.depth = depth;
    report.iteration_start = now;
    // Decided once per iteration, so marks cannot switch on between a move's POS and its DONE.
    // Short iterations would flood the manager, hence the test on the time the previous one took.
    report.marks_on = (report.detail & SHOW_LIVE_MARKS) && report.previous_iteration_ms >= LIVE_MARKS_MIN_PREVIOUS_MS;
}

void write_iteration_line(const ThinkReport& report, const RootEvent& event, int32_t now) {
    CellIndex line[PV_CAPACITY];
    const int length =
        event.move == NO_MOVE ? 0 : read_principal_variation(*report.pos, *report.table, event.move, line, PV_CAPACITY);
    char pv[PV_CAPACITY * 6 + 1];  // " 31,31" at most per move
    format_line(*report.pos, line, length, pv, sizeof pv);
    char value[24];
    format_value(event.value, event.depth, value, sizeof value);
    const int32_t time = elapsed(report.think_start, now);
    // Multiplying first keeps precision, and a time of 0 counts as 1 ms: 50000 nodes in 20 ms give
    // 2500000.
    const uint64_t nps = event.nodes * 1000 / static_cast<uint64_t>(time > 0 ? time : 1);
    char rank[24] = "";
    if (event.rank > 0) std::snprintf(rank, sizeof rank, " multipv %d", event.rank);
    reply(*report.out, "MESSAGE", "depth %d%s value %s nodes %" PRIu64 " nps %" PRIu64 " time %d pv%s", event.depth,
          rank, value, event.nodes, nps, time, pv);
}

void end_iteration(ThinkReport& report, const RootEvent& event, int32_t now) {
    // An iteration of a single move searches nothing and never began.
    report.previous_iteration_ms = report.depth == event.depth ? elapsed(report.iteration_start, now) : 0;
    if (report.marks_on && report.depth == event.depth) {
        reply(*report.out, "MESSAGE", "REALTIME REFRESH");
        if (event.move != NO_MOVE) mark(report, "BEST", event.move);
    }
    report.marks_on = false;
    report.completed_depth = event.depth;
    // The depth counts as completed even without a value; the earlier value and its own depth
    // stay, so value_depth can lag behind completed_depth.
    if (event.value == NO_VALUE) return;
    report.value = event.value;
    report.value_depth = event.depth;
    if (report.detail & SHOW_ITERATION_LINES) write_iteration_line(report, event, now);
}

void notify_report(void* context, const RootEvent& event) {
    report_root_event(*static_cast<ThinkReport*>(context), event, now_ms());
}

}  // namespace

void start_think_report(ThinkReport& report, int32_t detail, ReplySink& out, const Position& pos,
                        const TranspositionTable& table, int32_t now) {
    report = ThinkReport{};
    report.detail = detail;
    report.out = &out;
    report.pos = &pos;
    report.table = &table;
    report.think_start = now;
}

RootListener think_listener(ThinkReport& report) {
    // With no detail wanted the search gets an empty listener. Depth and value then go untracked,
    // but the summary that prints them is off too.
    if (report.detail == 0) return RootListener{};
    return RootListener{notify_report, &report};
}

void report_root_event(ThinkReport& report, const RootEvent& event, int32_t now) {
    switch (event.kind) {
        case RootEventKind::MOVE_STARTED:
            // No event announces an iteration; the first move started at a new depth reveals it.
            if (event.depth != report.depth) begin_iteration(report, event.depth, now);
            if (!report.marks_on) return;
            mark(report, "POS", event.move);
            // Remembers a POS that still lacks its DONE, in case the search stops in the middle of
            // this move.
            report.open_move = event.move;
            return;
        case RootEventKind::MOVE_SEARCHED:
            if (!report.marks_on) return;
            mark(report, "DONE", event.move);
            report.open_move = NO_MOVE;
            // A lost move is marked LOST even when it is also the new best, so it gets no BEST.
            if (event.value == LOSS) mark(report, "LOST", event.move);
            else if (event.new_best) mark(report, "BEST", event.move);
            return;
        case RootEventKind::ITERATION_DONE: end_iteration(report, event, now); return;
    }
}

void report_threads(ThinkReport& report, const SearchThreads& threads) {
    report.threads = threads.count;
    // Depth 0 means no result was adopted. Otherwise the adopted result replaces the one gathered
    // from events, so the summary describes it.
    if (threads.adopted.depth == 0) return;
    report.completed_depth = threads.adopted.depth;
    report.value = threads.adopted.value;
    report.value_depth = threads.adopted.depth;
}

void close_think_report(ThinkReport& report) {
    // Clearing open_move afterwards makes a second call harmless.
    if (report.open_move != NO_MOVE) mark(report, "DONE", report.open_move);
    report.open_move = NO_MOVE;
}

void finish_think_report(ThinkReport& report, CellIndex played, int32_t now) {
    // Comes before the early return, so an open mark is closed even when no summary is wanted or
    // no move was found.
    close_think_report(report);
    if (!(report.detail & SHOW_ITERATION_LINES) || played == NO_MOVE) return;
    char value[24] = "none";
    if (report.value != NO_VALUE) format_value(report.value, report.value_depth, value, sizeof value);
    int x, y;
    cell_xy(*report.pos, played, x, y);
    char threads[24] = "";
    if (report.threads > 1) std::snprintf(threads, sizeof threads, " threads %d", report.threads);
    reply(*report.out, "MESSAGE", "played %d,%d depth %d value %s time %d%s", x, y, report.completed_depth, value,
          elapsed(report.think_start, now), threads);
}

void format_value(int32_t value, int depth, char* text, int capacity) {
    const size_t size = static_cast<size_t>(capacity);
    // The depth is used only for decided values, so callers pass the depth the value came from:
    // WIN at depth 7 reads "win in 7".
    if (value == WIN) std::snprintf(text, size, "win in %d", depth);
    else if (value == LOSS) std::snprintf(text, size, "loss in %d", depth);
    else std::snprintf(text, size, "%d", value);
}

void format_line(const Position& pos, const CellIndex* line, int length, char* text, int capacity) {
    int used = 0;
    text[0] = '\0';
    // A move needs up to 6 characters plus the terminator, so the loop stops before one could be
    // cut. With capacity 20, three moves of " 10,10" use 18 and a fourth is left out.
    for (int i = 0; i < length && used + 7 <= capacity; ++i) {
        int x, y;
        cell_xy(pos, line[i], x, y);
        used += std::snprintf(text + used, static_cast<size_t>(capacity - used), " %d,%d", x, y);
    }
}
