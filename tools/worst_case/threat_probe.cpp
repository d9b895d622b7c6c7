// threat_probe: times the two parts of a think that read no clock, the
// threat-sequence search and the Renju forbidden-point test, call by call on
// random crowded positions, to find how long one call can take.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/rule.h"
#include "crowded_position.h"
#include "patterns/pattern_tables.h"
#include "position/forbidden.h"
#include "position/geometry.h"
#include "position/hash_keys.h"
#include "position/move_making.h"
#include "position/position.h"
#include "search/search.h"
#include "search/threat_search.h"
#include "search/time_control.h"
#include "search/transposition_table.h"

// The probe is built with MORVIK_STATISTICS: the position counts the stones
// the threat search and the forbidden test place.
static_assert(COUNT_PLACEMENTS, "threat_probe needs the statistics build of the engine layers");

// The definition further down is a global function, while climb calls it from inside the unnamed
// namespace. Declared inside that namespace, the name would mean a second function that has no
// body.
bool read_board(const char* path, referee::Board& board);

namespace {

// The steady clock never steps back, so the difference of two readings can't be negative when the
// system time is adjusted. A single reading means nothing by itself.
int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Whole microseconds: a call shorter than one can measure as 0.
int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the probe's searches run on: one board size at a time, one table, and
// limits that give every call all the time in the world unless a step sets its own.
Geometry probe_geometry;
// Used by think_ms alone, and climb_think sizes it before the first think. The threat and
// forbidden timings don't pass it on.
TranspositionTable probe_table;
// Shared by the threat calls and the whole thinks. A step that starts a shorter budget has to call
// unlimited_time afterwards, or later threat calls inherit a clock that runs out.
SearchLimits probe_limits;
SearchState probe_state;

void unlimited_time() { start_turn_clock(probe_limits, UNREACHED_BUDGET_MS); }

// with_rule turns the run-time number into a type whose value can serve as the template argument.
// The cast isn't checked here, so rule must be one of the Rule values.
bool threat(Position& pos, int rule, CellIndex own, CellIndex last, int side) {
    return with_rule(static_cast<Rule>(rule), [&](auto r) {
        return threat_search<decltype(r)::value>(pos, probe_state.threat_clock, probe_limits, own, last, side);
    });
}

// Stones placed by one call: a cost free of timing noise.
uint64_t threat_stones(Position& pos, int rule, CellIndex own, CellIndex last, int side) {
    // The counter adds up over calls, so it is cleared first and then holds the cost of this call
    // alone. Whether the search wins doesn't matter here and is dropped.
    pos.placements.threat_search = 0;
    threat(pos, rule, own, last, side);
    return pos.placements.threat_search;
}

// Zero is the mark to beat, so a call that measures 0 us is never recorded. If none takes longer,
// position stays at -1 and what stays empty.
struct Worst {
    int64_t us = 0;
    int position = -1;
    std::string what;
};

// The slowest threat search from any stone of side, against the defender's
// most recent stone; the Position must be rebuilt.
// In microseconds, or in stones placed when count_stones is set.
bool count_stones = false;

// from is written only when some call costs more than 0. With no stone of the other side on the
// board the result is 0 and from keeps the caller's value.
int64_t slowest_threat_call(Position& pos, int rule, int side, CellIndex& from) {
    CellIndex last = NO_MOVE;
    // Walks the stone list from its end and stops at the first stone of the other side; side ^ 3
    // swaps 1 and 2. After load the list is in row order, so "most recent" then means the lowest
    // row's rightmost such stone, not the last one played.
    for (int i = pos.stone_count - 1; i >= 0 && last == NO_MOVE; --i)
        if (pos.stones[i].code == (side ^ 3)) last = pos.stones[i].cell;
    int64_t slowest = 0;
    if (last == NO_MOVE) return 0;
    for (int i = 0; i < pos.stone_count; ++i) {
        if (pos.stones[i].code != side) continue;
        int64_t took;
        if (count_stones) {
            took = static_cast<int64_t>(threat_stones(pos, rule, pos.stones[i].cell, last, side));
        } else {
            // The least of three runs: other processes only ever add time.
            took = INT64_MAX;
            // Taking the minimum also drops what the first run pays for cold caches. The repeats
            // assume that a search leaves the position as it found it.
            for (int run = 0; run < 3; ++run) {
                int64_t start = now_us();
                threat(pos, rule, pos.stones[i].cell, last, side);
                took = std::min(took, now_us() - start);
            }
        }
        // The comparison is strict, so on a tie the earliest stone in the list stays in from.
        if (took > slowest) slowest = took, from = pos.stones[i].cell;
    }
    return slowest;
}

// No five on the board and no cell where either side would make one: the
// position is open, so a think has to search it.
bool five_free(const referee::Board& board, int rule) {
    (void)rule;
    // The freestyle test is used whatever rule is being probed. It is the widest of them, since
    // six in a row wins there too, so a board that passes has no row of five or more under any
    // rule.
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x) {
            int s = referee::stone_at(board, x, y);
            if (s > 0 && referee::makes_win(board, x, y, s, referee::FREESTYLE)) return false;
            // Both colours are tried on every empty cell, whoever is to move. Four black stones in
            // a row with an empty end are enough to refuse the board: a black stone on that end
            // makes the five.
            if (s == 0 && (referee::makes_win(board, x, y, referee::BLACK, referee::FREESTYLE) ||
                           referee::makes_win(board, x, y, referee::WHITE, referee::FREESTYLE)))
                return false;
        }
    return true;
}

