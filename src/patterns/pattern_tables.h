// The seven pattern tables: three line tables (LineCode -> LineEntry) and four
// combination tables (four direction classes -> one byte).
#pragma once

#include <cstdint>

#include "core/rule.h"
#include "core/types.h"

enum PatternClass : uint8_t {
    NONE = 0,
    FORBIDDEN,
    FIVE,
    FOUR_A,
    FOUR_B,
    THREE_A,
    THREE_B,
    THREE_C,
    THREE_D,
    TWO_A,
    TWO_B,
    TWO_C,
    TWO_D,
    TWO_E,
    TWO_F,
    TWO_G,
    TWO_H,
    ONE_A,
    ONE_B,
    ONE_C,
    ONE_D,
    ONE_E,
    PATTERN_CLASS_COUNT
};

// Categories of ComboCategoryTable.
enum Category : uint8_t {
    CAT_NONE = 0,
    CAT_FIVE,
    CAT_FOUR_WIN,
    CAT_FOUR_THREE,
    CAT_FOUR,
    CAT_DOUBLE_THREE,
    CAT_THREE,
    CAT_CLOSED_THREE,
    CATEGORY_COUNT
};

// Threat values of the combination score tables (plain cells score 0..59).
// Any score above this one belongs to a threat.
constexpr uint8_t SCORE_PLAIN_LIMIT = 199;
constexpr uint8_t SCORE_DOUBLE_THREE = 202;
constexpr uint8_t SCORE_FOUR_THREE = 210;
constexpr uint8_t SCORE_FOUR_WIN = 212;
constexpr uint8_t SCORE_FIVE = 255;

// Values of ComboThreatTable.
enum Threat : uint8_t { THREAT_NONE = 0, THREAT_FOUR, THREAT_FOUR_THREE, THREAT_FIVE };

struct LineEntry {
    uint8_t patternClass;
    uint8_t lineScore;
    uint8_t keyPoints;   // two line slots: first in the low nibble, second in the high; 5 = none
    uint8_t morePoints;  // same form; informational
};

constexpr int LINE_CODE_COUNT = 59049;  // 3^10
constexpr int COMBO_INDEX_COUNT =
    PATTERN_CLASS_COUNT * PATTERN_CLASS_COUNT * PATTERN_CLASS_COUNT * PATTERN_CLASS_COUNT;  // 234256

extern LineEntry LineTableFreestyle[LINE_CODE_COUNT];
extern LineEntry LineTableExact[LINE_CODE_COUNT];
extern LineEntry LineTableRenju[LINE_CODE_COUNT];

extern uint8_t ComboCategoryTable[COMBO_INDEX_COUNT];
extern uint8_t ComboScoreTable[COMBO_INDEX_COUNT];
extern uint8_t ComboScoreRenjuTable[COMBO_INDEX_COUNT];
extern uint8_t ComboThreatTable[COMBO_INDEX_COUNT];

// combo_multiple[d][k] = k * 22^(3 - d): an index costs four reads and three additions.
extern int32_t combo_multiple[4][PATTERN_CLASS_COUNT];

inline int32_t combo_index(int c0, int c1, int c2, int c3) {
    return combo_multiple[0][c0] + combo_multiple[1][c1] + combo_multiple[2][c2] + combo_multiple[3][c3];
}

// A combination table folded onto groups of classes it cannot tell apart:
// the same values from an index of group numbers, in a table small enough to
// stay in the first-level cache. value[index(c0, c1, c2, c3)] equals the full
// table's entry for every four classes, which holds because a combination's
// value depends only on the classes present, not on their directions.
constexpr int FOLD_GROUP_CAPACITY = 12;
constexpr int FOLD_VALUE_CAPACITY =
    FOLD_GROUP_CAPACITY * FOLD_GROUP_CAPACITY * FOLD_GROUP_CAPACITY * FOLD_GROUP_CAPACITY;

struct ComboFold {
    int32_t group_count;
    uint16_t multiple[4][PATTERN_CLASS_COUNT];  // group(k) * group_count^(3 - d)
    uint8_t value[FOLD_VALUE_CAPACITY];
};

extern ComboFold CategoryFold;
extern ComboFold ScoreFold;
extern ComboFold ScoreRenjuFold;
extern ComboFold ThreatFold;

inline int32_t fold_index(const ComboFold& fold, int c0, int c1, int c2, int c3) {
    return fold.multiple[0][c0] + fold.multiple[1][c1] + fold.multiple[2][c2] + fold.multiple[3][c3];
}

inline uint8_t fold_value(const ComboFold& fold, int c0, int c1, int c2, int c3) {
    return fold.value[fold_index(fold, c0, c1, c2, c3)];
}

// Generate all seven tables and their folds before anything reads them. Only
// the first call of a process builds them; afterwards they never change.
void init_pattern_tables();

// The line table a colour uses under a rule: Renju black reads LineTableRenju,
// Renju white LineTableFreestyle; Standard both LineTableExact.
template <Rule R>
inline const LineEntry* line_table_for(int colour) {
    if constexpr (R == RULE_FREESTYLE) return LineTableFreestyle;
    else if constexpr (R == RULE_STANDARD) return LineTableExact;
    else return colour == BLACK ? LineTableRenju : LineTableFreestyle;
}
