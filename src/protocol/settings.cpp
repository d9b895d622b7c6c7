#include "protocol/settings.h"

#include <cstring>

#include "protocol/brain_thread.h"
#include "protocol/parsing.h"
#include "protocol/time_control.h"
#include "search/transposition_table.h"

EngineSettings engine_settings;

void reset_settings() {
    const EngineSettings defaults;
    engine_settings.timeout_turn = static_cast<int32_t>(defaults.timeout_turn);
    engine_settings.timeout_match = static_cast<int32_t>(defaults.timeout_match);
    engine_settings.time_left = static_cast<int32_t>(defaults.time_left);
    engine_settings.max_memory = defaults.max_memory;
    engine_settings.game_type = defaults.game_type;
    engine_settings.rule = defaults.rule;
    std::memcpy(engine_settings.folder, defaults.folder, sizeof defaults.folder);
    engine_settings.max_depth = static_cast<int32_t>(defaults.max_depth);
    engine_settings.max_node = defaults.max_node;
    engine_settings.hash_size = defaults.hash_size;
    engine_settings.thread_num = defaults.thread_num;
    engine_settings.thread_split_depth = defaults.thread_split_depth;
    engine_settings.show_detail = static_cast<int32_t>(defaults.show_detail);
}

int rule_from_info(int32_t value) {
    if (value & 6) return RULE_RENJU;
    if (value & 1) return RULE_STANDARD;
    return RULE_FREESTYLE;
}

namespace {

constexpr int KEY_CAPACITY = 32;  // the matcher looks at 20 characters at most

// Words are separated by runs of space characters only.
const char* next_word(const char* text, int& length) {
    while (*text == ' ') ++text;
    length = 0;
    while (text[length] != '\0' && text[length] != ' ') ++length;
    return text;
}

}  // namespace

void handle_info(const char* line) {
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
        engine_settings.timeout_turn = value;
        refresh_budget();
    } else if (match_word(key_text, "timeout_match")) {
        engine_settings.timeout_match = value;
        refresh_budget();
    } else if (match_word(key_text, "max_memory")) {
        wait_idle();
        engine_settings.max_memory = value;
        tt_resize(value);
    } else if (match_word(key_text, "time_left")) {
        engine_settings.time_left = value;
        refresh_budget();
    } else if (match_word(key_text, "game_type")) {
        engine_settings.game_type = value;
    } else if (match_word(key_text, "rule")) {
        wait_idle();
        engine_settings.rule = rule_from_info(value);
    } else if (match_word(key_text, "folder")) {
        const int copied = value_length < 259 ? value_length : 259;
        std::memcpy(engine_settings.folder, value_word, static_cast<size_t>(copied));
        engine_settings.folder[copied] = '\0';
    } else if (match_word(key_text, "max_depth")) {
        engine_settings.max_depth = value;
    } else if (match_word(key_text, "max_node")) {
        engine_settings.max_node = value;
    } else if (match_word(key_text, "hash_size")) {
        wait_idle();
        engine_settings.hash_size = value;
        tt_resize(static_cast<int64_t>(value) * 1024);
    } else if (match_word(key_text, "thread_num")) {
        engine_settings.thread_num = value;
    } else if (match_word(key_text, "thread_split_depth")) {
        engine_settings.thread_split_depth = value;
    } else if (match_word(key_text, "show_detail")) {
        // Anything but a known set of bits turns the output off.
        const bool known = value >= 0 && value <= (SHOW_LIVE_MARKS | SHOW_ITERATION_LINES);
        engine_settings.show_detail = known ? value : 0;
    }
}