// The order matters: the geometry is built before the position is reset to it, cell_index needs
// the reset position, and rebuild_position derives the rest of the state from the stones appended
// directly to the list.
void load(Position& pos, const referee::Board& board, int rule) {
    build_geometry(probe_geometry, board.width, board.height);
    reset_position(pos, probe_geometry);
    // Stones enter the list row by row from the top, which decides which stone the threat calls
    // treat as the defender's latest.
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x)
            if (int s = referee::stone_at(board, x, y); s > 0)
                pos.stones[pos.stone_count++] = StoneEntry{cell_index(pos, x, y), s};
    // A default for every loaded board. think_ms overwrites it after loading, and the threat calls
    // are told their side explicitly.
    pos.side_to_move = BLACK;
    rebuild_position(pos, static_cast<Rule>(rule));
}

// Prints a board as rows of '.', 'x', 'o'.
void print_board(const referee::Board& board, int size) {
    for (int y = 0; y < size; ++y) {
        // The stone value 0, 1 or 2 picks the character. read_board accepts the same three, so a
        // printed board can be saved and read back.
        for (int x = 0; x < size; ++x) std::putchar(".xo"[referee::stone_at(board, x, y)]);
        std::putchar('\n');
    }
}

// Hill-climbs one position towards a slow threat search for black: single-cell
// changes are kept when the slowest call gets slower.
int climb(int steps, uint64_t seed, int rule, int size, const char* start_file) {
    init_pattern_tables();
    make_hash_keys();
    auto holder = std::make_unique<Position>();
    Position& pos = *holder;
    // The added constant differs from mode to mode, so the same seed starts a different random
    // sequence in each of them.
    referee::Random random{seed * 0x9E3779B97F4A7C15ULL + 11};
    referee::Board board;
    if (start_file) {
        if (!read_board(start_file, board)) return 2;
        // A board from a file brings its own size, and the size argument is ignored.
        size = board.width;
    } else {
        // Start from an open position: trials that make a four are refused.
        do referee::crowded_position(random, size, board);
        while (!five_free(board, rule));
    }
    load(pos, board, rule);
    CellIndex from = NO_MOVE;
    // The start board is measured too, so the first change has to beat it and not merely cost
    // something.
    int64_t best = slowest_threat_call(pos, rule, BLACK, from);
    for (int step = 0; step < steps; ++step) {
        // Changes go to a copy, so a refused or cheaper trial needs no undoing.
        referee::Board trial = board;
        // One to three cells change before the trial is measured, which lets the climb make a step
        // that no single change would have gained. A cell can be drawn twice or given the value it
        // already has.
        for (int changes = 1 + random.below(3); changes > 0; --changes) {
            // Initialisers run from left to right, so a given seed always draws x before y and
            // replays the same trials.
            int x = random.below(size), y = random.below(size);
            referee::set_stone(trial, x, y, random.below(3));
        }
        // A refused trial still uses up one of the steps.
        if (!five_free(trial, rule)) continue;
        load(pos, trial, rule);
        int64_t took = slowest_threat_call(pos, rule, BLACK, from);
        // best is never negative, so passing this test means some call of this trial cost more
        // than 0 and from was set by it. An equal cost isn't taken, so the climb doesn't drift
        // between equally slow boards.
        if (took > best) {
            best = took;
            board = trial;
            int x, y;
            cell_xy(pos, from, x, y);
            std::printf("step %d: slowest call %lld %s from %d,%d\n", step, static_cast<long long>(took),
                        count_stones ? "stones" : "us", x, y);
            print_board(board, size);
            // A climb can run for a long time. Flushing gets each improvement out at once, even
            // when the output goes to a file and the run is stopped early.
            std::fflush(stdout);
        }
    }
    print_board(board, size);
    return 0;
}

