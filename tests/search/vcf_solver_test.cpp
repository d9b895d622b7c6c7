/*
 * Checks the solver for wins by continuous fours in three ways: on drawn positions with known
 * answers, on a position where the narrower threat search finds nothing, and on random boards
 * against a slow reference solver. Solves go through solve_and_check_restored, which compares the
 * position before and after. The drawn and random tests then replay a claimed win from
 * solver->line, so a right verdict with a bad line still fails. Fives are counted from the stones
 * by is_five_at, independent of the line codes the position keeps. The helpers work on the
 * caller's position in place, so whatever they place they must take off again before returning.
 */
#include "search/vcf_solver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "position/forbidden.h"
#include "search/threat_search.h"
#include "search/time_control.h"
#include "search_fixture.h"
#include "text_board.h"

namespace {

// Holds copies, not references, so it stays as it was while the solver plays and takes back stones
// on the same position.
struct Snapshot {
    std::vector<int32_t> cells;
    uint64_t hash_key;
    // The candidate bits followed by the stone bits, so that one comparison covers both arrays.
    std::vector<uint64_t> bits;
};

Snapshot snapshot(const Position& pos) {
    Snapshot s{board_snapshot(pos), pos.hash_key, {}};
    s.bits.assign(std::begin(pos.candidate_bits), std::end(pos.candidate_bits));
    s.bits.insert(s.bits.end(), std::begin(pos.stone_bits), std::end(pos.stone_bits));
    return s;
}

// Solves and checks that stones, line codes, tallies, candidates and the hash key are back.
VcfOutcome solve_and_check_restored(Position& pos, VcfSolver& solver, Rule rule, int attacker, uint32_t budget) {
    const Snapshot before = snapshot(pos);
    // The rule is a template argument of the solver but a run-time value here; with_rule hands the
    // lambda an object whose type carries the rule, and decltype reads it back as a constant.
    const VcfOutcome outcome =
        with_rule(rule, [&](auto r) { return solve_vcf<decltype(r)::value>(pos, solver, attacker, budget); });
    const Snapshot after = snapshot(pos);
    EXPECT_EQ(after.cells, before.cells) << "position not restored";
    EXPECT_EQ(after.hash_key, before.hash_key);
    EXPECT_EQ(after.bits, before.bits);
    // The budget is a ceiling whatever the result, so this is checked for wins and failures as
    // well as for searches cut short.
    EXPECT_LE(outcome.fours_tried, budget);
    return outcome;
}

// The caller owns the solver and may keep it for many solves. It is cleared once here and not
// between solves, so what one solve stores is still there for the next.
std::unique_ptr<VcfSolver> new_solver() {
    auto solver = std::make_unique<VcfSolver>();
    clear_vcf_solver(*solver);
    return solver;
}

// Whether the colour's stone on cell ends a five under the rule, counted on
// the stones alone: an overline wins only in Freestyle and for Renju white.
bool is_five_at(const Position& pos, Rule rule, CellIndex cell, int colour) {
    const bool overline_wins = rule == RULE_FREESTYLE || (rule == RULE_RENJU && colour == WHITE);
    int x0 = 0, y0 = 0;
    cell_xy(pos, cell, x0, y0);
    static constexpr int STEP[4][2] = {{1, 0}, {0, 1}, {-1, 1}, {1, 1}};
    for (const auto& step : STEP) {
        // The cell itself counts as 1 without being read; only its neighbours are looked at.
        int run = 1;
        // Both directions add to one run, so a stone filling a gap joins the two sides. With three
        // stones on the left and two on the right the run is 1 + 2 + 3 = 6, which is a win only if
        // overlines win.
        for (int sign : {1, -1}) {
            int x = x0 + sign * step[0], y = y0 + sign * step[1];
            while (on_board(*pos.geo, x, y) && pos.cells[cell_index(pos, x, y)].stone == colour) {
                ++run;
                x += sign * step[0];
                y += sign * step[1];
            }
        }
        // Each direction is judged by itself: an exact five in one still counts when another holds
        // an overline.
        if (run == 5 || (run > 5 && overline_wins)) return true;
    }
    return false;
}

// Empty cells where a stone of colour makes a five.
std::vector<CellIndex> five_points(Position& pos, Rule rule, int colour) {
    std::vector<CellIndex> points;
    for (int c = 0; c < pos.geo->cell_count; ++c) {
        const CellIndex cell = static_cast<CellIndex>(c);
        if (pos.cells[cell].stone != EMPTY) continue;
        // Only the stone field is changed, not the line codes or the hash key. That is enough
        // because is_five_at reads nothing but stones, and the field must be emptied again before
        // the next cell is tried.
        pos.cells[cell].stone = colour;
        if (is_five_at(pos, rule, cell, colour)) points.push_back(cell);
        pos.cells[cell].stone = EMPTY;
    }
    return points;
}

// Replays the winning line: every attacker move is legal and the line ends in
// a five, or in a four whose only block is forbidden to Black.
void expect_line_wins(Position& pos, const VcfLine& line, Rule rule, int attacker) {
    ASSERT_GE(line.length, 1);
    // The attacker makes both the first and the last move, so a winning line has an odd length.
    ASSERT_EQ(line.length % 2, 1);
    std::vector<CellIndex> placed;
    bool five = false;
    for (int i = 0; i < line.length; ++i) {
        const CellIndex cell = line.moves[i];
        // Colours are 1 and 2, so ^ 3 swaps them: 1 ^ 3 = 2 and 2 ^ 3 = 1.
        const int colour = i % 2 == 0 ? attacker : attacker ^ 3;
        ASSERT_EQ(pos.cells[cell].stone, EMPTY) << i;
        // Asked while the cell is still empty, before the stone goes down. Even indices are the
        // attacker's moves, so black's replies as defender are not tested here.
        if (rule == RULE_RENJU && colour == BLACK && i % 2 == 0) {
            EXPECT_FALSE(is_forbidden(pos, cell)) << i;
        }
        place_stone(pos, cell, colour);
        placed.push_back(cell);
        // Overwritten on every move, so after the loop it tells about the last move alone.
        five = is_five_at(pos, rule, cell, colour);
        // An earlier five by the attacker would mean the line runs on past its win; one by the
        // defender would refute it.
        if (i + 1 < line.length) {
            EXPECT_FALSE(five) << "a five before the end of the line, move " << i;
        }
    }
    if (!five) {
        // Only Renju white may stop at a four, since only black has forbidden cells. White must
        // then have exactly one five point, and black must be barred from it. In the drawn case
        // white's four on columns 3 to 6 is closed at column 2, leaving (7,7), where black would
        // join three stones above and two below into six.
        EXPECT_TRUE(rule == RULE_RENJU && attacker == WHITE) << "the line ends without a five";
        const std::vector<CellIndex> blocks = five_points(pos, rule, WHITE);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_TRUE(is_forbidden(pos, blocks[0]));
    }
    // Taken back in reverse order, last stone first, so each removal undoes the latest change.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) remove_stone(pos, *it);
}

// Filled by position in the table below, so the order of the fields matters. A row that leaves out
// the budget gets the default, which is meant to be ample; the rows expecting UNKNOWN set it to 1.
struct VcfCase {
    const char* name;
    Rule rule;
    std::vector<std::string> rows;  // '*' marks the one winning first move
    int attacker;
    VcfResult expected;
    uint32_t budget = 100000;
};

// Takes the drawing by value, so the shared CORNER_FOURS stays unchanged for the other cases. An
// edit replaces a whole row, counted from 0: {7, ...} replaces the eighth string, which must
// exist.
std::vector<std::string> with_rows(std::vector<std::string> rows,
                                   std::initializer_list<std::pair<int, const char*>> edits) {
    for (const auto& [y, row] : edits) rows[y] = row;
    return rows;
}

const std::vector<VcfCase>& cases() {
    // Several cases come in pairs that differ in one thing, so a wrong answer points at its cause.
    // The double four has the same stones in Freestyle (WIN) and Renju (NO_WIN), and the plain
    // corner fours give WIN with the default budget but UNKNOWN with a budget of 1.
    static const std::vector<VcfCase> table = {
        {"far from the latest stones", RULE_FREESTYLE, CORNER_FOURS, BLACK, VcfResult::WIN},
        {"white has nothing there", RULE_FREESTYLE, CORNER_FOURS, WHITE, VcfResult::NO_WIN},
        // White's block (7,7) makes a four on column 7; black's answer (7,8) is no four.
        {"the block makes a four", RULE_FREESTYLE,
         with_rows(CORNER_FOURS, {{3, ".......x......."},
                                  {4, ".......o......."},
                                  {5, ".......o......."},
                                  {6, ".......o......."},
                                  {7, "..oxxx........."}}),
         BLACK, VcfResult::NO_WIN},
        // White's four on column 12 comes first; its five point (12,6) is no four for black.
        {"the defender's five point comes first", RULE_FREESTYLE,
         with_rows(CORNER_FOURS, {{1, "............x.."},
                                  {2, "............o.."},
                                  {3, "............o.."},
                                  {4, "............o.."},
                                  {5, "............o.."},
                                  {7, "..oxxx........."}}),
         BLACK, VcfResult::NO_WIN},
        // White's diagonal four points at (6,7): taking it is black's four, and the win goes on.
        {"the defender's five point taken with a four", RULE_FREESTYLE,
         with_rows(CORNER_FOURS, {{2, ".x............."},
                                  {3, "..o............"},
                                  {4, "...o..........."},
                                  {5, "....o.........."},
                                  {6, ".....o........."}}),
         BLACK, VcfResult::WIN},
        // Both have a four: black's five comes first.
        {"a five beats the defender's four", RULE_FREESTYLE,
         with_rows(CORNER_FOURS, {{1, "............x.."},
                                  {2, "............o.."},
                                  {3, "............o.."},
                                  {4, "............o.."},
                                  {5, "............o.."},
                                  {7, "..oxxxx*......."}}),
         BLACK, VcfResult::WIN},
        {"no four at all",
         RULE_STANDARD,
         {".........", "..xo.....", "...xo....", "....o....", "...x.....", "........."},
         BLACK,
         VcfResult::NO_WIN},
        // Row 7 with a gap: (6,7) gives six, a five only in Freestyle; (2,7) is a four that fails.
        {"an overline wins in Freestyle",
         RULE_FREESTYLE,
         {"...............", "..........o....", "...xxx*xx......", "..............."},
         BLACK,
         VcfResult::WIN},
        {"an overline is no five in Standard",
         RULE_STANDARD,
         {"...............", "..........o....", "...xxx.xx......", "..............."},
         BLACK,
         VcfResult::NO_WIN},
        // (6,7) makes two closed fours: a win, but forbidden to Renju black.
        {"a double four wins in Freestyle",
         RULE_FREESTYLE,
         {"...............", "...............", "...............", "......o........", "......x........",
          "......x........", "......x........", "..oxxx*........", "...............", "..............."},
         BLACK,
         VcfResult::WIN},
        {"a double four is forbidden in Renju",
         RULE_RENJU,
         {"...............", "...............", "...............", "......o........", "......x........",
          "......x........", "......x........", "..oxxx.........", "...............", "..............."},
         BLACK,
         VcfResult::NO_WIN},
        // (8,5) makes an open four on row 5 and six on column 8.
        {"an open four through an overline wins in Standard",
         RULE_STANDARD,
         {"...............", "........o......", "........x......", "........x......", "........x......",
          "...o.xxx*......", "........x......", "........x......", "........o......", "..............."},
         BLACK,
         VcfResult::WIN},
        {"an open four through an overline is forbidden in Renju",
         RULE_RENJU,
         {"...............", "........o......", "........x......", "........x......", "........x......",
          "...o.xxx.......", "........x......", "........x......", "........o......", "..............."},
         BLACK,
         VcfResult::NO_WIN},
        // White's four at (6,7) leaves black only (7,7), where black would make six.
        {"white wins on black's forbidden block",
         RULE_RENJU,
         {"...............", "...............", "...............", "...............", ".......x.......",
          ".......x.......", ".......x.......", "..xooo*........", ".......x.......", ".......x.......",
          "...............", "..............."},
         WHITE,
         VcfResult::WIN},
        // (6,7) and (7,5) are fours with the same five point (7,7), where black's own stone is a double four.
        {"two fours sharing their five point",
         RULE_RENJU,
         {"...............", "...............", ".......o.......", ".......x.......", ".......x.......",
          "...............", ".......x.......", "..oxxx.........", "...............", "..............."},
         BLACK,
         VcfResult::NO_WIN},
        // (3,7) makes two fours on row 7, forbidden, until white's block (1,7) leaves one standing.
        {"the defender's block frees a four",
         RULE_RENJU,
         {"...............", "...............", ".o.............", ".x.............", ".*.............",
          ".x.............", ".x.............", "x.x.x.xo.......", "...............", "...x...........",
          "...x...........", "...............", "..............."},
         BLACK,
         VcfResult::WIN},
        // Black's row 3 has two separate five points: its middle stones count
        // the line as forbidden, its end ones as fours. Black makes five first.
        {"the defender's five points on a forbidden line",
         RULE_RENJU,
         {"...............", "...............", "...............", "...x.xxx.x.....", "...............",
          "...............", "...............", ".....ooo.......", "...............", "..............."},
         WHITE,
         VcfResult::NO_WIN},
        {"white's open four without black's fives",
         RULE_RENJU,
         {"...............", "...............", "...............", "...............", "...............",
          "...............", "...............", ".....ooo.......", "...............", "..............."},
         WHITE,
         VcfResult::WIN},
        // Two fours are needed; one is allowed.
        {"the budget runs out before a win", RULE_FREESTYLE, CORNER_FOURS, BLACK, VcfResult::UNKNOWN, 1},
        {"the budget runs out before the proof of no win", RULE_FREESTYLE,
         with_rows(CORNER_FOURS, {{3, ".......x......."},
                                  {4, ".......o......."},
                                  {5, ".......o......."},
                                  {6, ".......o......."},
                                  {7, "..oxxx........."}}),
         BLACK, VcfResult::UNKNOWN, 1},
    };
    return table;
}

TEST(VcfSolver, SolvesTheDrawnPositions) {
    for (const VcfCase& c : cases()) {
        SCOPED_TRACE(c.name);
        // A new solver for each case, shared by its two rounds, so nothing stored for one drawing
        // can influence another.
        auto solver = new_solver();
        // Twice: the second solve may meet the failures the first one stored.
        for (int round = 0; round < 2; ++round) {
            // The board is drawn afresh while the solver keeps its memory. Both rounds must agree,
            // also for UNKNOWN: if a search cut short were stored as a failure, the second round
            // could answer NO_WIN.
            TextBoard board = text_board(c.rule, c.rows, c.attacker);
            Position& pos = *board;
            const VcfOutcome outcome = solve_and_check_restored(pos, *solver, c.rule, c.attacker, c.budget);
            EXPECT_EQ(outcome.result, c.expected) << "round " << round;
            if (outcome.result != VcfResult::WIN) {
                EXPECT_EQ(outcome.move, NO_MOVE);
                continue;
            }
            EXPECT_EQ(outcome.move, solver->line.moves[0]);
            // Cases without a mark leave the first move open; the replay below still has to prove
            // it.
            if (!board.marks.empty()) {
                EXPECT_EQ(cell_name(pos, outcome.move), cell_name(pos, board.mark(0)));
            }
            expect_line_wins(pos, solver->line, c.rule, c.attacker);
        }
    }
}

TEST(VcfSolver, FindsTheWinTheLeafThreatSearchMisses) {
    TextBoard board = text_board(RULE_FREESTYLE, CORNER_FOURS);
    Position& pos = *board;
    // The latest stones are the far pair in the bottom-right corner.
    SearchLimits limits;
    // A spent budget also makes the threat search answer false, so the clock is given one it will
    // not reach. The false below then means that no win was found, not that time ran out.
    start_turn_clock(limits, UNREACHED_BUDGET_MS);
    ThreatClock clock;
    EXPECT_FALSE(
        threat_search<RULE_FREESTYLE>(pos, clock, limits, cell_index(pos, 12, 13), cell_index(pos, 13, 13), BLACK));
    auto solver = new_solver();
    EXPECT_EQ(solve_and_check_restored(pos, *solver, RULE_FREESTYLE, BLACK, 1000).result, VcfResult::WIN);
}

// A slow solver for comparison: every empty cell is tried, fives are counted
// on the stones, and nothing is remembered.
struct Reference {
    Position& pos;
    Rule rule;
    int attacker;
    // Counts the calls of wins(). Once it passes node_limit, further calls return false without
    // looking, so a false result proves nothing then; the caller must compare the two before using
    // the answer.
    int nodes = 0;
    int node_limit;

