// referee: plays games between two Gomocup engines and counts every fault.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "match.h"

using namespace referee;

namespace {

const char* const USAGE =
    "usage: referee --engine1 COMMAND [--engine2 COMMAND] [options]\n"
    "  --rule freestyle|standard|renju   (default freestyle)\n"
    "  --size N                          board side 5..32 (default 15)\n"
    "  --games N                         (default 2; colours alternate)\n"
    "  --timeout-turn MS                 (default 1000)\n"
    "  --timeout-match MS                0 = no match limit (default 100000)\n"
    "  --max-memory BYTES                sent as INFO max_memory before an engine's first move request\n"
    "  --openings FILE                   one opening a line: x,y pairs relative to the centre\n"
    "  --random-opening K                K random stones near the centre for each pair of games\n"
    "  --seed S                          for the random openings (default 1)\n"
    "  --grace MS                        wait this long past timeout_turn (default 1000)\n"
    "  --send-by-board                   send the whole position with BOARD before every move\n"
    "  --fail-on-late                    late replies and forbidden moves also fail the run\n"
    "  --verbose                         print every line exchanged\n"
    "Exit status: 0 when no engine crashed, timed out or played an illegal move.\n";

struct Totals {
    int games = 0, wins[2] = {0, 0}, black_wins = 0, white_wins = 0, draws = 0;
    int illegal = 0, forbidden = 0, crashes = 0, timeouts = 0, late = 0, protocol_errors = 0;
    int start_failures = 0, bad_exits = 0, max_reply_ms = 0;
    long peak_rss_kib[2] = {0, 0};
    long moves = 0;
};

bool parse_rule(const char* text, Rule& rule) {
    if (!std::strcmp(text, "freestyle") || !std::strcmp(text, "0")) rule = FREESTYLE;
    else if (!std::strcmp(text, "standard") || !std::strcmp(text, "1")) rule = STANDARD;
    else if (!std::strcmp(text, "renju") || !std::strcmp(text, "2")) rule = RENJU;
    else return false;
    return true;
}

const char* rule_name(Rule rule) { return rule == RENJU ? "renju" : rule == STANDARD ? "standard" : "freestyle"; }

bool fits(const Opening& opening, int size) {
    for (Move m : opening)
        if (size / 2 + m.x < 0 || size / 2 + m.x >= size || size / 2 + m.y < 0 || size / 2 + m.y >= size) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    MatchConfig config;
    int games = 2, random_stones = 0;
    uint64_t seed = 1;
    std::string openings_path;
    bool fail_on_late = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n%s", option.c_str(), USAGE);
                std::exit(2);
            }
            return argv[++i];
        };
        if (option == "--engine1") config.engine_command[0] = value();
        else if (option == "--engine2") config.engine_command[1] = value();
        else if (option == "--rule") {
            if (!parse_rule(value(), config.rule)) {
                std::fprintf(stderr, "unknown rule\n%s", USAGE);
                return 2;
            }
        } else if (option == "--size") config.size = std::atoi(value());
        else if (option == "--games") games = std::atoi(value());
        else if (option == "--timeout-turn") config.timeout_turn = std::atoi(value());
        else if (option == "--timeout-match") config.timeout_match = std::atoi(value());
        else if (option == "--max-memory") config.max_memory = std::atoll(value());
        else if (option == "--openings") openings_path = value();
        else if (option == "--random-opening") random_stones = std::atoi(value());
        else if (option == "--seed") seed = std::strtoull(value(), nullptr, 10);
        else if (option == "--grace") config.grace_ms = std::atoi(value());
        else if (option == "--send-by-board") config.send_by_board = true;
        else if (option == "--fail-on-late") fail_on_late = true;
        else if (option == "--verbose") config.verbose = true;
        else {
            std::fprintf(stderr, "unknown option %s\n%s", option.c_str(), USAGE);
            return 2;
        }
    }
    if (config.engine_command[0].empty() || config.size < 5 || config.size > 32 || games < 1 ||
        config.timeout_turn < 1) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    if (config.engine_command[1].empty()) config.engine_command[1] = config.engine_command[0];

    std::vector<Opening> openings;
    if (!openings_path.empty()) {
        std::string error;
        std::vector<Opening> all;
        if (!read_openings(openings_path, all, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        for (const Opening& o : all)
            if (fits(o, config.size)) openings.push_back(o);
        if (openings.empty()) {
            std::fprintf(stderr, "no opening of %s fits a %dx%d board\n", openings_path.c_str(), config.size,
                         config.size);
            return 2;
        }
    }

    std::printf("referee: %s %dx%d, timeout_turn %d ms, timeout_match %d ms, %d games%s\n", rule_name(config.rule),
                config.size, config.size, config.timeout_turn, config.timeout_match, games,
                config.send_by_board ? ", whole position by BOARD before every move" : "");
    std::fflush(stdout);
    Totals totals;
    Opening opening;
    for (int game = 0; game < games; ++game) {
        // Each opening is played twice, once with each engine as black.
        if (game % 2 == 0) {
            if (!openings.empty()) opening = openings[(game / 2) % openings.size()];
            else if (random_stones > 0) opening = random_opening(random_stones, config.size, seed);
        }
        int black = game % 2;
        GameResult r = play_game(config, black, opening);
        ++totals.games;
        totals.moves += r.moves;
        if (r.winner < 0) ++totals.draws;
        else {
            ++totals.wins[r.winner];
            (r.winner == black ? totals.black_wins : totals.white_wins) += 1;
        }
        switch (r.ending) {
            case Ending::ILLEGAL: ++totals.illegal; break;
            case Ending::FORBIDDEN: ++totals.forbidden; break;
            case Ending::CRASH: ++totals.crashes; break;
            case Ending::TIMEOUT:
            case Ending::MATCH_TIME: ++totals.timeouts; break;
            case Ending::START_FAILED: ++totals.start_failures; break;
            default: break;
        }
        totals.late += r.late_replies;
        totals.protocol_errors += r.protocol_errors;
        totals.bad_exits += r.bad_exits;
        if (r.max_reply_ms > totals.max_reply_ms) totals.max_reply_ms = r.max_reply_ms;
        for (int e = 0; e < 2; ++e)
            if (r.peak_rss_kib[e] > totals.peak_rss_kib[e]) totals.peak_rss_kib[e] = r.peak_rss_kib[e];
        const char* score = r.winner < 0 ? "1/2-1/2" : r.winner == 0 ? "1-0" : "0-1";
        std::printf("game %d: engine %d black, %s %s after %d moves (%s); largest reply %d ms, late %d\n", game + 1,
                    black + 1, score, ending_name(r.ending), r.moves, r.detail.c_str(), r.max_reply_ms, r.late_replies);
        // Enough to replay a suspicious game by hand.
        if (r.ending != Ending::FIVE && r.ending != Ending::DRAW) std::printf("  moves: %s\n", r.record.c_str());
        if (r.late_replies > 0) std::printf("  late replies at move:%s\n", r.late_moves.c_str());
        std::fflush(stdout);
    }
    std::printf("games %d: engine 1 wins %d, engine 2 wins %d, draws %d (black wins %d, white wins %d), %ld moves\n",
                totals.games, totals.wins[0], totals.wins[1], totals.draws, totals.black_wins, totals.white_wins,
                totals.moves);
    std::printf("illegal moves %d, forbidden moves %d, crashes %d, timeouts %d, start failures %d, bad exits %d\n",
                totals.illegal, totals.forbidden, totals.crashes, totals.timeouts, totals.start_failures,
                totals.bad_exits);
    std::printf("largest reply %d ms against timeout_turn %d ms; late replies %d; protocol errors %d\n",
                totals.max_reply_ms, config.timeout_turn, totals.late, totals.protocol_errors);
    std::printf("peak resident size: engine 1 %ld KiB, engine 2 %ld KiB\n", totals.peak_rss_kib[0],
                totals.peak_rss_kib[1]);
    std::printf(
        "SUMMARY games=%d wins1=%d wins2=%d draws=%d illegal=%d forbidden=%d crashes=%d timeouts=%d "
        "start_failures=%d bad_exits=%d late=%d max_reply_ms=%d protocol_errors=%d peak_rss_kib=%ld\n",
        totals.games, totals.wins[0], totals.wins[1], totals.draws, totals.illegal, totals.forbidden, totals.crashes,
        totals.timeouts, totals.start_failures, totals.bad_exits, totals.late, totals.max_reply_ms,
        totals.protocol_errors,
        totals.peak_rss_kib[0] > totals.peak_rss_kib[1] ? totals.peak_rss_kib[0] : totals.peak_rss_kib[1]);
    bool failed = totals.illegal + totals.crashes + totals.timeouts + totals.start_failures + totals.bad_exits > 0;
    if (fail_on_late && totals.late + totals.forbidden > 0) failed = true;
    return failed ? 1 : 0;
}