// The slowest forbidden test over the empty cells (least of three runs each).
int64_t slowest_forbidden_call(Position& pos, CellIndex& at) {
    int64_t slowest = 0;
    // Every empty cell is tried on the same position, so the loop relies on is_forbidden taking
    // back whatever it places.
    for (CellIndex cell = 0; cell < pos.geo->cell_count; ++cell) {
        if (pos.cells[cell].stone != EMPTY) continue;
        int64_t took = INT64_MAX;
        if (count_stones) {
            pos.placements.forbidden_test = 0;
            is_forbidden(pos, cell);
            took = static_cast<int64_t>(pos.placements.forbidden_test);
        } else {
            // Nanoseconds here, where the threat timing uses microseconds: tests shorter than a
            // microsecond would otherwise all round to 0 and couldn't be ranked.
            for (int run = 0; run < 3; ++run) {
                int64_t start = now_ns();
                is_forbidden(pos, cell);
                took = std::min(took, now_ns() - start);
            }
        }
        if (took > slowest) slowest = took, at = cell;
    }
    return slowest;
}

// Hill-climbs a black-heavy Renju position towards a slow forbidden test.
int climb_forbidden(int steps, uint64_t seed, int size) {
    init_pattern_tables();
    make_hash_keys();
    auto holder = std::make_unique<Position>();
    Position& pos = *holder;
    referee::Random random{seed * 0x9E3779B97F4A7C15ULL + 13};
    referee::Board board;
    do referee::crowded_position(random, size, board);
    while (!five_free(board, RULE_RENJU));
    load(pos, board, RULE_RENJU);
    CellIndex at = NO_MOVE;
    // Unlike in climb, the start board isn't measured. The first trial that costs anything is
    // accepted, and the climb goes on from there.
    int64_t best = 0;
    for (int step = 0; step < steps; ++step) {
        referee::Board trial = board;
        for (int changes = 1 + random.below(3); changes > 0; --changes) {
            int x = random.below(size), y = random.below(size), r = random.below(6);
            // Of the six values of r, 0 to 2 give black, 3 and 4 empty the cell, and 5 gives
            // white: r = 4 fails r < 3, passes r < 5 and clears the cell. Black is favoured
            // because the forbidden points of Renju apply to black.
            referee::set_stone(trial, x, y, r < 3 ? referee::BLACK : r < 5 ? referee::NONE : referee::WHITE);
        }
        if (!five_free(trial, RULE_RENJU)) continue;
        load(pos, trial, RULE_RENJU);
        int64_t took = slowest_forbidden_call(pos, at);
        if (took > best) {
            best = took;
            board = trial;
            int x, y;
            cell_xy(pos, at, x, y);
            std::printf("step %d: slowest forbidden test %lld %s at %d,%d\n", step, static_cast<long long>(took),
                        count_stones ? "stones" : "ns", x, y);
            std::fflush(stdout);
        }
    }
    print_board(board, size);
    return 0;
}

}  // namespace

