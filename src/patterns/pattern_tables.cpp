// Placeholder until the table generators land.
#include "patterns/pattern_tables.h"

LineEntry LineTableFreestyle[LINE_CODE_COUNT];
LineEntry LineTableExact[LINE_CODE_COUNT];
LineEntry LineTableRenju[LINE_CODE_COUNT];
uint8_t ComboCategoryTable[COMBO_INDEX_COUNT];
uint8_t ComboScoreTable[COMBO_INDEX_COUNT];
uint8_t ComboScoreRenjuTable[COMBO_INDEX_COUNT];
uint8_t ComboThreatTable[COMBO_INDEX_COUNT];
int32_t combo_multiple[4][PATTERN_CLASS_COUNT];

void init_pattern_tables() {}
