/*
 * Checks the pattern tables at two levels. The line tests index a table by the base-3 code of an
 * 11-slot line and compare its class, score and key points with fixed totals, drawn examples and
 * properties such as mirror symmetry. The combination tests do the same for the values that four
 * line classes give together, and for the folds that must reproduce them. The property tests loop
 * over whole index ranges, so a failure names the exact code or index. The fixture fills the
 * tables once before the first test, and the tests only read them, so their order is free.
 */
#include "patterns/pattern_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace {

class PatternTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_pattern_tables(); }
};

// Base-3 place values, alternating sides outwards from the centre: slot 4 is 3^0, slot 6 is 3^1,
// slot 3 is 3^2, up to slot 10 at 3^9. The centre weighs 0 because its stone is implied, so ten
// digits give 3^10 = 59049 codes.
constexpr int SLOT_WEIGHT[11] = {6561, 729, 81, 9, 1, 0, 3, 27, 243, 2187, 19683};

// A line drawn slot 0..10: X the centre, x own, o unusable, . empty.
int code_of(const std::string& line) {
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // int does not allow.
    EXPECT_EQ(line.size(), 11u);
    EXPECT_EQ(line[5], 'X');
    int code = 0;
    for (int s = 0; s < 11; ++s) {
        if (line[s] == 'x') code += SLOT_WEIGHT[s];
        if (line[s] == 'o') code += 2 * SLOT_WEIGHT[s];
    }
    return code;
}

// Digit of slot s in a code.
int digit_at(int code, int s) {
    // The centre is not in the code and counts as own; returning early also keeps its zero weight
    // out of the division.
    if (s == 5) return 1;
    int weight = SLOT_WEIGHT[s];
    return code / weight % 3;
}

// Moves the digit of slot s to slot 10 - s. Code 91, with slots 2, 3 and 4 own, becomes 243 + 27 +
// 3 = 273, with slots 8, 7 and 6 own.
int mirrored(int code) {
    int out = 0;
    for (int s = 0; s < 11; ++s)
        if (s != 5) out += digit_at(code, s) * SLOT_WEIGHT[10 - s];
    return out;
}

// A byte packs two slots, the lower one in the low nibble. The pair 0x61, slots 1 and 6, mirrors
// to 9 and 4, so the nibbles swap as well and give 0x94. The lone point 0x52 becomes 0x58, and
// 0x55 stays as it is.
uint8_t mirrored_points(uint8_t points) {
    const int first = 10 - (points & 15), second = 10 - (points >> 4);
    // Mirroring reverses the ascending order; a lone point keeps its partner 5.
    if ((points >> 4) == 5) return static_cast<uint8_t>(first | 5 << 4);
    return static_cast<uint8_t>(second | first << 4);
}

// This order is shared by the names below, the rows of expected counts and LineCase::table; change
// them together.
const LineEntry* const TABLES[3] = {LineTableFreestyle, LineTableExact, LineTableRenju};
const char* const TABLE_NAMES[3] = {"Freestyle", "Exact", "Renju"};

TEST_F(PatternTables, ClassCountsOverAllLineCodes) {
    // Rows are tables, columns are class numbers. Each row adds up to 59049, one entry per line
    // code, so a single entry that changes class upsets two columns.
    const std::array<std::array<int, PATTERN_CLASS_COUNT>, 3> expected = {{
        {31833, 0, 2673, 1278, 7164, 459, 1782, 81, 7569, 99, 270, 0, 1035, 18, 9, 0, 3744, 9, 18, 63, 216, 729},
        {38421, 0, 1620, 568, 5344, 168, 1200, 72, 6336, 36, 192, 0, 840, 32, 4, 0, 3296, 4, 16, 56, 192, 652},
        {37368, 1189, 1620, 432, 5344, 108, 1080, 72, 6516, 24, 168, 4, 816, 32, 4, 56, 3296, 4, 16, 56, 192, 652},
    }};
    for (int t = 0; t < 3; ++t) {
        std::array<int, PATTERN_CLASS_COUNT> count{};
        for (int code = 0; code < LINE_CODE_COUNT; ++code) {
            // Fatal, so that a class out of range never indexes past the count array.
            ASSERT_LT(TABLES[t][code].patternClass, PATTERN_CLASS_COUNT);
            ++count[TABLES[t][code].patternClass];
        }
        for (int k = 0; k < PATTERN_CLASS_COUNT; ++k)
            EXPECT_EQ(count[k], expected[t][k]) << TABLE_NAMES[t] << " class " << k;
    }
}