    // Only Renju black is restricted, and a five is allowed even on a cell that would otherwise be
    // forbidden. The trial stone is lifted before is_forbidden is asked, so that it sees an empty
    // cell.
    bool legal(CellIndex cell, int colour) {
        if (rule != RULE_RENJU || colour == WHITE) return true;
        pos.cells[cell].stone = BLACK;
        const bool five = is_five_at(pos, rule, cell, BLACK);
        pos.cells[cell].stone = EMPTY;
        return five || !is_forbidden(pos, cell);
    }

    // Called with the attacker to move. Each level adds a four and its block, and leaves the board
    // as it found it.
    bool wins() {
        if (++nodes > node_limit) return false;
        const int defender = attacker ^ 3;
        // The attacker's own five comes before any look at the defender's threats, because it ends
        // the game at once.
        if (!five_points(pos, rule, attacker).empty()) return true;
        const std::vector<CellIndex> threats = five_points(pos, rule, defender);
        // One move cannot stop two fives, and the attacker has none of its own at this point.
        if (threats.size() >= 2) return false;
        // A single threat leaves one move to try, the defender's five point, and the win goes on
        // only if that stone is also a four. Without a threat every empty cell is tried.
        std::vector<CellIndex> tries = threats;
        if (tries.empty()) {
            for (int c = 0; c < pos.geo->cell_count; ++c) {
                if (pos.cells[c].stone == EMPTY) tries.push_back(static_cast<CellIndex>(c));
            }
        }
        for (CellIndex four : tries) {
            if (!legal(four, attacker)) continue;
            place_stone(pos, four, attacker);
            const std::vector<CellIndex> points = five_points(pos, rule, attacker);
            // The defender can block only one of two five points. It cannot make a five first
            // either, since its only five point, if it had one, has just been taken by this move.
            // With no five point the move was no four and is passed over.
            bool won = points.size() >= 2;
            if (points.size() == 1) {
                const CellIndex block = points[0];
                // A sole block that is forbidden to black as defender counts as a win for white.
                if (!legal(block, defender)) {
                    won = true;
                } else {
                    place_stone(pos, block, defender);
                    won = wins();
                    remove_stone(pos, block);
                }
            }
            // Lifted before the result is looked at, so the board is also restored on the way out
            // with a win.
            remove_stone(pos, four);
            if (won) return true;
        }
        return false;
    }
};

TEST(VcfSolver, AgreesWithASlowSearchOnRandomBoards) {
    init_tables_once();
    // A fixed seed, with plain remainders instead of the library's distributions, gives the same
    // boards on every platform.
    std::mt19937 rng(2718);
    // One solver serves all rounds without a clear, although size, rule and attacker change. A
    // failure stored for one board must therefore not answer for another.
    auto solver = new_solver();
    int compared[3] = {0, 0, 0};  // by VcfResult
    for (int round = 0; round < 400; ++round) {
        const Rule rule = static_cast<Rule>(round % 3);
        // Sides run from 8 to 11, small enough for the slow solver to finish often.
        const int width = 8 + static_cast<int>(rng() % 4), height = 8 + static_cast<int>(rng() % 4);
        TextBoard board = empty_board(width, height);
        Position& pos = *board;
        // The attacker gets more stones, so that wins are common.
        const int attacker = 1 + static_cast<int>(rng() % 2);
        std::vector<bool> taken(width * height, false);
        // Between 12 and 33 draws. A cell drawn twice is skipped, so the board may end up with
        // fewer stones.
        const int stones = 12 + static_cast<int>(rng() % 22);
        for (int i = 0; i < stones; ++i) {
            const int x = static_cast<int>(rng() % width), y = static_cast<int>(rng() % height);
            if (taken[x + y * width]) continue;
            taken[x + y * width] = true;
            // Three draws in five go to the attacker.
            const int code = rng() % 5 < 3 ? attacker : attacker ^ 3;
            // Stones are written straight into the list; rebuild_position below has to run before
            // the position is searched.
            pos.stones[pos.stone_count++] = StoneEntry{cell_index(pos, x, y), code};
        }
        rebuild_position(pos, rule);
        const VcfOutcome outcome = solve_and_check_restored(pos, *solver, rule, attacker, 1000000);
        ASSERT_NE(outcome.result, VcfResult::UNKNOWN);
        Reference reference{pos, rule, attacker, 0, 20000};
        const bool reference_wins = reference.wins();
        // The slow solver was cut off, so its answer is not compared and the round is not tallied.
        if (reference.nodes > reference.node_limit) continue;
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(outcome.result == VcfResult::WIN, reference_wins) << "rule " << rule << " attacker " << attacker;
        if (outcome.result == VcfResult::WIN) expect_line_wins(pos, solver->line, rule, attacker);
        ++compared[static_cast<int>(outcome.result)];
    }
    // Skipped rounds pass silently, so these floors make sure that enough wins and enough failures
    // were really compared.
    EXPECT_GT(compared[static_cast<int>(VcfResult::WIN)], 20);
    EXPECT_GT(compared[static_cast<int>(VcfResult::NO_WIN)], 20);
}

}  // namespace
