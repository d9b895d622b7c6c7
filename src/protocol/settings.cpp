#include "protocol/settings.h"

#include <cstring>

#include "protocol/engine.h"
#include "protocol/parsing.h"
#include "protocol/worker.h"
#include "search/transposition_table.h"

namespace {

// Bits of the INFO rule value.
constexpr int32_t INFO_RULE_EXACT_FIVE = 1;
constexpr int32_t INFO_RULE_CONTINUOUS = 2;
constexpr int32_t INFO_RULE_RENJU = 4;

constexpr int KEY_CAPACITY = 32;  // the matcher looks at 20 characters at most

// Words are separated by runs of space characters only.
const char* next_word(const char* text, int& length) {
    while (*text == ' ') ++text;
    length = 0;
    while (text[length] != '\0' && text[length] != ' ') ++length;
    return text;
}

}  // namespace

Rule rule_from_info(int32_t value) {
    if (value & (INFO_RULE_CONTINUOUS | INFO_RULE_RENJU)) return RULE_RENJU;
    if (value & INFO_RULE_EXACT_FIVE) return RULE_STANDARD;
    return RULE_FREESTYLE;
}

void refresh_budget(Engine& engine) {
    EngineSettings& settings = engine.settings;
    // timeout_match 0 means a match without a time limit: managers then send
    // a huge time_left, which must not shrink to nothing.
    const int32_t timeout_match = settings.timeout_match;
    if (timeout_match > 0 && settings.time_left > timeout_match) settings.time_left = timeout_match;
    engine.limits.budget = turn_budget(engine.record.empty_cells, settings.time_left, settings.timeout_turn);
}

void handle_info(Engine& engine, const char* line) {
    EngineSettings& settings = engine.settings;
    int length = 0;
    const char* word = next_word(line, length);  // INFO
    const char* key = next_word(word + length, length);
    if (length == 0) return;
    int value_length = 0;
    const char* value_word = next_word(key + length, value_length);
    if (value_length == 0) return;

    // The key word alone: a tab inside it must not let the matcher look past it.
    char key_text[KEY_CAPACITY];
    const int key_length = length < KEY_CAPACITY - 1 ? length : KEY_CAPACITY - 1;
    std::memcpy(key_text, key, static_cast<size_t>(key_length));
    key_text[key_length] = '\0';

    const char* number_text = value_word;
    int32_t value = 0;
    parse_int(number_text, value);

    if (match_word(key_text, "timeout_turn")) {
        settings.timeout_turn = value;
        refresh_budget(engine);
    } else if (match_word(key_text, "timeout_match")) {
        settings.timeout_match = value;
        refresh_budget(engine);
    } else if (match_word(key_text, "max_memory")) {
        wait_idle(engine);
        settings.max_memory = value;
        tt_resize(engine.table, settings.hash_size, value);
    } else if (match_word(key_text, "time_left")) {
        settings.time_left = value;
        refresh_budget(engine);
    } else if (match_word(key_text, "game_type")) {
        settings.game_type = value;
    } else if (match_word(key_text, "rule")) {
        wait_idle(engine);
        settings.rule = rule_from_info(value);
    } else if (match_word(key_text, "folder")) {
        const int copied = value_length < FOLDER_CAPACITY - 1 ? value_length : FOLDER_CAPACITY - 1;
        std::memcpy(settings.folder, value_word, static_cast<size_t>(copied));
        settings.folder[copied] = '\0';
    } else if (match_word(key_text, "max_depth")) {
        settings.max_depth = value;
        engine.limits.max_depth = value;
    } else if (match_word(key_text, "max_node")) {
        settings.max_node = value;
    } else if (match_word(key_text, "hash_size")) {
        wait_idle(engine);
        settings.hash_size = value;
        tt_resize(engine.table, value, static_cast<int64_t>(value) * 1024);
    } else if (match_word(key_text, "thread_num")) {
        settings.thread_num = value;
    } else if (match_word(key_text, "thread_split_depth")) {
        settings.thread_split_depth = value;
    }
}