TEST_F(PatternTables, ValueCountsOverAllComboIndexes) {
    auto counts = [](const uint8_t* table) {
        std::array<int, 256> count{};
        // With 256 buckets any uint8_t value is a valid index, even one the table should not hold.
        for (int i = 0; i < COMBO_INDEX_COUNT; ++i) ++count[table[i]];
        return count;
    };
    const auto category = counts(ComboCategoryTable);
    // The counts add up to 22^4 = 234256. Of these, 39775 is 22^4 - 21^4, the combinations with a
    // FIVE in at least one direction; the same number returns below as the top threat and as score
    // 255 in both score tables.
    const std::array<int, 8> expected_category = {50625, 39775, 36724, 7784, 19652, 7496, 39304, 32896};
    for (int v = 0; v < 8; ++v) EXPECT_EQ(category[v], expected_category[v]) << "category " << v;

    const auto threat = counts(ComboThreatTable);
    const std::array<int, 4> expected_threat = {139457, 27120, 27904, 39775};
    for (int v = 0; v < 4; ++v) EXPECT_EQ(threat[v], expected_threat[v]) << "threat " << v;

    const auto score = counts(ComboScoreTable);
    EXPECT_EQ(score[255], 39775);
    EXPECT_EQ(score[212], 36724);
    EXPECT_EQ(score[210], 7784);
    // Two or more directions of THREE_A or THREE_B without a four or five: 19^4 - 17^4 - 4 * 2 *
    // 17^3 = 7496.
    EXPECT_EQ(score[202], 7496);
    EXPECT_EQ(score[0], 256);
    // Leaves a gap between ordinary scores, which end at 59, and the four values kept for strong
    // combinations.
    for (int v = 60; v < 256; ++v) {
        if (v != 202 && v != 210 && v != 212 && v != 255) {
            EXPECT_EQ(score[v], 0) << "score " << v;
        }
    }

    const auto renju = counts(ComboScoreRenjuTable);
    EXPECT_EQ(renju[255], 39775);
    // One FOUR_A beside three directions with no five, four or FORBIDDEN and at most one THREE_A
    // or THREE_B: 4 * (16^3 + 3 * 2 * 16^2) = 22528.
    EXPECT_EQ(renju[212], 22528);
    EXPECT_EQ(renju[210], 6144);
    EXPECT_EQ(renju[0], 51202);
    EXPECT_EQ(renju[202], 0);
}

// The key and more fields are packed slot pairs: 0x73 means slots 3 and 7, and 0x55, the centre
// twice, means no point.
struct LineCase {
    const char* line;
    int table;  // 0 Freestyle, 1 Exact, 2 Renju
    int cls;
    int score;  // -1: not checked
    int key;    // -1: not checked
    int more;   // -1: not checked
};