// One think on the board with the given budget, as the engine runs it; answers
// how long it took in ms.
int think_ms(Position& pos, const referee::Board& board, int rule, int side, int budget_ms) {
    load(pos, board, rule);
    // Must follow load, which sets black to move.
    pos.side_to_move = side;
    probe_limits.max_depth = DEFAULT_MAX_DEPTH;
    // Started after loading, so that setting up the board isn't charged to the budget.
    start_turn_clock(probe_limits, budget_ms);
    int64_t start = now_us();
    search_move(pos, static_cast<Rule>(rule), probe_table, probe_limits, DEFAULT_SEARCH, probe_state);
    // Rounds down to whole milliseconds: 20,999 us counts as 20 ms.
    int took = static_cast<int>((now_us() - start) / 1000);
    unlimited_time();
    return took;
}

// Hill-climbs a whole think towards the longest overrun of its budget.
int climb_think(int steps, uint64_t seed, int rule, int budget_ms, const char* start_file) {
    init_pattern_tables();
    make_hash_keys();
    // The table needs its size before the first think. It is sized once, and the loop below
    // doesn't reset it between trials.
    tt_resize(probe_table, DEFAULT_HASH_SIZE_KIB, START_TABLE_LIMIT_BYTES);
    auto holder = std::make_unique<Position>();
    Position& pos = *holder;
    referee::Random random{seed * 0x9E3779B97F4A7C15ULL + 17};
    referee::Board board;
    if (!read_board(start_file, board)) return 2;
    int size = board.width;
    int side = BLACK;
    int best = think_ms(pos, board, rule, side, budget_ms);
    std::printf("start: %d ms against a budget of %d ms\n", best, budget_ms);
    for (int step = 0; step < steps; ++step) {
        referee::Board trial = board;
        // About one trial in eight gives the move to the other side. The flip is kept only if the
        // trial as a whole is accepted.
        int trial_side = random.below(8) == 0 ? side ^ 3 : side;
        for (int changes = 1 + random.below(3); changes > 0; --changes) {
            int x = random.below(size), y = random.below(size);
            referee::set_stone(trial, x, y, random.below(3));
        }
        if (!five_free(trial, rule)) continue;
        // A think is run once, not three times, so the figure includes any time taken by other
        // processes. The budget is the same throughout, so the longest think is also the largest
        // overrun.
        int took = think_ms(pos, trial, rule, trial_side, budget_ms);
        if (took > best) {
            best = took;
            board = trial;
            side = trial_side;
            std::printf("step %d: think %d ms against a budget of %d ms, side %d to move\n", step, took, budget_ms,
                        side);
            print_board(board, size);
            std::fflush(stdout);
        }
    }
    return 0;
}

// The slowest threat search of a board run twice: with all the time in the
// world, and with a budget that runs out 20 ms into the call.
int late_call(const char* path, int rule) {
    init_pattern_tables();
    make_hash_keys();
    referee::Board board;
    if (!read_board(path, board)) return 2;
    auto holder = std::make_unique<Position>();
    Position& pos = *holder;
    load(pos, board, rule);
    CellIndex from = NO_MOVE;
    // Counting stones makes the choice of from repeatable; timing could pick another stone on each
    // run.
    count_stones = true;
    slowest_threat_call(pos, rule, BLACK, from);
    CellIndex last = NO_MOVE;
    // The same choice of white stone as in slowest_threat_call, so that the call timed below is
    // the one that was found to be the most costly.
    for (int i = pos.stone_count - 1; i >= 0 && last == NO_MOVE; --i)
        if (pos.stones[i].code == WHITE) last = pos.stones[i].cell;
    // The first line shows what the full search takes, the second how long it runs on after its
    // budget is spent. If the full search needs less than 20 ms, the second budget never bites and
    // the two lines should be close.
    for (int budget : {UNREACHED_BUDGET_MS, 20}) {
        // Restarted before each call, because the budget counts from this moment.
        start_turn_clock(probe_limits, budget);
        int64_t start = now_us();
        threat(pos, rule, from, last, BLACK);
        std::printf("budget %d ms: the call returned after %.1f ms\n", budget, (now_us() - start) / 1000.0);
    }
    unlimited_time();
    return 0;
}

