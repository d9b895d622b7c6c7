// Search bench: each position searched to its fixed depth from a cleared table.
// The total node count is a signature of the search's behaviour.
//
//   morvik-bench [--classic] [--threads N [--iterate-apart [--shared-table]]] [--movetime MS | --nodes N] [FILE]
//
// FILE holds one position a line: rule (0 Freestyle, 1 Standard, 2 Renju), width,
// height, side to move (1 or 2), depth, then the stones in order as x,y,code,
// separated by blanks; '#' starts a comment. Without FILE the built-in set runs.
// --movetime searches each position for MS milliseconds instead (up to depth 99)
// and reports the depth reached; its node counts depend on the machine.
// --nodes searches each position up to N alpha-beta calls (as INFO max_node)
// and reports the nodes searched, so the overshoot of the node limit shows.
// --classic runs the classic search instead of the default one; each has its
// own signature (bench/signature and bench/signature-default).
// --threads N searches with N threads (helpers beside the main one), in a
// table with the entries of one thread's for each; nodes and nodes per
// second then count all of them, and since the threads race one another the
// node total is no signature: one is defined for one thread.
// The threads share out the nodes of the main thread's first line;
// --iterate-apart has each helper iterate by itself instead, in a part of the
// table of its own, or with --shared-table in the whole of it.
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench_positions.h"
#include "core/clock.h"
#include "core/rule.h"
#include "patterns/pattern_tables.h"
#include "position/geometry.h"
#include "position/hash_keys.h"
#include "position/position.h"
#include "search/search.h"
#include "search/search_threads.h"
#include "search/time_control.h"
#include "search/transposition_table.h"

// Every allocation of the program is counted, so the bench also shows that a search allocates nothing.
static uint64_t allocation_count = 0;

void* operator new(std::size_t size) {
    ++allocation_count;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct BenchPosition {
    int line_number = 0;
    Rule rule = RULE_FREESTYLE;
    int width = 0;
    int height = 0;
    int side = 0;
    int depth = 0;
    std::vector<StoneEntry> stones;
};

// Parses one line; false with a message for a malformed one. Blank and comment lines give no position.
bool parse_line(const std::string& text, int line_number, std::vector<BenchPosition>& out, std::string& error) {
    std::string line = text.substr(0, text.find('#'));
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        if (end > at) fields.push_back(line.substr(at, end - at));
        at = end;
    }
    if (fields.empty()) return true;
    if (fields.size() < 5) {
        error = "expected rule, width, height, side to move and depth";
        return false;
    }
    auto number = [](const std::string& s, int& value) {
        char* end = nullptr;
        const long v = std::strtol(s.c_str(), &end, 10);
        if (s.empty() || *end != '\0' || v < -1000000 || v > 1000000) return false;
        value = static_cast<int>(v);
        return true;
    };
    BenchPosition p;
    p.line_number = line_number;
    int rule = 0;
    if (!number(fields[0], rule) || !number(fields[1], p.width) || !number(fields[2], p.height) ||
        !number(fields[3], p.side) || !number(fields[4], p.depth)) {
        error = "malformed number";
        return false;
    }
    if (rule < 0 || rule >= RULE_COUNT || p.width < MIN_BOARD_SIDE || p.width > MAX_BOARD_SIDE ||
        p.height < MIN_BOARD_SIDE || p.height > MAX_BOARD_SIDE || (p.side != BLACK && p.side != WHITE) || p.depth < 0 ||
        p.depth > 99) {
        error = "rule, size, side or depth out of range";
        return false;
    }
    p.rule = static_cast<Rule>(rule);
    std::vector<bool> taken(p.width * p.height, false);
    for (size_t i = 5; i < fields.size(); ++i) {
        int x = 0, y = 0, code = 0;
        char tail = 0;
        if (std::sscanf(fields[i].c_str(), "%d,%d,%d%c", &x, &y, &code, &tail) != 3 || x < 0 || x >= p.width || y < 0 ||
            y >= p.height || code < BLACK || code > WINNING_LINE) {
            error = "bad stone '" + fields[i] + "'";
            return false;
        }
        const int cell = x + y * p.width;
        if (taken[cell]) {
            error = "two stones on '" + fields[i] + "'";
            return false;
        }
        taken[cell] = true;
        p.stones.push_back(StoneEntry{static_cast<CellIndex>(cell), code});
    }
    if (static_cast<int>(p.stones.size()) >= p.width * p.height) {
        error = "no empty cell";
        return false;
    }
    out.push_back(std::move(p));
    return true;
}

std::string value_text(int32_t value) {
    if (value == WIN) return "WIN";
    if (value == LOSS) return "LOSS";
    if (value == NO_VALUE) return "-";
    return std::to_string(value);
}

// Everything one search needs, made once for the whole run.
struct BenchEngine {
    Geometry geometry;
    Position position;
    TranspositionTable table;
    SearchLimits limits;
    SearchState state;
    SearchThreads threads;
};

// The table size the engine gets at start-up with the default settings.
constexpr int64_t BENCH_TABLE_ENTRIES = int64_t{1} << 19;

}  // namespace

