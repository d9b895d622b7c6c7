// threat_proof: asks the engine's solver for fours and threes, with a budget
// far beyond any a think gives it, whether a colour wins a position by
// threats. Each line of standard input is one position:
//   RULE WIDTH HEIGHT ATTACKER STONES
// RULE is freestyle, standard or renju; ATTACKER is B or W; STONES are x,y,B
// or x,y,W joined by ';' ('-' for none). Each answer is a line
//   win|no-win|unknown NODES
// or "error: ..." for a line it cannot read. A win is the solver's proof,
// which stops at nothing short of it; no-win says that no sequence of fours
// and open threes wins, not that the attacker cannot win at all.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "core/rule.h"
#include "patterns/pattern_tables.h"
#include "position/geometry.h"
#include "position/hash_keys.h"
#include "position/move_making.h"
#include "position/position.h"
#include "search/vct_solver.h"

namespace {

constexpr uint32_t DEFAULT_BUDGET = 4000000;

bool parse_rule(const char* text, Rule& rule) {
    if (std::strcmp(text, "freestyle") == 0) rule = RULE_FREESTYLE;
    else if (std::strcmp(text, "standard") == 0) rule = RULE_STANDARD;
    else if (std::strcmp(text, "renju") == 0) rule = RULE_RENJU;
    else return false;
    return true;
}

int colour_of(char c) { return c == 'B' ? BLACK : c == 'W' ? WHITE : EMPTY; }

// Lays the stones of text ("x,y,C;..." or "-") on pos; false at the first
// stone that is malformed, off the board or on a taken cell.
bool lay_stones(const std::string& text, Position& pos, const Geometry& geo) {
    if (text == "-") return true;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = text.find(';', at) == std::string::npos ? text.size() : text.find(';', at);
        int x = -1, y = -1;
        char colour = 0;
        int used = 0;
        const std::string stone = text.substr(at, end - at);
        if (std::sscanf(stone.c_str(), "%d,%d,%c%n", &x, &y, &colour, &used) != 3 ||
            used != static_cast<int>(stone.size()) || colour_of(colour) == EMPTY || x < 0 || y < 0 || x >= geo.width ||
            y >= geo.height)
            return false;
        const CellIndex cell = cell_index(geo, x, y);
        for (int i = 0; i < pos.stone_count; ++i)
            if (pos.stones[i].cell == cell) return false;
        pos.stones[pos.stone_count++] = StoneEntry{cell, colour_of(colour)};
        at = end + 1;
    }
    return true;
}

// The answer to one input line.
std::string prove(const std::string& text, uint32_t budget, VctSolver& solver) {
    const char* line = text.c_str();
    char rule_text[16], attacker_text[4];
    int width = 0, height = 0, used = 0;
    if (std::sscanf(line, "%15s %d %d %3s %n", rule_text, &width, &height, attacker_text, &used) != 4)
        return "error: expected RULE WIDTH HEIGHT ATTACKER STONES";
    Rule rule;
    if (!parse_rule(rule_text, rule)) return "error: unknown rule";
    if (width < MIN_BOARD_SIDE || height < MIN_BOARD_SIDE || width > MAX_BOARD_SIDE || height > MAX_BOARD_SIDE)
        return "error: board side out of range";
    const int attacker = std::strlen(attacker_text) == 1 ? colour_of(attacker_text[0]) : EMPTY;
    if (attacker == EMPTY) return "error: the attacker is B or W";
    std::string stones(line + used);
    while (!stones.empty() && (stones.back() == '\r' || stones.back() == ' ')) stones.pop_back();

    const auto geo = std::make_unique<Geometry>();
    const auto pos = std::make_unique<Position>();
    build_geometry(*geo, width, height);
    reset_position(*pos, *geo);
    if (stones.empty() || !lay_stones(stones, *pos, *geo)) return "error: bad stones";
    pos->side_to_move = attacker;
    rebuild_position(*pos, rule);
    clear_vct_solver(solver);
    const VctOutcome outcome =
        with_rule(rule, [&](auto r) { return solve_vct<decltype(r)::value>(*pos, solver, attacker, budget); });
    const char* result = outcome.result == VctResult::WIN      ? "win"
                         : outcome.result == VctResult::NO_WIN ? "no-win"
                                                               : "unknown";
    return std::string(result) + " " + std::to_string(outcome.nodes);
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t budget = DEFAULT_BUDGET;
    if (argc == 3 && std::strcmp(argv[1], "--budget") == 0) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(argv[2], &end, 10);
        if (*end != 0 || value == 0 || value > UINT32_MAX) {
            std::fprintf(stderr, "threat_proof: bad budget %s\n", argv[2]);
            return 2;
        }
        budget = static_cast<uint32_t>(value);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: threat_proof [--budget SOLVER_NODES] < positions\n");
        return 2;
    }
    init_pattern_tables();
    make_hash_keys();
    const auto solver = std::make_unique<VctSolver>();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::printf("%s\n", prove(line, budget, *solver).c_str());
        std::fflush(stdout);
    }
    return 0;
}
