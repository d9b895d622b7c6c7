#include "search/vct_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "position/forbidden.h"
#include "search_fixture.h"
#include "text_board.h"

namespace {

struct Snapshot {
    std::vector<int32_t> cells;
    uint64_t hash_key;
    std::vector<uint64_t> bits;
};

Snapshot snapshot(const Position& pos) {
    Snapshot s{board_snapshot(pos), pos.hash_key, {}};
    s.bits.assign(std::begin(pos.candidate_bits), std::end(pos.candidate_bits));
    s.bits.insert(s.bits.end(), std::begin(pos.stone_bits), std::end(pos.stone_bits));
    return s;
}

std::unique_ptr<VctSolver> new_solver() {
    auto solver = std::make_unique<VctSolver>();
    clear_vct_solver(*solver);
    return solver;
}

// Solves and checks that stones, line codes, tallies, candidates and the hash key are back.
VctOutcome solve_and_check_restored(Position& pos, VctSolver& solver, Rule rule, int attacker, uint32_t budget) {
    const Snapshot before = snapshot(pos);
    const int made = pos.made_count;
    const VctOutcome outcome =
        with_rule(rule, [&](auto r) { return solve_vct<decltype(r)::value>(pos, solver, attacker, budget); });
    const Snapshot after = snapshot(pos);
    EXPECT_EQ(after.cells, before.cells) << "position not restored";
    EXPECT_EQ(after.hash_key, before.hash_key);
    EXPECT_EQ(after.bits, before.bits);
    EXPECT_EQ(pos.made_count, made);
    EXPECT_LE(outcome.nodes, budget);
    if (outcome.result != VctResult::WIN) {
        EXPECT_EQ(outcome.move, NO_MOVE);
    }
    return outcome;
}

VcfResult vcf_result(Position& pos, Rule rule, int attacker) {
    auto solver = std::make_unique<VcfSolver>();
    clear_vcf_solver(*solver);
    return with_rule(rule, [&](auto r) { return solve_vcf<decltype(r)::value>(pos, *solver, attacker, 1000000); })
        .result;
}

// Whether the colour's stone on the empty cell makes a five: only the FIVE
// class of the line tables is read.
bool makes_five(const Position& pos, Rule rule, CellIndex cell, int colour) {
    const LineEntry* table = with_rule(rule, [&](auto r) { return line_table_for<decltype(r)::value>(colour); });
    for (int d = 0; d < 4; ++d) {
        if (table[line_code(pos.cells[cell], d, colour)].patternClass == FIVE) return true;
    }
    return false;
}

std::vector<CellIndex> five_points(const Position& pos, Rule rule, int colour) {
    std::vector<CellIndex> points;
    for (int c = 0; c < pos.geo->cell_count; ++c) {
        const CellIndex cell = static_cast<CellIndex>(c);
        if (pos.cells[cell].stone == EMPTY && makes_five(pos, rule, cell, colour)) points.push_back(cell);
    }
    return points;
}

// Plays a claimed win out: the solver picks the attacker's moves, the
// defender tries every legal cell (only the block when the attacker has one
// five point), and every line must end in a five. The solver only steers:
// the verdict comes from the five points alone.
struct PlayOut {
    Position& pos;
    Rule rule;
    int attacker;
    VctSolver& solver;
    long solves = 0;
    long limit = 100000;

    bool gave_up() const { return solves > limit; }

    bool legal(CellIndex cell, int colour) {
        if (rule != RULE_RENJU || colour == WHITE) return true;
        return makes_five(pos, rule, cell, BLACK) || !is_forbidden(pos, cell);
    }

    void play(CellIndex cell, int colour) {
        with_rule(rule, [&](auto r) { make_move<decltype(r)::value>(pos, cell, colour); });
        pos.hash_key ^= hash_key(cell, colour);
    }

    void unplay(CellIndex cell, int colour) {
        with_rule(rule, [&](auto r) { unmake_move<decltype(r)::value>(pos, cell); });
        pos.hash_key ^= hash_key(cell, colour);
    }

    bool attacker_wins() {
        if (!five_points(pos, rule, attacker).empty()) return true;
        // A block is the attacker's only move; the threats it had still stand.
        const std::vector<CellIndex> threats = five_points(pos, rule, attacker ^ 3);
        if (threats.size() >= 2) return false;
        if (threats.size() == 1) return wins_with(threats[0]);
        if (++solves > limit) return false;
        const VctOutcome outcome =
            with_rule(rule, [&](auto r) { return solve_vct<decltype(r)::value>(pos, solver, attacker, 200000); });
        return outcome.result == VctResult::WIN && wins_with(outcome.move);
    }

