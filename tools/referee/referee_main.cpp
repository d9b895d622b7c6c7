// referee: plays games between two Gomocup engines and counts every fault.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "match.h"
#include "match_report.h"
#include "match_runner.h"
#include "match_statistics.h"

using namespace referee;

namespace {

// Text that usage_error prints under its message. The defaults quoted here are only words: games,
// concurrency, seed and report interval are set in Options, the memory limit in DEFAULT_MAX_MEMORY
// and the sprt figures in SprtSettings, so a change there has to be repeated here.
const char* const USAGE =
    "usage: referee --engine1 COMMAND [--engine2 COMMAND] [options]\n"
    "  A COMMAND runs through sh -c, so it may carry arguments: --engine2 \"build/morvik --some-flag\".\n"
    "  --rule freestyle|standard|renju   (default freestyle)\n"
    "  --size N                          board side 5..32 (default 15)\n"
    "  --games N                         rounded up to even: each opening is played with both colours (default 2)\n"
    "  --concurrency N                   games played at once, each with its own engines (default 1)\n"
    "  --timeout-turn MS                 (default 1000)\n"
    "  --timeout-match MS                0 = no match limit (default 100000)\n"
    "  --max-memory BYTES                sent as INFO max_memory before an engine's first move request\n"
    "                                    (default 367001600; -1 sends none)\n"
    "  --max-node N                      sent as INFO max_node after the set-up INFO lines\n"
    "  --engine1-info \"KEY VALUE\"        sent as INFO KEY VALUE to engine 1 only, after max_node (repeatable)\n"
    "  --engine2-info \"KEY VALUE\"        the same for engine 2\n"
    "  --openings FILE                   one opening a line: x,y pairs relative to the centre\n"
    "  --random-opening K                K random stones near the centre for each pair of games\n"
    "  --seed S                          for the random openings (default 1)\n"
    "  --opening swap2                   the engines make each opening by SWAP2BOARD, each engine player 1\n"
    "                                    in one game of a pair (not with --openings or --random-opening)\n"
    "  --grace MS                        wait this long past timeout_turn (default 1000)\n"
    "  --send-by-board                   send the whole position with BOARD before every move\n"
    "  --report-every K                  statistics every K games, 0 = only at the end (default 20)\n"
    "  --sprt [elo0=E0] [elo1=E1] [alpha=A] [beta=B]\n"
    "                                    sequential test on game pairs (default 0, 10, 0.05, 0.05); once it\n"
    "                                    accepts H0 or H1 no new pair starts, and begun pairs are played out\n"
    "  --fail-on-late                    late replies and forbidden moves also fail the run\n"
    "  --verbose                         print every line exchanged\n"
    "Exit status: 0 when no engine crashed, timed out or played an illegal move.\n";

// A fresh engine gets the memory limit a manager gives it.
constexpr int64_t DEFAULT_MAX_MEMORY = 367001600;

// Takes the name or the number the Rule enum gives it, so "renju" and "2" mean the same. Matching
// is exact, including case, and rule keeps its old value when the result is false.
bool parse_rule(const char* text, Rule& rule) {
    if (!std::strcmp(text, "freestyle") || !std::strcmp(text, "0")) rule = FREESTYLE;
    else if (!std::strcmp(text, "standard") || !std::strcmp(text, "1")) rule = STANDARD;
    else if (!std::strcmp(text, "renju") || !std::strcmp(text, "2")) rule = RENJU;
    else return false;
    return true;
}

const char* rule_name(Rule rule) { return rule == RENJU ? "renju" : rule == STANDARD ? "standard" : "freestyle"; }

// Offsets count from the cell size / 2. On a 15 board that is 7, so -7 to 7 fit; on a 20 board it
// is 10, so -10 to 9 fit and +10 does not. An opening without stones fits any size.
bool fits(const Opening& opening, int size) {
    for (Move m : opening)
        if (size / 2 + m.x < 0 || size / 2 + m.x >= size || size / 2 + m.y < 0 || size / 2 + m.y >= size) return false;
    return true;
}

// Everything play_pairs needs to play a game sits in config; the other fields steer only this
// file. A random_stones of 0 means no random openings, and a report_every of 0 means no statistics
// before the end.
struct Options {
    MatchConfig config;
    int games = 2, random_stones = 0, concurrency = 1, report_every = 20;
    uint64_t seed = 1;
    std::string openings_path;
    bool fail_on_late = false;
    bool sprt = false;
    SprtSettings sprt_settings;
};

// Leaves with status 2, so a script can tell a bad command line from a match that failed, which
// gives 1. Since it never returns, callers need no return or else after it.
[[noreturn]] void usage_error(const std::string& message) {
    std::fprintf(stderr, "%s\n%s", message.c_str(), USAGE);
    std::exit(2);
}

// One pass from left to right, so a repeated option overrides the earlier one, except the two info
// options, which collect their values. Checks that involve several options or a range wait until
// the loop is over, which keeps the order of options free.
Options parse_options(int argc, char** argv) {
    Options o;
    MatchConfig& config = o.config;
    // Set before the loop so that --max-memory, -1 included, can still replace it.
    config.max_memory = DEFAULT_MAX_MEMORY;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Moves i on to the value it returns, so a branch must call it exactly once: a second call
        // would swallow the next option. When no argument is left it ends the program.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usage_error(option + " needs a value");
            return argv[++i];
        };
        if (option == "--engine1") config.engine_command[0] = value();
        else if (option == "--engine2") config.engine_command[1] = value();
        else if (option == "--rule") {
            if (!parse_rule(value(), config.rule)) usage_error("unknown rule");
        } else if (option == "--size") config.size = std::atoi(value());
        else if (option == "--games") o.games = std::atoi(value());
        else if (option == "--concurrency") o.concurrency = std::atoi(value());
        else if (option == "--timeout-turn") config.timeout_turn = std::atoi(value());
        else if (option == "--timeout-match") config.timeout_match = std::atoi(value());
        else if (option == "--max-memory") config.max_memory = std::atoll(value());
        else if (option == "--max-node") config.max_node = std::atoll(value());
        else if (option == "--engine1-info") config.engine_info[0].push_back(value());
        else if (option == "--engine2-info") config.engine_info[1].push_back(value());
        else if (option == "--openings") o.openings_path = value();
        else if (option == "--random-opening") o.random_stones = std::atoi(value());
        else if (option == "--opening") {
            if (std::strcmp(value(), "swap2") != 0) usage_error("unknown opening rule (swap2)");
            config.swap2 = true;
        } else if (option == "--seed") o.seed = std::strtoull(value(), nullptr, 10);
        else if (option == "--grace") config.grace_ms = std::atoi(value());
        else if (option == "--send-by-board") config.send_by_board = true;
        else if (option == "--report-every") o.report_every = std::atoi(value());
        else if (option == "--sprt") {
            o.sprt = true;
            // The key=value words that follow, as separate arguments or one.
            std::string words;
            // Stops at the first argument that has no "=" or starts with "--". In "--sprt elo0=0
            // elo1=5 --seed 3" the words become "elo0=0 elo1=5 " and --seed is left for the next
            // turn of the loop. The blank after each word is what parse_sprt splits on.
            while (i + 1 < argc && std::strchr(argv[i + 1], '=') && std::strncmp(argv[i + 1], "--", 2) != 0)
                words += std::string(argv[++i]) + " ";
            std::string error;
            if (!parse_sprt(words, o.sprt_settings, error)) usage_error(error);
        } else if (option == "--fail-on-late") o.fail_on_late = true;
        else if (option == "--verbose") config.verbose = true;
        else usage_error("unknown option " + option);
    }
    // Engine 1 is the one option without which nothing runs. The upper limit of 32 equals
    // MAX_SIDE, the row length of the referee's board; a wider board would let x run into the next
    // row.
    if (config.engine_command[0].empty() || config.size < 5 || config.size > 32 || o.games < 1 ||
        config.timeout_turn < 1 || o.concurrency < 1 || o.report_every < 0)
        usage_error("missing or bad option");
    if (config.swap2 && (!o.openings_path.empty() || o.random_stones > 0))
        usage_error("--opening swap2 leaves the openings to the engines: no --openings or --random-opening");
    // With one command the engine plays itself. The info lists stay separate, so the same program
    // can still be matched against itself with different settings.
    if (config.engine_command[1].empty()) config.engine_command[1] = config.engine_command[0];
    return o;
}