// Looks for a board where black's threat search from some stone wins only
// after many stones placed: a fixture for the budget test.
int find_late_win(uint64_t seed, int size, int rule, uint64_t min_stones) {
    // Answers 0 once a board is found and printed, and 1 when all the tries pass without one.
    init_pattern_tables();
    make_hash_keys();
    auto holder = std::make_unique<Position>();
    Position& pos = *holder;
    referee::Random random{seed * 0x9E3779B97F4A7C15ULL + 23};
    for (int tries = 0; tries < 200000; ++tries) {
        referee::Board board;
        referee::crowded_position(random, size, board);
        load(pos, board, rule);
        CellIndex last = NO_MOVE;
        for (int i = pos.stone_count - 1; i >= 0 && last == NO_MOVE; --i)
            if (pos.stones[i].code == WHITE) last = pos.stones[i].cell;
        for (int i = 0; i < pos.stone_count; ++i) {
            if (pos.stones[i].code != BLACK) continue;
            pos.placements.threat_search = 0;
            // Any rule but Renju is searched as freestyle here, although the board was loaded
            // under the rule as given.
            bool win = threat(pos, rule == RULE_RENJU ? RULE_RENJU : RULE_FREESTYLE, pos.stones[i].cell, last, BLACK);
            // Both conditions are needed. With min_stones at 1000, a win after 400 stones is
            // passed over as too early, and a long search without a win is no use; a win after
            // 1500 is printed.
            if (win && pos.placements.threat_search >= min_stones) {
                int x, y, lx, ly;
                cell_xy(pos, pos.stones[i].cell, x, y);
                cell_xy(pos, last, lx, ly);
                std::printf("win from %d,%d against %d,%d after %llu stones\n", x, y, lx, ly,
                            static_cast<unsigned long long>(pos.placements.threat_search));
                print_board(board, size);
                return 0;
            }
        }
    }
    return 1;
}

// Rows of '.', 'x', 'o'; other lines (such as the climb's reports) are skipped.
bool read_board(const char* path, referee::Board& board) {
    std::FILE* f = std::fopen(path, "r");
    if (!f) return false;
    std::vector<std::string> rows;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        std::string row = line;
        while (!row.empty() && (row.back() == '\n' || row.back() == '\r')) row.pop_back();
        // The test for an empty row is needed because find_first_not_of answers npos for an empty
        // string as well. A report such as "step 3: ..." contains other characters and is dropped.
        if (!row.empty() && row.find_first_not_of(".xo") == std::string::npos) rows.push_back(row);
    }
    std::fclose(f);
    // A file without a single row counts as a failure, and the caller's board is left as it was.
    if (rows.empty()) return false;
    // The first row sets the width and the number of rows the height. With a first row of 15, a
    // row of 13 leaves its last two cells empty and a row of 17 loses its last two. Rows are
    // gathered from the whole file, so it should hold one board.
    referee::clear_board(board, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width && x < static_cast<int>(rows[y].size()); ++x)
            referee::set_stone(board, x, y,
                               rows[y][x] == 'x'   ? referee::BLACK
                               : rows[y][x] == 'o' ? referee::WHITE
                                                   : 0);
    return true;
}