TEST_F(PatternTables, WorkedLineExamples) {
    // The same drawing often appears once per table to pin where the rules part: nine in a row is
    // FIVE in Freestyle, NONE in Exact and FORBIDDEN in Renju.
    const LineCase cases[] = {
        {".....X.....", 0, ONE_A, 5, 0x55, 0x55},
        {".....X.....", 1, ONE_A, 5, 0x55, 0x55},
        {".....X.....", 2, ONE_A, 5, 0x55, 0x55},
        {"oooooXooooo", 0, NONE, 0, -1, -1},
        {"oooooXooooo", 1, NONE, 0, -1, -1},
        {"oooooXooooo", 2, NONE, 0, -1, -1},
        {".xxxxXxxxx.", 0, FIVE, 125, -1, -1},
        {".xxxxXxxxx.", 1, NONE, 0, -1, -1},
        {".xxxxXxxxx.", 2, FORBIDDEN, 0, -1, -1},
        {"..x.xXx.x..", 0, FOUR_A, -1, 0x73, 0x57},
        {"..x.xXx.x..", 1, FOUR_A, -1, 0x73, 0x57},
        {"..x.xXx.x..", 2, FORBIDDEN, -1, 0x55, -1},
        {"..xxxX.....", 0, FOUR_A, 46, 0x61, 0x56},
        {"..xxxX.....", 1, FOUR_A, 32, 0x61, 0x56},
        {"..xxxX.....", 2, FOUR_A, 32, 0x61, 0x56},
        {"...xxX.o...", 0, THREE_B, -1, 0x52, 0x61},
        {"...xxX.o...", 1, THREE_B, -1, 0x52, 0x61},
        {"...xxX.o...", 2, THREE_B, -1, 0x52, 0x61},
        {".xxxxX.....", 1, FIVE, 25, -1, -1},
        {".xxxxX.....", 2, FIVE, 25, -1, -1},
        {"xxxxxX.....", 1, NONE, -1, -1, -1},
        {"xxxxxX.....", 2, FORBIDDEN, -1, -1, -1},
        // One example of every class.
        {"....oXo....", 0, NONE, -1, -1, -1},
        {"..xxxXxx...", 2, FORBIDDEN, -1, -1, -1},
        {".xx.xX.xx..", 2, FORBIDDEN, -1, -1, -1},
        {".xxx.X.xxx.", 2, FORBIDDEN, -1, -1, -1},
        {"...xxXxx...", 0, FIVE, -1, -1, -1},
        {"..xxxXo....", 0, FOUR_B, -1, 0x51, 0x55},
        {"...xxX.....", 0, THREE_A, -1, -1, -1},
        {".x..xX..x..", 0, THREE_C, -1, -1, -1},
        {"...xxXo....", 0, THREE_D, -1, -1, -1},
        {"....xX.....", 0, TWO_A, -1, 0x55, 0x55},
        {"...x.X.....", 0, TWO_B, -1, -1, -1},
        {"..x..X..x..", 2, TWO_C, -1, -1, -1},
        {"..x..X..x..", 0, TWO_A, -1, -1, -1},
        {"..x..X..x..", 1, TWO_A, -1, -1, -1},
        {"..x..X.....", 0, TWO_D, -1, -1, -1},
        {".ox..X...x.", 0, TWO_E, -1, -1, -1},
        {".x...X...x.", 0, TWO_F, -1, -1, -1},
        {".x...X.xo..", 2, TWO_G, -1, -1, -1},
        {".x...X.xo..", 0, TWO_D, -1, -1, -1},
        {".x...X.xo..", 1, TWO_D, -1, -1, -1},
        {"....oXx....", 0, TWO_H, -1, -1, -1},
        {".o...X.....", 0, ONE_B, -1, -1, -1},
        {"..o..X.....", 0, ONE_C, -1, -1, -1},
        {"...o.X.....", 0, ONE_D, -1, -1, -1},
        {"....oX.....", 0, ONE_E, -1, -1, -1},
    };
    for (const LineCase& c : cases) {
        const LineEntry& e = TABLES[c.table][code_of(c.line)];
        SCOPED_TRACE(std::string(c.line) + " in " + TABLE_NAMES[c.table]);
        EXPECT_EQ(e.patternClass, c.cls);
        if (c.score >= 0) {
            EXPECT_EQ(e.lineScore, c.score);
        }
        if (c.key >= 0) {
            EXPECT_EQ(e.keyPoints, c.key);
        }
        if (c.more >= 0) {
            EXPECT_EQ(e.morePoints, c.more);
        }
    }
    // Slots 2, 3 and 4 own give 81 + 9 + 1, and the unusable slot 7 adds 2 * 27.
    EXPECT_EQ(code_of("..xxxX.o..."), 145);
}

TEST_F(PatternTables, FiveOfExactRulesAlwaysScores25) {
    // Freestyle is left out because its fives do not share one score: nine in a row scores 125
    // above.
    for (int t = 1; t < 3; ++t)
        for (int code = 0; code < LINE_CODE_COUNT; ++code) {
            if (TABLES[t][code].patternClass == FIVE) {
                ASSERT_EQ(TABLES[t][code].lineScore, 25) << code;
            }
        }
}