// The opening of every pair, in pair order whatever the concurrency.
std::vector<Opening> pair_openings(Options& o) {
    std::vector<Opening> file_openings;
    if (!o.openings_path.empty()) {
        std::string error;
        std::vector<Opening> all;
        if (!read_openings(o.openings_path, all, error)) usage_error(error);
        // Openings too wide for this board are dropped without a message; it is an error only when
        // none is left.
        for (const Opening& opening : all)
            if (fits(opening, o.config.size)) file_openings.push_back(opening);
        if (file_openings.empty())
            usage_error("no opening of " + o.openings_path + " fits a " + std::to_string(o.config.size) + "x" +
                        std::to_string(o.config.size) + " board");
    }
    // Rounds up to whole pairs: 5 games asked for give 3 pairs, so 6 games are played. The length
    // matters even when no opening source is given, because play_pairs takes its number of pairs
    // from it.
    std::vector<Opening> openings(static_cast<size_t>((o.games + 1) / 2));
    for (size_t p = 0; p < openings.size(); ++p) {
        // A short file is used in turn: 3 openings over 5 pairs go 0, 1, 2, 0, 1. A file wins over
        // random stones when both are given. With neither, as under Swap2, each entry stays empty.
        if (!file_openings.empty()) openings[p] = file_openings[p % file_openings.size()];
        else if (o.random_stones > 0) openings[p] = random_opening(o.random_stones, o.config.size, o.seed);
    }
    return openings;
}