    bool defender_loses() {
        const int defender = attacker ^ 3;
        if (!five_points(pos, rule, defender).empty()) return false;
        const std::vector<CellIndex> fives = five_points(pos, rule, attacker);
        if (fives.size() >= 2) return true;
        int replies = 0;
        for (int c = 0; c < pos.geo->cell_count; ++c) {
            const CellIndex cell = static_cast<CellIndex>(c);
            if (pos.cells[cell].stone != EMPTY || !legal(cell, defender)) continue;
            if (fives.size() == 1 && cell != fives[0]) continue;  // anything else lets the five in
            ++replies;
            play(cell, defender);
            const bool won = attacker_wins();
            unplay(cell, defender);
            if (!won) return false;
        }
        return replies > 0 || fives.size() == 1;  // a full board is no win
    }

    bool wins_with(CellIndex move) {
        if (pos.cells[move].stone != EMPTY || !legal(move, attacker)) return false;
        play(move, attacker);
        const bool won = defender_loses();
        unplay(move, attacker);
        return won;
    }
};

// Boards fenced with winning-line stones ('#'), which block both colours:
// only the open lines drawn matter, so each case can be read in full.

// (5,5) makes two open threes; no cell stops both.
const std::vector<std::string> DOUBLE_THREE = {
    "#####.#####", "#####.#####", "#####.#####", "#####x#####", "#####x#####", "...xx*.....",
    "#####.#####", "#####.#####", "#####.#####", "#####.#####", "#####.#####",
};

// The double three again, but white's four (6,5) takes the row's end and
// forces black onto (6,4), which makes nothing; white then stops the column.
const std::vector<std::string> COUNTER_FOUR = {
    "#####.#####", "#####.#####", "#####.#####", "#####x#####", "#####x.####", "...xx......",
    "#####.o####", "#####.o####", "#####.o####", "#####.#####", "#####.#####",
};

// The same with (6,4) walled: white's stones there make no four.
const std::vector<std::string> WALLED_COUNTER_FOUR = {
    "#####.#####", "#####.#####", "#####.#####", "#####x#####", "#####x#####", "...xx*.....",
    "#####.o####", "#####.o####", "#####.o####", "#####.#####", "#####.#####",
};

// The double three, while white's open three on column 9 wins by fours first.
const std::vector<std::string> DEFENDER_FOURS_FIRST = {
    "#####.###.#", "#####.###.#", "#####.###.#", "#####x###.#", "#####x###o#", "...xx....o.",
    "#####.###o#", "#####.###.#", "#####.###.#", "#####.###.#", "#####.###.#",
};

// (5,4) is a four (row 4, five point (6,4)); after white's block (5,5) is a
// double three. (5,5) first wins too: any stop of its row three leaves (5,4)
// a four and an open three.
const std::vector<std::string> FOUR_THEN_THREES = {
    "#####.#####", "#####.#####", "#####.#####", "#####x#####", "##xxx*.####", "...xx*.....",
    "#####.#####", "#####.#####", "#####.#####", "#####.#####", "#####.#####",
};

// (5,5) makes two split threes, open-four points (3,5) and (5,4).
const std::vector<std::string> SPLIT_THREES = {
    "#####.#####", "#####.#####", "#####x#####", "#####x#####", "#####.#####", "..x.x*.....",
    "#####.#####", "#####.#####", "#####.#####", "#####.#####", "#####.#####",
};

// White (6,5) makes an open three with two stops: (3,5), an overline for
// black, and (7,5), after which white's (2,5) is a four whose only block is
// (3,5). In Renju both stops lose; in Standard (3,5) holds. White (2,5) wins
// too: the stop (6,5) leaves (1,5), a four onto (3,5), and the stop (1,5)
// leaves (6,5), the same.
const std::vector<std::string> FORBIDDEN_STOPS = {
    "###########", "###########", "###x#######", "###x#######", "###x#######", "..*.oo*....",
    "###x#######", "###x#######", "###########", "###########", "###########",
};

// Black (3,5) makes an open three on column 3 and a three on row 5 whose
// only open-four point, (6,5), makes six on column 6. In Standard a double three;
// in Renju the row three is no three, so (3,5) is a legal single three.
const std::vector<std::string> THREE_THROUGH_FORBIDDEN = {
    "###.#######", "###.#######", "###.##x####", "###x##x####", "###x##x####", "##.*xx.....",
    "###.##x####", "###.##x####", "###.#######", "###.#######", "###.#######",
};

// No double three yet: (5,4) makes the row-4 three, and after either stop
// (5,5) is a double three with the new stone; (5,5) first works the same way
// round. Each needs two threes.
const std::vector<std::string> TWO_THREES = {
    "#####.#####", "#####.#####", "#####.#####", "#####x#####", ".....*xx...", "...xx*.....",
    "#####.#####", "#####.#####", "#####.#####", "#####.#####", "#####.#####",
};

struct VctCase {
    const char* name;
    Rule rule;
    std::vector<std::string> rows;  // '*' marks the winning first moves
    int attacker;
    VctResult expected;
};

const std::vector<VctCase>& cases() {
    static const std::vector<VctCase> table = {
        {"double three", RULE_FREESTYLE, DOUBLE_THREE, BLACK, VctResult::WIN},
        {"double three in Standard", RULE_STANDARD, DOUBLE_THREE, BLACK, VctResult::WIN},
        {"double three is forbidden in Renju", RULE_RENJU, DOUBLE_THREE, BLACK, VctResult::NO_WIN},
        {"split threes", RULE_STANDARD, SPLIT_THREES, BLACK, VctResult::WIN},
        {"two threes", RULE_FREESTYLE, TWO_THREES, BLACK, VctResult::WIN},
        {"a four, then a double three", RULE_FREESTYLE, FOUR_THEN_THREES, BLACK, VctResult::WIN},
        {"a counter-four stops the double three", RULE_FREESTYLE, COUNTER_FOUR, BLACK, VctResult::NO_WIN},
        {"the counter-four has no five point", RULE_FREESTYLE, WALLED_COUNTER_FOUR, BLACK, VctResult::WIN},
        {"the defender wins by fours first", RULE_FREESTYLE, DEFENDER_FOURS_FIRST, BLACK, VctResult::NO_WIN},
        {"white's three with forbidden stops", RULE_RENJU, FORBIDDEN_STOPS, WHITE, VctResult::WIN},
        {"the same stops are legal in Standard", RULE_STANDARD, FORBIDDEN_STOPS, WHITE, VctResult::NO_WIN},
        {"black has only forbidden points there", RULE_RENJU, FORBIDDEN_STOPS, BLACK, VctResult::NO_WIN},
        {"a three through an overline counts in Standard", RULE_STANDARD, THREE_THROUGH_FORBIDDEN, BLACK,
         VctResult::WIN},
        {"a three through a forbidden point is no three", RULE_RENJU, THREE_THROUGH_FORBIDDEN, BLACK,
         VctResult::NO_WIN},
        {"a win by fours", RULE_FREESTYLE, CORNER_FOURS, BLACK, VctResult::WIN},
        {"nothing for white by the corner", RULE_FREESTYLE, CORNER_FOURS, WHITE, VctResult::NO_WIN},
    };
    return table;
}

constexpr uint32_t FULL_BUDGET = 1000000;

TEST(VctSolver, SolvesTheDrawnPositions) {
    for (const VctCase& c : cases()) {
        SCOPED_TRACE(c.name);
        auto solver = new_solver();
        // Twice: the second solve may meet the results the first one stored.
        for (int round = 0; round < 2; ++round) {
            TextBoard board = text_board(c.rule, c.rows, c.attacker);
            Position& pos = *board;
            const VctOutcome outcome = solve_and_check_restored(pos, *solver, c.rule, c.attacker, FULL_BUDGET);
            EXPECT_EQ(outcome.result, c.expected) << "round " << round;
            if (outcome.result != VctResult::WIN) continue;
            EXPECT_NE(std::find(board.marks.begin(), board.marks.end(), outcome.move), board.marks.end())
                << cell_name(pos, outcome.move) << " is not a marked cell";
            auto steering = new_solver();
            PlayOut play_out{pos, c.rule, c.attacker, *steering};
            EXPECT_TRUE(play_out.wins_with(outcome.move));
            EXPECT_FALSE(play_out.gave_up());
        }
    }
}

// The threes are what VCF cannot see: it finds nothing where the threes win.
TEST(VctSolver, WinsWhereFoursAloneDoNot) {
    for (const auto& rows : {DOUBLE_THREE, SPLIT_THREES, FOUR_THEN_THREES, WALLED_COUNTER_FOUR, TWO_THREES}) {
        TextBoard board = text_board(RULE_STANDARD, rows, BLACK);
        EXPECT_EQ(vcf_result(*board, RULE_STANDARD, BLACK), VcfResult::NO_WIN);
        auto solver = new_solver();
        EXPECT_EQ(solve_and_check_restored(*board, *solver, RULE_STANDARD, BLACK, FULL_BUDGET).result, VctResult::WIN);
    }
}

TEST(VctSolver, QuietPositionHasNoWin) {
    TextBoard board = quiet_board();
    auto solver = new_solver();
    for (int attacker : {BLACK, WHITE}) {
        EXPECT_EQ(solve_and_check_restored(*board, *solver, RULE_FREESTYLE, attacker, FULL_BUDGET).result,
                  VctResult::NO_WIN);
    }
}

// Any budget gives the right answer or UNKNOWN, from a cleared table or from
// one the smaller budgets left behind.
TEST(VctSolver, ShortBudgetsAnswerUnknown) {
    for (const VctCase& c : cases()) {
        SCOPED_TRACE(c.name);
        TextBoard board = text_board(c.rule, c.rows, c.attacker);
        Position& pos = *board;
        auto solver = new_solver();
        const uint32_t needed = solve_and_check_restored(pos, *solver, c.rule, c.attacker, FULL_BUDGET).nodes;
        auto kept = new_solver();
        for (uint32_t budget = 0; budget <= needed; ++budget) {
            clear_vct_solver(*solver);
            const VctOutcome fresh = solve_and_check_restored(pos, *solver, c.rule, c.attacker, budget);
            if (fresh.result != VctResult::UNKNOWN) {
                EXPECT_EQ(fresh.result, c.expected) << "budget " << budget;
            }
            if (budget == 0 && c.expected == VctResult::WIN) {
                EXPECT_EQ(fresh.result, VctResult::UNKNOWN);
            }
            const VctOutcome reused = solve_and_check_restored(pos, *kept, c.rule, c.attacker, budget);
            if (reused.result != VctResult::UNKNOWN) {
                EXPECT_EQ(reused.result, c.expected) << "budget " << budget;
            }
        }
        EXPECT_EQ(solve_and_check_restored(pos, *kept, c.rule, c.attacker, FULL_BUDGET).result, c.expected);
    }
}

// Random boards: every win the threes add is checked against any defence,
// and a win by fours is always a win.
TEST(VctSolver, WinsHoldAgainstEveryDefenceOnRandomBoards) {
    init_tables_once();
    std::mt19937 rng(4711);
    auto solver = new_solver();
    int checked = 0, skipped = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Rule rule = static_cast<Rule>(round % 3);
        const int width = 8 + static_cast<int>(rng() % 3), height = 8 + static_cast<int>(rng() % 3);
        TextBoard board = empty_board(width, height);
        Position& pos = *board;
        const int attacker = 1 + static_cast<int>(rng() % 2);
        std::vector<bool> taken(width * height, false);
        const int stones = 8 + static_cast<int>(rng() % 16);
        for (int i = 0; i < stones; ++i) {
            const int x = static_cast<int>(rng() % width), y = static_cast<int>(rng() % height);
            if (taken[x + y * width]) continue;
            taken[x + y * width] = true;
            const int code = rng() % 5 < 3 ? attacker : attacker ^ 3;
            pos.stones[pos.stone_count++] = StoneEntry{cell_index(pos, x, y), code};
        }
        rebuild_position(pos, rule);
        const VctOutcome outcome = solve_and_check_restored(pos, *solver, rule, attacker, 200000);
        const VcfResult fours = vcf_result(pos, rule, attacker);
        if (fours == VcfResult::WIN) {
            EXPECT_EQ(outcome.result, VctResult::WIN);
        }
        if (outcome.result != VctResult::WIN || fours != VcfResult::NO_WIN) continue;
        auto steering = new_solver();
        PlayOut play_out{pos, rule, attacker, *steering};
        const bool won = play_out.wins_with(outcome.move);
        if (play_out.gave_up()) {
            ++skipped;
            continue;
        }
        EXPECT_TRUE(won) << "rule " << rule << " attacker " << attacker << " move " << cell_name(pos, outcome.move);
        ++checked;
    }
    EXPECT_GE(checked, 20) << skipped << " skipped";
}

}  // namespace
