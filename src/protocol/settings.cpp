#include "protocol/settings.h"

#include <algorithm>
#include <cstring>

#include "protocol/engine.h"
#include "protocol/parsing.h"
#include "protocol/reply.h"
#include "protocol/worker.h"
#include "search/search_threads.h"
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

TurnBudget turn_budget_of(const EngineSettings& settings, int32_t empty_cells) {
    const SearchOptions& options = search_options(search_mode(settings));
    if (options.managed_time)
        return managed_turn_budget(empty_cells, settings.time_left, settings.timeout_turn, options.turn_margin_ms,
                                   options.empty_cells_per_own_move);
    const int32_t budget = turn_budget(empty_cells, settings.time_left, settings.timeout_turn, options.turn_margin_ms,
                                       options.empty_cells_per_own_move);
    return {budget, budget};
}

void refresh_budget(Engine& engine) {
    EngineSettings& settings = engine.settings;
    // timeout_match 0 means a match without a time limit: managers then send
    // a huge time_left, which must not shrink to nothing.
    const int32_t timeout_match = settings.timeout_match;
    if (timeout_match > 0 && settings.time_left > timeout_match) settings.time_left = timeout_match;
    set_turn_budget(engine.limits, turn_budget_of(settings, engine.record.empty_cells));
}

namespace {

// The value of an INFO line: its first word, and that word read as a number (0 if none).
struct InfoValue {
    int32_t number;
    const char* word;
    int length;
    bool whole_number;  // the word is an integer and nothing else
};

// Keys that came after the protocol's own refuse what they cannot read,
// where the older keys read a bad value as 0 without a word.
bool refuse_unless(Engine& engine, bool valid, const char* key, const InfoValue& value) {
    if (!valid) reply(engine.out, "ERROR", "INFO %s: bad value %.*s", key, value.length, value.word);
    return !valid;
}

void set_time_key(Engine& engine, RelaxedInt EngineSettings::*key, int32_t value) {
    engine.settings.*key = value;
    refresh_budget(engine);
}

void set_folder(EngineSettings& settings, const InfoValue& value) {
    const int copied = value.length < FOLDER_CAPACITY - 1 ? value.length : FOLDER_CAPACITY - 1;
    std::memcpy(settings.folder, value.word, static_cast<size_t>(copied));
    settings.folder[copied] = '\0';
}

// Anything but a known set of bits turns the thinking output off.
int32_t known_detail_bits(int32_t value) {
    return value >= 0 && value <= (SHOW_LIVE_MARKS | SHOW_ITERATION_LINES) ? value : 0;
}

// Threads start here, never inside a think. More of them take memory that
// the table's share under the memory limit must leave.
void set_thread_count(Engine& engine, int32_t wanted) {
    const int count = std::clamp(wanted, 1, hardware_threads());
    if (count == engine.threads.count) return;
    const bool more = count > engine.threads.count;
    engine.settings.thread_num = set_search_threads(engine.threads, count);
    if (more) tt_refit(engine.table, engine.settings.hash_size);
}

struct InfoKey {
    const char* word;
    void (*apply)(Engine& engine, const InfoValue& value);
};

// Every INFO key the engine knows. Keys that change what a think works on
// wait for the worker; the time keys and max_depth reach a running think,
// show_detail the next one.
constexpr InfoKey INFO_KEYS[] = {
    {"timeout_turn", [](Engine& e, const InfoValue& v) { set_time_key(e, &EngineSettings::timeout_turn, v.number); }},
    {"timeout_match", [](Engine& e, const InfoValue& v) { set_time_key(e, &EngineSettings::timeout_match, v.number); }},
    {"time_left", [](Engine& e, const InfoValue& v) { set_time_key(e, &EngineSettings::time_left, v.number); }},
    {"max_memory",
     [](Engine& e, const InfoValue& v) {
         wait_idle(e);
         e.settings.max_memory = v.number;
         tt_resize(e.table, e.settings.hash_size, v.number);
     }},
    {"hash_size",
     [](Engine& e, const InfoValue& v) {
         wait_idle(e);
         e.settings.hash_size = v.number;
         tt_resize(e.table, v.number, static_cast<int64_t>(v.number) * 1024);
     }},
    {"rule",
     [](Engine& e, const InfoValue& v) {
         wait_idle(e);
         e.settings.rule = rule_from_info(v.number);
     }},
    {"max_depth",
     [](Engine& e, const InfoValue& v) {
         e.settings.max_depth = v.number;
         e.limits.max_depth = v.number;
     }},
    {"folder", [](Engine& e, const InfoValue& v) { set_folder(e.settings, v); }},
    {"game_type", [](Engine& e, const InfoValue& v) { e.settings.game_type = v.number; }},
    {"max_node",
     [](Engine& e, const InfoValue& v) {
         if (refuse_unless(e, v.whole_number, "max_node", v)) return;
         e.settings.max_node = v.number;
         e.limits.max_nodes = v.number;
     }},
    {"classic",
     [](Engine& e, const InfoValue& v) {
         if (refuse_unless(e, v.whole_number && (v.number == 0 || v.number == 1), "classic", v)) return;
         e.settings.classic = v.number;
     }},
    {"thread_num",
     [](Engine& e, const InfoValue& v) {
         if (refuse_unless(e, v.whole_number, "thread_num", v)) return;
         wait_idle(e);
         set_thread_count(e, v.number);
     }},
    {"thread_split_depth", [](Engine& e, const InfoValue& v) { e.settings.thread_split_depth = v.number; }},
    {"show_detail", [](Engine& e, const InfoValue& v) { e.settings.show_detail = known_detail_bits(v.number); }},
};

}  // namespace

void handle_info(Engine& engine, const char* line) {
    int length = 0;
    const char* word = next_word(line, length);  // INFO
    const char* key = next_word(word + length, length);
    if (length == 0) return;
    InfoValue value{0, nullptr, 0, false};
    value.word = next_word(key + length, value.length);
    if (value.length == 0) return;

    // The key word alone: a tab inside it must not let the matcher look past it.
    char key_text[KEY_CAPACITY];
    const int key_length = length < KEY_CAPACITY - 1 ? length : KEY_CAPACITY - 1;
    std::memcpy(key_text, key, static_cast<size_t>(key_length));
    key_text[key_length] = '\0';

    const char* number_text = value.word;
    value.whole_number = parse_int(number_text, value.number) && number_text == value.word + value.length;
    for (const InfoKey& info_key : INFO_KEYS) {
        if (match_word(key_text, info_key.word)) {
            info_key.apply(engine, value);
            return;
        }
    }
}