// Takes games as an argument because the number really scheduled is the rounded one, not o.games.
void print_header(const Options& o, int games) {
    const MatchConfig& config = o.config;
    std::printf("referee: %s %dx%d, timeout_turn %d ms, timeout_match %d ms, %d games%s%s", rule_name(config.rule),
                config.size, config.size, config.timeout_turn, config.timeout_match, games,
                config.swap2 ? ", Swap2 openings" : "",
                config.send_by_board ? ", whole position by BOARD before every move" : "");
    if (o.concurrency > 1) std::printf(", %d at once", o.concurrency);
    if (config.max_node >= 0) std::printf(", max_node %lld", static_cast<long long>(config.max_node));
    std::printf("\n");
    // Output to a pipe or file is buffered in blocks, so without this the header could stay unseen
    // while the first games run.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse_options(argc, argv);
    std::vector<Opening> openings = pair_openings(o);
    const int games = 2 * static_cast<int>(openings.size());
    print_header(o, games);

    Totals totals;
    totals.swap2 = o.config.swap2;
    PairBook book;
    // Must come before play_pairs: record_game needs an entry for each game, marked as not yet
    // ended.
    open_pairs(book, static_cast<int>(openings.size()));
    // A null pointer tells the report that no sequential test is running.
    const SprtSettings* sprt = o.sprt ? &o.sprt_settings : nullptr;
    // Holds the first decision and is not touched again. Pairs already begun still finish and
    // change the pentanomial, so a later look at the test could give other figures than those that
    // stopped the match.
    SprtState decided;
    int64_t decided_pairs = 0;
    // play_pairs calls this under its lock, so the totals, the book and the output need no locking
    // of their own. Games may arrive out of number order when several run at once.
    play_pairs(o.config, openings, o.concurrency, [&](int game, const GameResult& r) {
        add_game(totals, r);
        print_game(stdout, game, r);
        bool pair_done = record_game(book, game, engine1_half_points(r.winner));
        // The last scheduled game is left out because the full statistics follow right after the
        // match. With 40 games and a report every 20, this prints after game 20 only.
        if (o.report_every > 0 && totals.games % o.report_every == 0 && totals.games < games)
            print_statistics(stdout, totals, book.pentanomial, sprt);
        // The test looks at the pentanomial, which changes only when a pair is complete, so a lone
        // first game gives it nothing new.
        if (sprt && pair_done && decided.decision == SprtDecision::CONTINUE) {
            SprtState state = sprt_state(book.pentanomial, *sprt);
            if (state.decision != SprtDecision::CONTINUE) {
                decided = state;
                decided_pairs = pair_count(book.pentanomial);
                std::printf("sprt: %s after %lld pairs, llr %+.3f, bounds [%+.3f, %+.3f]; no new pair starts\n",
                            decision_name(state.decision), static_cast<long long>(decided_pairs), state.llr,
                            state.lower, state.upper);
            }
        }
        std::fflush(stdout);
        // Once a decision is stored this stays false for each remaining game, and play_pairs
        // starts no further pair.
        return decided.decision == SprtDecision::CONTINUE;
    });
    print_statistics(stdout, totals, book.pentanomial, sprt);
    if (sprt) {
        // Reports the pair count at the moment of decision; the pentanomial may hold more by now
        // from pairs that were played out.
        if (decided.decision != SprtDecision::CONTINUE)
            std::printf("sprt result: %s after %lld pairs\n", decision_name(decided.decision),
                        static_cast<long long>(decided_pairs));
        else
            std::printf("sprt result: no decision after %lld pairs\n",
                        static_cast<long long>(pair_count(book.pentanomial)));
    }
    print_totals(stdout, totals, o.config.timeout_turn);
    // One fault of these kinds by either engine is enough. Late replies and forbidden moves are
    // counted apart and matter for the exit status only with --fail-on-late.
    bool failed = totals.illegal + totals.crashes + totals.timeouts + totals.start_failures + totals.bad_exits > 0;
    if (o.fail_on_late && totals.late + totals.forbidden > 0) failed = true;
    return failed ? 1 : 0;
}