// Times every threat search and forbidden test on a board read from a file.
int probe_file(const char* path, int rule) {
    init_pattern_tables();
    make_hash_keys();
    referee::Board board;
    if (!read_board(path, board)) return 2;
    auto holder = std::make_unique<Position>();
    load(*holder, board, rule);
    CellIndex from = NO_MOVE;
    for (int side = BLACK; side <= WHITE; ++side) {
        // Two passes for each side, first by time and then by stones placed. The two maxima can
        // come from different stones, and from isn't reported.
        count_stones = false;
        long long us = slowest_threat_call(*holder, rule, side, from);
        count_stones = true;
        long long placed = slowest_threat_call(*holder, rule, side, from);
        std::printf("side %d: slowest threat search %lld us, most stones placed in one call %lld\n", side, us, placed);
    }
    if (rule == RULE_RENJU) {
        count_stones = false;
        long long ns = slowest_forbidden_call(*holder, from);
        count_stones = true;
        long long placed = slowest_forbidden_call(*holder, from);
        std::printf("slowest forbidden test %lld ns, most stones placed in one test %lld\n", ns, placed);
    }
    return 0;
}

int main(int argc, char** argv) {
    // The threat search gives up once the turn budget is spent; the probe wants
    // every call to run to its end (think_ms sets its own budget).
    unlimited_time();
    // Takes steps, seed, rule and budget, then the board file. Without a file, /dev/null yields no
    // rows, so read_board fails and the exit code is 2.
    if (argc > 5 && std::string(argv[1]) == "--climb-think")
        return climb_think(std::atoi(argv[2]), std::strtoull(argv[3], nullptr, 10), std::atoi(argv[4]),
                           std::atoi(argv[5]), argc > 6 ? argv[6] : "/dev/null");
    // The order of arguments differs from the climbs: seed, size, rule, then the least number of
    // stones.
    if (argc > 5 && std::string(argv[1]) == "--find-late-win")
        return find_late_win(std::strtoull(argv[2], nullptr, 10), std::atoi(argv[3]), std::atoi(argv[4]),
                             std::strtoull(argv[5], nullptr, 10));
    if (argc > 2 && std::string(argv[1]) == "--late-call") return late_call(argv[2], argc > 3 ? std::atoi(argv[3]) : 0);
    if (argc > 2 && std::string(argv[1]) == "--file") return probe_file(argv[2], argc > 3 ? std::atoi(argv[3]) : 0);
    // Sets the flag and renames the option, so that the next test picks it up with the same
    // arguments. It therefore has to stand before that test.
    if (argc > 1 && std::string(argv[1]) == "--climb-count-forbidden") {
        count_stones = true;
        argv[1] = const_cast<char*>("--climb-forbidden");
    }
    if (argc > 1 && std::string(argv[1]) == "--climb-forbidden")
        return climb_forbidden(argc > 2 ? std::atoi(argv[2]) : 2000, argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1,
                               argc > 4 ? std::atoi(argv[4]) : 15);
    if (argc > 1 && std::string(argv[1]) == "--climb-count") {
        count_stones = true;
        // The cast only satisfies the type of argv: the literal is read by the comparison below
        // and never written to.
        argv[1] = const_cast<char*>("--climb");
    }
    if (argc > 1 && std::string(argv[1]) == "--climb")
        return climb(argc > 2 ? std::atoi(argv[2]) : 2000, argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1,
                     argc > 4 ? std::atoi(argv[4]) : 0, argc > 5 ? std::atoi(argv[5]) : 15,
                     argc > 6 ? argv[6] : nullptr);
    // No option matched, so the arguments are plain numbers: positions, seed and smallest size.
    // atoi turns other text into 0, and then no position is probed.
    int positions = argc > 1 ? std::atoi(argv[1]) : 200;
    uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    int min_size = argc > 3 ? std::atoi(argv[3]) : 5;
    init_pattern_tables();
    make_hash_keys();
    auto pos_holder = std::make_unique<Position>();
    Position& pos = *pos_holder;
    referee::Random random{seed * 0x9E3779B97F4A7C15ULL + 7};
    Worst worst_threat, worst_forbidden;
    long threat_calls = 0, forbidden_calls = 0, threat_over_ms = 0, forbidden_over_ms = 0;
    int64_t threat_total = 0, forbidden_total = 0;
    for (int n = 0; n < positions; ++n) {
        // The rules take turns, so every third position is Renju and also gets the forbidden
        // tests.
        int rule = n % 3;
        // With the default min_size of 5 this is 5 plus 0 to 27, so 5 to 32. min_size must not
        // exceed 32.
        int size = min_size + random.below(32 - min_size + 1);
        referee::Board board;
        std::vector<referee::Stone> stones = referee::crowded_position(random, size, board);
        build_geometry(probe_geometry, size, size);
        reset_position(pos, probe_geometry);
        for (const referee::Stone& s : stones)
            pos.stones[pos.stone_count++] = StoneEntry{cell_index(pos, s.x, s.y), s.colour};
        // An even number of stones means that both sides have placed equally many, so black, who
        // starts, is to move.
        pos.side_to_move = stones.size() % 2 == 0 ? BLACK : WHITE;
        rebuild_position(pos, static_cast<Rule>(rule));
        // Every stone as the attacker's latest, against the defender's latest stone.
        for (int side = BLACK; side <= WHITE; ++side) {
            CellIndex last = NO_MOVE;
            for (int i = pos.stone_count - 1; i >= 0 && last == NO_MOVE; --i)
                if (pos.stones[i].code == (side ^ 3)) last = pos.stones[i].cell;
            // Without a stone of the defender there is no latest stone to search against, so this
            // side is skipped.
            if (last == NO_MOVE) continue;
            for (int i = 0; i < pos.stone_count; ++i) {
                if (pos.stones[i].code != side) continue;
                int64_t start = now_us();
                bool win = threat(pos, rule, pos.stones[i].cell, last, side);
                // Read before any bookkeeping, so that building the description isn't timed. Each
                // call is run once here, so the slowest one may include a pause of the machine.
                int64_t took = now_us() - start;
                ++threat_calls;
                threat_total += took;
                if (took > 1000) ++threat_over_ms;
                if (took > worst_threat.us) {
                    int x, y;
                    cell_xy(pos, pos.stones[i].cell, x, y);
                    // Positions are reported counting from 1, so the first one, n = 0, appears as
                    // position 1.
                    worst_threat = {took, n + 1,
                                    std::string(rule_name(static_cast<Rule>(rule))) + " " + std::to_string(size) + "x" +
                                        std::to_string(size) + ", " + std::to_string(stones.size()) + " stones, side " +
                                        std::to_string(side) + " from " + std::to_string(x) + "," + std::to_string(y) +
                                        (win ? ", win" : ", no win")};
                }
            }
        }
        if (rule == RULE_RENJU) {
            for (CellIndex cell = 0; cell < pos.geo->cell_count; ++cell) {
                if (pos.cells[cell].stone != EMPTY) continue;
                int64_t start = now_us();
                bool forbidden = is_forbidden(pos, cell);
                int64_t took = now_us() - start;
                ++forbidden_calls;
                forbidden_total += took;
                if (took > 1000) ++forbidden_over_ms;
                if (took > worst_forbidden.us) {
                    int x, y;
                    cell_xy(pos, cell, x, y);
                    worst_forbidden = {took, n + 1,
                                       std::to_string(size) + "x" + std::to_string(size) + ", " +
                                           std::to_string(stones.size()) + " stones, cell " + std::to_string(x) + "," +
                                           std::to_string(y) + (forbidden ? ", forbidden" : ", allowed")};
                }
            }
        }
    }
    std::printf("threat search: %ld calls, mean %.1f us, %ld over 1 ms, slowest %lld us (position %d: %s)\n",
                threat_calls, threat_calls ? double(threat_total) / threat_calls : 0.0, threat_over_ms,
                static_cast<long long>(worst_threat.us), worst_threat.position, worst_threat.what.c_str());
    // The count is checked before dividing because there may have been no calls. With 2 positions
    // the rules are 0 and 1, no forbidden test runs, and the mean prints as 0.0.
    std::printf("forbidden test: %ld calls, mean %.1f us, %ld over 1 ms, slowest %lld us (position %d: %s)\n",
                forbidden_calls, forbidden_calls ? double(forbidden_total) / forbidden_calls : 0.0, forbidden_over_ms,
                static_cast<long long>(worst_forbidden.us), worst_forbidden.position, worst_forbidden.what.c_str());
    return 0;
}
