// Generation of the seven pattern tables. The line tables are filled in order
// of decreasing LineCode: adding an own stone to an empty slot always raises
// the code, so every line a stone can grow into is classified before the line
// itself, and the recursive class rule becomes a single pass.
#include "patterns/pattern_tables.h"

#include <cassert>
#include <cstring>
#include <mutex>

LineEntry LineTableFreestyle[LINE_CODE_COUNT];
LineEntry LineTableExact[LINE_CODE_COUNT];
LineEntry LineTableRenju[LINE_CODE_COUNT];
uint8_t ComboCategoryTable[COMBO_INDEX_COUNT];
uint8_t ComboScoreTable[COMBO_INDEX_COUNT];
uint8_t ComboScoreRenjuTable[COMBO_INDEX_COUNT];
uint8_t ComboThreatTable[COMBO_INDEX_COUNT];
int32_t combo_multiple[4][PATTERN_CLASS_COUNT];
ComboFold CategoryFold;
ComboFold ScoreFold;
ComboFold ScoreRenjuFold;
ComboFold ThreatFold;

namespace {

constexpr int SLOT_COUNT = 11;
constexpr int CENTRE_SLOT = 5;
constexpr uint8_t NO_POINTS = 0x55;  // both nibbles name the centre: no point

// LineCode weight of each line slot; the centre is not part of the code.
constexpr int32_t SLOT_WEIGHT[SLOT_COUNT] = {6561, 729, 81, 9, 1, 0, 3, 27, 243, 2187, 19683};

constexpr int DIGIT_EMPTY = 0;
constexpr int DIGIT_OWN = 1;
constexpr int DIGIT_BLOCKED = 2;

enum LineRule { LINE_FREESTYLE = 0, LINE_EXACT, LINE_RENJU, LINE_RULE_COUNT };

LineEntry* const line_tables[LINE_RULE_COUNT] = {LineTableFreestyle, LineTableExact, LineTableRenju};

constexpr uint8_t NO_CLASS = 0xFF;
constexpr int MAX_POINTS = SLOT_COUNT - 1;

// The class of a line whose best one-stone extension is class `best`, reached
// from `count` empty slots. Pairs absent here never arise.
struct ClassByReach {
    uint8_t cls[PATTERN_CLASS_COUNT][MAX_POINTS + 1];
    constexpr ClassByReach() : cls{} {
        for (auto& row : cls)
            for (auto& c : row) c = NO_CLASS;
        cls[FIVE][2] = FOUR_A;
        cls[FIVE][1] = FOUR_B;
        cls[FOUR_A][2] = THREE_A;
        cls[FOUR_A][1] = THREE_B;
        cls[FOUR_B][4] = THREE_C;
        cls[FOUR_B][2] = THREE_D;
        cls[THREE_A][2] = TWO_A;
        cls[THREE_A][1] = TWO_B;
        cls[THREE_B][4] = TWO_C;
        cls[THREE_B][2] = TWO_D;
        cls[THREE_C][1] = TWO_E;
        cls[THREE_D][6] = TWO_F;
        cls[THREE_D][4] = TWO_G;
        cls[THREE_D][3] = TWO_H;
        cls[TWO_A][2] = ONE_A;
        cls[TWO_A][1] = ONE_B;
        cls[TWO_B][2] = ONE_C;
        cls[TWO_D][3] = ONE_D;
        cls[TWO_H][4] = ONE_E;
    }
};
constexpr ClassByReach class_by_reach;

inline uint8_t point_pair(int first, int second) { return static_cast<uint8_t>(first | (second << 4)); }

// Sum of squared own counts over the five-slot windows through the centre that
// could still become a five; under the exact rules a window touching an own
// stone just outside it could only become an overline.
int line_score(const int* slot, bool exact) {
    int score = 0;
    for (int first = 1; first <= CENTRE_SLOT; ++first) {
        int own = 0;
        bool usable = true;
        for (int s = first; s < first + 5; ++s) {
            if (slot[s] == DIGIT_BLOCKED) usable = false;
            own += slot[s] == DIGIT_OWN;
        }
        if (!usable) continue;
        if (exact && (slot[first - 1] == DIGIT_OWN || slot[first + 5] == DIGIT_OWN)) continue;
        score += own * own;
    }
    return score;
}

void fill_line_entry(LineRule rule, int code, const int* slot, int run, int score) {
    LineEntry* table = line_tables[rule];
    LineEntry& entry = table[code];
    entry.lineScore = static_cast<uint8_t>(score);
    entry.keyPoints = NO_POINTS;
    entry.morePoints = NO_POINTS;

    if (run >= 5) {
        if (rule == LINE_FREESTYLE || run == 5) entry.patternClass = FIVE;
        else entry.patternClass = rule == LINE_EXACT ? NONE : FORBIDDEN;
        return;
    }

    int best = PATTERN_CLASS_COUNT;
    int count = 0;
    int points[MAX_POINTS];
    for (int s = 0; s < SLOT_COUNT; ++s) {
        if (slot[s] != DIGIT_EMPTY) continue;
        const int grown = table[code + SLOT_WEIGHT[s]].patternClass;
        if (grown == NONE || grown == FORBIDDEN) continue;
        if (grown < best) {
            best = grown;
            count = 0;
        }
        if (grown == best) points[count++] = s;
    }
    if (count == 0) {
        entry.patternClass = NONE;
        return;
    }
    // Two five points that are not the two ends of one straight four mean two
    // separate fours on the line: forbidden to Renju black.
    if (rule == LINE_RENJU && best == FIVE && count == 2 && points[1] - points[0] != 5) {
        entry.patternClass = FORBIDDEN;
        return;
    }
    const uint8_t cls = class_by_reach.cls[best][count];
    assert(cls != NO_CLASS);
    entry.patternClass = cls;

    switch (cls) {
        case FOUR_A:
        case THREE_A:
            entry.keyPoints = point_pair(points[0], points[1]);
            entry.morePoints = point_pair(points[1], CENTRE_SLOT);
            break;
        case FOUR_B: entry.keyPoints = point_pair(points[0], CENTRE_SLOT); break;
        case THREE_B:
            entry.keyPoints = point_pair(points[0], CENTRE_SLOT);
            // The ends of the open four the key point makes.
            entry.morePoints = table[code + SLOT_WEIGHT[points[0]]].keyPoints;
            break;
        default: break;
    }
}

void generate_line_tables() {
    for (int code = LINE_CODE_COUNT - 1; code >= 0; --code) {
        int slot[SLOT_COUNT];
        slot[CENTRE_SLOT] = DIGIT_OWN;
        int rest = code;
        // Digit positions alternate negative side (slot 4, 3, ...) and positive side (slot 6, 7, ...).
        for (int distance = 1; distance <= 5; ++distance) {
            slot[CENTRE_SLOT - distance] = rest % 3;
            rest /= 3;
            slot[CENTRE_SLOT + distance] = rest % 3;
            rest /= 3;
        }
        int low = CENTRE_SLOT;
        while (low > 0 && slot[low - 1] == DIGIT_OWN) --low;
        int high = CENTRE_SLOT;
        while (high < SLOT_COUNT - 1 && slot[high + 1] == DIGIT_OWN) ++high;
        const int run = high - low + 1;

        const int free_score = line_score(slot, false);
        const int exact_score = line_score(slot, true);
        fill_line_entry(LINE_FREESTYLE, code, slot, run, free_score);
        fill_line_entry(LINE_EXACT, code, slot, run, exact_score);
        fill_line_entry(LINE_RENJU, code, slot, run, exact_score);
    }
}

// CLASS_WEIGHT of the plain combination score; FIVE and FOUR_A never reach the sum.
constexpr uint8_t CLASS_WEIGHT[PATTERN_CLASS_COUNT] = {0, 0, 0, 0, 32, 25, 24, 9, 9, 8, 8,
                                                       5, 5, 1, 1, 1,  1,  1,  1, 1, 0, 0};

// Per-class counters packed into one word, so a combination's counts are the
// sum of four words.
constexpr int FIELD_FIVE = 0;
constexpr int FIELD_FOUR_A = 4;
constexpr int FIELD_FOUR_B = 8;
constexpr int FIELD_THREE = 12;         // THREE_A, THREE_B
constexpr int FIELD_CLOSED_THREE = 16;  // THREE_C, THREE_D
constexpr int FIELD_FORBIDDEN = 20;
constexpr int FIELD_WEIGHT = 24;  // up to 4 * 32, eight bits

uint32_t class_features(int cls) {
    uint32_t f = static_cast<uint32_t>(CLASS_WEIGHT[cls]) << FIELD_WEIGHT;
    switch (cls) {
        case FIVE: f |= 1u << FIELD_FIVE; break;
        case FOUR_A: f |= 1u << FIELD_FOUR_A; break;
        case FOUR_B: f |= 1u << FIELD_FOUR_B; break;
        case THREE_A:
        case THREE_B: f |= 1u << FIELD_THREE; break;
        case THREE_C:
        case THREE_D: f |= 1u << FIELD_CLOSED_THREE; break;
        case FORBIDDEN: f |= 1u << FIELD_FORBIDDEN; break;
        default: break;
    }
    return f;
}

inline int field(uint32_t features, int shift) { return (features >> shift) & 15; }

void fill_combo_entry(int index, uint32_t f) {
    const int five = field(f, FIELD_FIVE);
    const int four_a = field(f, FIELD_FOUR_A);
    const int four_b = field(f, FIELD_FOUR_B);
    const int three = field(f, FIELD_THREE);
    const int closed = field(f, FIELD_CLOSED_THREE);
    const int forbidden = field(f, FIELD_FORBIDDEN);
    const uint8_t weight = static_cast<uint8_t>(f >> FIELD_WEIGHT);

    uint8_t category;
    if (five) category = CAT_FIVE;
    else if (four_a || four_b >= 2) category = CAT_FOUR_WIN;
    else if (four_b && three) category = CAT_FOUR_THREE;
    else if (four_b) category = CAT_FOUR;
    else if (three >= 2) category = CAT_DOUBLE_THREE;
    else if (three) category = CAT_THREE;
    else if (closed) category = CAT_CLOSED_THREE;
    else category = CAT_NONE;
    ComboCategoryTable[index] = category;

    uint8_t score;
    if (five) score = SCORE_FIVE;
    else if (four_a || four_b >= 2) score = SCORE_FOUR_WIN;
    else if (four_b && three) score = SCORE_FOUR_THREE;
    else if (three >= 2) score = SCORE_DOUBLE_THREE;
    else score = weight;
    ComboScoreTable[index] = score;

    // A five wins even where the move would otherwise be forbidden; the other
    // zeros are the forbidden shapes the lines show on their own.
    uint8_t renju_score;
    if (five) renju_score = SCORE_FIVE;
    else if (forbidden) renju_score = 0;
    else if (four_a + four_b >= 2) renju_score = 0;
    else if (three >= 2) renju_score = 0;
    else if (four_a) renju_score = SCORE_FOUR_WIN;
    else if (four_b && three) renju_score = SCORE_FOUR_THREE;
    else renju_score = weight;
    ComboScoreRenjuTable[index] = renju_score;

    uint8_t threat;
    if (five) threat = THREAT_FIVE;
    else if (forbidden) threat = THREAT_NONE;
    else if ((four_a || four_b) && (three || closed)) threat = THREAT_FOUR_THREE;
    else if (four_a || four_b) threat = THREAT_FOUR;
    else threat = THREAT_NONE;
    ComboThreatTable[index] = threat;
}

void generate_combo_tables() {
    for (int d = 0; d < 4; ++d) {
        int32_t unit = 1;
        for (int e = d; e < 3; ++e) unit *= PATTERN_CLASS_COUNT;
        for (int k = 0; k < PATTERN_CLASS_COUNT; ++k) combo_multiple[d][k] = k * unit;
    }
    uint32_t features[PATTERN_CLASS_COUNT];
    for (int k = 0; k < PATTERN_CLASS_COUNT; ++k) features[k] = class_features(k);

    int index = 0;
    for (int c0 = 0; c0 < PATTERN_CLASS_COUNT; ++c0)
        for (int c1 = 0; c1 < PATTERN_CLASS_COUNT; ++c1) {
            const uint32_t f01 = features[c0] + features[c1];
            for (int c2 = 0; c2 < PATTERN_CLASS_COUNT; ++c2) {
                const uint32_t f012 = f01 + features[c2];
                for (int c3 = 0; c3 < PATTERN_CLASS_COUNT; ++c3) fill_combo_entry(index++, f012 + features[c3]);
            }
        }
}

// Two classes share a group when putting one in place of the other never
// changes a value; the first class of each group stands for it.
void fold_combo_table(const uint8_t* table, ComboFold& fold) {
    constexpr int ROW = COMBO_INDEX_COUNT / PATTERN_CLASS_COUNT;  // the values with c0 fixed
    int group[PATTERN_CLASS_COUNT];
    int representative[PATTERN_CLASS_COUNT];
    int groups = 0;
    for (int k = 0; k < PATTERN_CLASS_COUNT; ++k) {
        int g = 0;
        while (g < groups && std::memcmp(table + k * ROW, table + representative[g] * ROW, ROW) != 0) ++g;
        if (g == groups) representative[groups++] = k;
        group[k] = g;
    }
    assert(groups <= FOLD_GROUP_CAPACITY);
    fold.group_count = groups;
    for (int d = 0; d < 4; ++d) {
        int unit = 1;
        for (int e = d; e < 3; ++e) unit *= groups;
        for (int k = 0; k < PATTERN_CLASS_COUNT; ++k) fold.multiple[d][k] = static_cast<uint16_t>(group[k] * unit);
    }
    for (int g0 = 0; g0 < groups; ++g0)
        for (int g1 = 0; g1 < groups; ++g1)
            for (int g2 = 0; g2 < groups; ++g2)
                for (int g3 = 0; g3 < groups; ++g3) {
                    const int c0 = representative[g0], c1 = representative[g1];
                    const int c2 = representative[g2], c3 = representative[g3];
                    fold.value[fold_index(fold, c0, c1, c2, c3)] = table[combo_index(c0, c1, c2, c3)];
                }
}

}  // namespace

void init_pattern_tables() {
    static std::once_flag built;
    std::call_once(built, [] {
        generate_line_tables();
        generate_combo_tables();
        fold_combo_table(ComboCategoryTable, CategoryFold);
        fold_combo_table(ComboScoreTable, ScoreFold);
        fold_combo_table(ComboScoreRenjuTable, ScoreRenjuFold);
        fold_combo_table(ComboThreatTable, ThreatFold);
    });
}