int main(int argc, char** argv) {
    int movetime = 0;
    int max_nodes = 0;
    int threads = 1;
    bool iterate_apart = false;
    bool shared_table = false;
    SearchMode mode = SearchMode::DEFAULT;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--classic") == 0) {
            mode = SearchMode::CLASSIC;
        } else if (std::strcmp(argv[i], "--nodes") == 0 && i + 1 < argc) {
            max_nodes = std::atoi(argv[++i]);
            if (max_nodes <= 0) {
                std::fprintf(stderr, "--nodes needs a positive node count\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
            if (threads < 1 || threads > MAX_SEARCH_THREADS) {
                std::fprintf(stderr, "--threads needs a count from 1 to %d\n", MAX_SEARCH_THREADS);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--iterate-apart") == 0) {
            iterate_apart = true;
        } else if (std::strcmp(argv[i], "--shared-table") == 0) {
            shared_table = true;
        } else if (std::strcmp(argv[i], "--movetime") == 0 && i + 1 < argc) {
            movetime = std::atoi(argv[++i]);
            if (movetime <= 0) {
                std::fprintf(stderr, "--movetime needs a positive number of milliseconds\n");
                return 2;
            }
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr,
                         "usage: %s [--classic] [--threads N [--iterate-apart [--shared-table]]] "
                         "[--movetime MS | --nodes N] [FILE]\n",
                         argv[0]);
            return 2;
        } else {
            path = argv[i];
        }
    }

    std::vector<BenchPosition> positions;
    std::string error;
    if (path) {
        std::ifstream in(path);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path);
            return 2;
        }
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (!parse_line(line, n, positions, error)) {
                std::fprintf(stderr, "%s:%d: %s\n", path, n, error.c_str());
                return 2;
            }
        }
    } else {
        for (int n = 0; BUILTIN_BENCH_POSITIONS[n]; ++n) {
            if (!parse_line(BUILTIN_BENCH_POSITIONS[n], n + 1, positions, error)) {
                std::fprintf(stderr, "built-in position %d: %s\n", n + 1, error.c_str());
                return 2;
            }
        }
    }
    if (positions.empty()) {
        std::fprintf(stderr, "no positions\n");
        return 2;
    }

    init_pattern_tables();
    make_hash_keys();
    const auto bench = std::make_unique<BenchEngine>();
    // Sized exactly, whatever the working set: node counts depend on the size.
    // More threads get that many entries each, as the engine's threads index
    // the slots they would have apart where its table holds them.
    const int64_t entries = BENCH_TABLE_ENTRIES * static_cast<int64_t>(std::bit_ceil(static_cast<unsigned>(threads)));
    tt_resize(bench->table, entries * static_cast<int64_t>(sizeof(TTEntry)) / 1024, 0);
    tt_touch_all(bench->table);  // so the first position pays no page faults
    if (set_search_threads(bench->threads, threads) != threads) {
        std::fprintf(stderr, "cannot start %d threads\n", threads);
        return 2;
    }
    bench->threads.split_nodes = !iterate_apart;
    bench->threads.share_table = shared_table;

    uint64_t total_nodes = 0;
    uint64_t search_allocations = 0;
    double total_seconds = 0;
    std::printf("%3s %-9s %5s %5s %7s %12s %12s %6s\n", "#", "rule", "board", "depth", "move", "value", "nodes", "ms");
    for (size_t i = 0; i < positions.size(); ++i) {
        const BenchPosition& p = positions[i];
        Position& pos = bench->position;
        build_geometry(bench->geometry, p.width, p.height);
        reset_position(pos, bench->geometry);
        pos.stone_count = static_cast<int32_t>(p.stones.size());
        for (size_t k = 0; k < p.stones.size(); ++k) pos.stones[k] = p.stones[k];
        pos.side_to_move = p.side;
        SearchLimits& limits = bench->limits;
        const bool open_depth = movetime || max_nodes;
        limits.max_depth = open_depth ? MAX_ITERATION_DEPTH : p.depth;
        limits.max_nodes = max_nodes;
        // A fixed depth must not depend on the clock: a budget no search reaches.
        start_turn_clock(limits, movetime ? movetime : UNREACHED_BUDGET_MS);

        SearchState& state = bench->state;
        state.nodes = 0;
        const uint64_t allocations_before = allocation_count;
        const auto start = std::chrono::steady_clock::now();
        const CellIndex move =
            search_move(pos, p.rule, bench->table, limits, search_options(mode), state, {}, &bench->threads);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        search_allocations += allocation_count - allocations_before;
        const uint64_t nodes = state.nodes + bench->threads.helper_nodes;
        const AdoptedResult& adopted = bench->threads.adopted;
        const int depth_reached = adopted.depth ? adopted.depth : state.last_depth;
        const int32_t value = adopted.depth ? adopted.value : state.last_value;
        total_nodes += nodes;
        total_seconds += seconds;

        char move_text[16] = "none";
        if (move != NO_MOVE) {
            int x = 0, y = 0;
            cell_xy(pos, move, x, y);
            std::snprintf(move_text, sizeof move_text, "%d,%d", x, y);
        }
        char board_text[16];
        std::snprintf(board_text, sizeof board_text, "%dx%d", p.width, p.height);
        // With --movetime or --nodes the depth column gives the depth reached.
        std::printf("%3d %-9s %5s %5d %7s %12s %12llu %6.0f\n", static_cast<int>(i + 1), rule_name(p.rule), board_text,
                    open_depth ? depth_reached : p.depth, move_text, value_text(value).c_str(),
                    static_cast<unsigned long long>(nodes), seconds * 1000);
        std::fflush(stdout);
    }
    const double nps = total_seconds > 0 ? total_nodes / total_seconds : 0;
    std::printf("Search: %s\n", mode == SearchMode::CLASSIC ? "classic" : "default");
    if (threads > 1) std::printf("Threads: %d\n", threads);
    std::printf("Total nodes: %llu\n", static_cast<unsigned long long>(total_nodes));
    std::printf("Total time: %.0f ms\n", total_seconds * 1000);
    std::printf("Nodes per second: %.0f\n", nps);
    std::printf("Allocations during searches: %llu\n", static_cast<unsigned long long>(search_allocations));
    return 0;
}