// A five through the centre reaches no further than slots 1 to 9. Slots 0 and 10 can only show a
// row longer than five, which the other two tables must tell apart.
TEST_F(PatternTables, OuterSlotsNeverMatterToFreestyle) {
    for (int code = 0; code < LINE_CODE_COUNT; ++code) {
        // The same line with both outer slots (the two highest digits) empty.
        const LineEntry& a = LineTableFreestyle[code];
        // 6561 is 3^8, so the remainder drops the digits of slots 0 and 10 and keeps the rest.
        const LineEntry& b = LineTableFreestyle[code % 6561];
        ASSERT_EQ(a.patternClass, b.patternClass) << code;
        ASSERT_EQ(a.lineScore, b.lineScore) << code;
        ASSERT_EQ(a.keyPoints, b.keyPoints) << code;
        ASSERT_EQ(a.morePoints, b.morePoints) << code;
    }
}

TEST_F(PatternTables, MirroredLineGivesMirroredEntry) {
    for (int t = 0; t < 3; ++t)
        for (int code = 0; code < LINE_CODE_COUNT; ++code) {
            const LineEntry& a = TABLES[t][code];
            const LineEntry& b = TABLES[t][mirrored(code)];
            ASSERT_EQ(a.patternClass, b.patternClass) << TABLE_NAMES[t] << " " << code;
            ASSERT_EQ(a.lineScore, b.lineScore) << TABLE_NAMES[t] << " " << code;
            // Key points name slots, so they have to be mirrored too before they can match.
            ASSERT_EQ(a.keyPoints, mirrored_points(b.keyPoints)) << TABLE_NAMES[t] << " " << code;
        }
}

TEST_F(PatternTables, KeyPointsAreEmptySlotsThatMakeTheNextClass) {
    for (int t = 0; t < 3; ++t)
        for (int code = 0; code < LINE_CODE_COUNT; ++code) {
            const LineEntry& e = TABLES[t][code];
            int wanted;
            if (e.patternClass == FOUR_A || e.patternClass == FOUR_B) wanted = FIVE;
            else if (e.patternClass == THREE_A || e.patternClass == THREE_B) wanted = FOUR_A;
            else {
                // Other classes, FIVE and FORBIDDEN included, must carry no key point.
                ASSERT_EQ(e.keyPoints, 0x55) << code;
                continue;
            }
            for (int slot : {e.keyPoints & 15, e.keyPoints >> 4}) {
                // Slot 5 marks an unused half, as in the one-point classes FOUR_B and THREE_B.
                if (slot == 5) continue;
                ASSERT_EQ(digit_at(code, slot), 0) << code;
                // Adding the weight turns the digit from 0 to 1, an own stone; the check above
                // rules out a carry. For code 91, slot 1 gives 91 + 729 = 820, five in a row.
                ASSERT_EQ(TABLES[t][code + SLOT_WEIGHT[slot]].patternClass, wanted) << code;
            }
        }
}

TEST_F(PatternTables, CombinationTablesIgnoreDirectionOrder) {
    const uint8_t* const tables[4] = {ComboCategoryTable, ComboScoreTable, ComboScoreRenjuTable, ComboThreatTable};
    // Each loop starts at the one before, so every multiset of classes comes up once, in ascending
    // order.
    for (int c0 = 0; c0 < PATTERN_CLASS_COUNT; ++c0)
        for (int c1 = c0; c1 < PATTERN_CLASS_COUNT; ++c1)
            for (int c2 = c1; c2 < PATTERN_CLASS_COUNT; ++c2)
                for (int c3 = c2; c3 < PATTERN_CLASS_COUNT; ++c3) {
                    std::array<int, 4> c = {c0, c1, c2, c3};
                    const int sorted = combo_index(c0, c1, c2, c3);
                    // Every arrangement of the four classes: visit all 24 orderings.
                    std::array<int, 4> p = c;
                    // The ascending start matters: next_permutation returns false after the last
                    // order, so starting elsewhere would skip some. Equal classes give fewer
                    // distinct orders.
                    do {
                        const int index = combo_index(p[0], p[1], p[2], p[3]);
                        for (const uint8_t* t : tables) {
                            ASSERT_EQ(t[index], t[sorted]) << index;
                        }
                    } while (std::next_permutation(p.begin(), p.end()));
                }
}

// The search reads the folds; every four classes must give the full table's value.
TEST_F(PatternTables, FoldsGiveTheFullTablesValues) {
    const std::pair<const uint8_t*, const ComboFold*> pairs[4] = {{ComboCategoryTable, &CategoryFold},
                                                                  {ComboScoreTable, &ScoreFold},
                                                                  {ComboScoreRenjuTable, &ScoreRenjuFold},
                                                                  {ComboThreatTable, &ThreatFold}};
    for (const auto& [table, fold] : pairs) {
        // Checked before any fold_value call on this fold.
        ASSERT_LE(fold->group_count, FOLD_GROUP_CAPACITY);
        for (int c0 = 0; c0 < PATTERN_CLASS_COUNT; ++c0)
            for (int c1 = 0; c1 < PATTERN_CLASS_COUNT; ++c1)
                for (int c2 = 0; c2 < PATTERN_CLASS_COUNT; ++c2)
                    for (int c3 = 0; c3 < PATTERN_CLASS_COUNT; ++c3) {
                        // All ordered combinations are tried, not just sorted ones, since the
                        // fold's own independence of order is not tested elsewhere.
                        ASSERT_EQ(fold_value(*fold, c0, c1, c2, c3), table[combo_index(c0, c1, c2, c3)])
                            << c0 << " " << c1 << " " << c2 << " " << c3;
                    }
    }
    // Far fewer groups than classes, or the fold saves nothing.
    EXPECT_EQ(CategoryFold.group_count, 6);
    EXPECT_EQ(ThreatFold.group_count, 5);
}

TEST_F(PatternTables, WorkedCombinationExamples) {
    // The index is a base-22 number with the first direction as its highest digit; here it is
    // 11686.
    EXPECT_EQ(combo_index(1, 2, 3, 4), 1 * 10648 + 2 * 484 + 3 * 22 + 4);
    EXPECT_EQ(ComboScoreTable[combo_index(FOUR_B, THREE_C, THREE_C, THREE_C)], 59);
    EXPECT_EQ(ComboScoreTable[combo_index(THREE_A, THREE_B, NONE, NONE)], 202);
    EXPECT_EQ(ComboScoreTable[combo_index(FOUR_B, FOUR_B, NONE, NONE)], 212);
    EXPECT_EQ(ComboScoreRenjuTable[combo_index(THREE_A, THREE_B, NONE, NONE)], 0);
    EXPECT_EQ(ComboScoreRenjuTable[combo_index(FOUR_B, FOUR_B, NONE, NONE)], 0);
    // In the Renju score a FIVE outranks a FORBIDDEN in another direction.
    EXPECT_EQ(ComboScoreRenjuTable[combo_index(FIVE, FORBIDDEN, FOUR_B, THREE_A)], 255);
    EXPECT_EQ(ComboThreatTable[combo_index(FOUR_A, FOUR_A, NONE, NONE)], THREAT_FOUR);
    EXPECT_EQ(ComboThreatTable[combo_index(FOUR_B, THREE_D, NONE, NONE)], THREAT_FOUR_THREE);
    // The threat table lets FORBIDDEN cancel a four, while the category below still counts the
    // three beside it.
    EXPECT_EQ(ComboThreatTable[combo_index(FORBIDDEN, FOUR_B, NONE, NONE)], THREAT_NONE);
    EXPECT_EQ(ComboCategoryTable[combo_index(FORBIDDEN, THREE_A, NONE, NONE)], CAT_THREE);
    EXPECT_EQ(ComboCategoryTable[combo_index(FOUR_B, THREE_C, NONE, NONE)], CAT_FOUR);
    EXPECT_EQ(ComboCategoryTable[combo_index(THREE_C, TWO_A, NONE, NONE)], CAT_CLOSED_THREE);
}

}  // namespace
