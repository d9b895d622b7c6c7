// crowded: feeds random crowded positions (a third to four fifths of the
// cells filled, many broken lines for both sides) to an engine through BOARD
// and measures how long each reply takes against timeout_turn.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "crowded_position.h"
#include "engine_process.h"
#include "referee_board.h"

using namespace referee;

namespace {

const char* const USAGE =
    "usage: crowded --engine COMMAND [options]\n"
    "  --positions N        (default 100)\n"
    "  --timeout-turn MS    (default 200)\n"
    "  --rule freestyle|standard|renju|all   (default all, in turn)\n"
    "  --min-size N --max-size N             (default 5 and 32)\n"
    "  --seed S             (default 1)\n"
    "  --grace MS           wait this long past timeout_turn (default 1000)\n"
    "  --dump FILE          write the slowest position as a command script\n"
    "Exit status: 0 when every reply was a legal move within timeout_turn + grace.\n";

const char* rule_name(int rule) { return rule == RENJU ? "renju" : rule == STANDARD ? "standard" : "freestyle"; }
// Turns the rule number used inside the tool into the one sent on the INFO rule line. Renju
// becomes 4; the other numbers go out unchanged.
int info_rule(int rule) { return rule == RENJU ? 4 : rule; }

// Builds the whole request before any of it is sent, so the same lines can go to the engine and
// later be written out as the dump of the slowest position. The limits and the rule come before
// START, and the stones stand between BOARD and DONE.
std::vector<std::string> commands_for(const std::vector<Stone>& stones, int size, int rule, int timeout_turn) {
    // The engine moves as black when the counts are equal, else as white.
    int blacks = 0;
    for (const Stone& s : stones) blacks += s.colour == BLACK;
    // With 10 stones, 5 of them black, 5 * 2 equals 10 and the engine is black. With 11 stones, 6
    // of them black, 12 differs from 11 and the engine is white.
    int engine_colour = blacks * 2 == static_cast<int>(stones.size()) ? BLACK : WHITE;
    std::vector<std::string> lines = {"INFO timeout_turn " + std::to_string(timeout_turn),
                                      "INFO timeout_match 0",
                                      "INFO time_left 2147483647",
                                      "INFO rule " + std::to_string(info_rule(rule)),
                                      "START " + std::to_string(size),
                                      "BOARD"};
    // The third number is seen from the engine's side: 1 for its own stones, 2 for the opponent's,
    // whatever the colours are.
    for (const Stone& s : stones)
        lines.push_back(std::to_string(s.x) + "," + std::to_string(s.y) + "," +
                        (s.colour == engine_colour ? "1" : "2"));
    lines.push_back("DONE");
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    std::string engine_command, dump_path;
    int positions = 100, timeout_turn = 200, rule_choice = -1, min_size = 5, max_size = 32, grace = 1000;
    uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // Every option takes a value, so an option standing last without one, an unknown one
        // included, ends in the usage text and status 2.
        if (i + 1 >= argc) {
            std::fputs(USAGE, stderr);
            return 2;
        }
        const char* value = argv[++i];
        if (option == "--engine") engine_command = value;
        else if (option == "--positions") positions = std::atoi(value);
        else if (option == "--timeout-turn") timeout_turn = std::atoi(value);
        else if (option == "--rule") {
            std::string r = value;
            // -1 means all three rules in turn, so a misspelt name needs its own mark, -2.
            rule_choice = r == "freestyle" ? 0 : r == "standard" ? 1 : r == "renju" ? 2 : r == "all" ? -1 : -2;
            if (rule_choice == -2) {
                std::fputs(USAGE, stderr);
                return 2;
            }
        } else if (option == "--min-size") min_size = std::atoi(value);
        else if (option == "--max-size") max_size = std::atoi(value);
        else if (option == "--seed") seed = std::strtoull(value, nullptr, 10);
        else if (option == "--grace") grace = std::atoi(value);
        else if (option == "--dump") dump_path = value;
        else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    if (engine_command.empty() || min_size < 5 || max_size > 32 || min_size > max_size || timeout_turn < 1) {
        std::fputs(USAGE, stderr);
        return 2;
    }

    // The multiplication wraps modulo 2^64 and spreads neighbouring seeds far apart. The same seed
    // and options give the same positions again.
    Random random{seed * 0x9E3779B97F4A7C15ULL + 1};
    EngineProcess engine;
    // One engine process serves many positions. It is started when this is false, which is at the
    // beginning and after a timeout or crash.
    bool running = false;
    std::vector<int> times;
    int late = 0, timeouts = 0, crashes = 0, illegal = 0, forbidden = 0;
    // An index into times. It works as one because each position adds exactly one entry there,
    // even when the engine failed.
    int slowest = -1;
    double fill_sum = 0;
    int rule_max[3] = {0, 0, 0};
    // Overshoot may be negative, as a think counts as full from nine tenths of the budget, so its
    // start value lies far below any real result.
    int full_thinks = 0, overshoot = -1000000;
    std::vector<std::string> slowest_commands;
    for (int n = 0; n < positions; ++n) {
        int rule = rule_choice >= 0 ? rule_choice : n % 3;
        // Both limits are included: with 5 and 32, below(28) gives 0 to 27 and so sizes 5 to 32.
        int size = min_size + random.below(max_size - min_size + 1);
        Board board;
        // This call also clears and fills board, which is used below to judge the reply.
        std::vector<Stone> stones = crowded_position(random, size, board);
        std::vector<std::string> commands = commands_for(stones, size, rule, timeout_turn);
        if (!running) {
            // Success here only means that the process was forked. A command the shell cannot run
            // shows up as a closed pipe at the ABOUT exchange.
            if (!start_engine(engine, engine_command)) {
                std::fprintf(stderr, "cannot start %s\n", engine_command.c_str());
                return 2;
            }
            running = true;
            // Start-up (tables, keys) is not part of any think: wait for it with ABOUT.
            std::string about;
            if (!send_line(engine, "ABOUT") || read_line(engine, about, monotonic_ms() + 30000) != ReadStatus::LINE) {
                std::fprintf(stderr, "%s does not answer ABOUT\n", engine_command.c_str());
                return 2;
            }
        }
        bool sent = true;
        // After the first failed write the remaining lines are skipped, and the loop below treats
        // the position as a crash without reading.
        for (const std::string& line : commands) sent = sent && send_line(engine, line);
        // The clock starts once DONE has been written, so the time spent sending the stones is not
        // charged to the engine.
        int64_t asked = monotonic_ms();
        std::string line, outcome = "ok";
        int elapsed = -1;
        bool restart = false;
        for (;;) {
            // The deadline is fixed from the moment of asking, so skipped lines such as MESSAGE do
            // not give the engine more time.
            ReadStatus status = sent ? read_line(engine, line, asked + timeout_turn + grace) : ReadStatus::CLOSED;
            if (status == ReadStatus::TIMEOUT) {
                outcome = "TIMEOUT";
                ++timeouts;
                restart = true;
                break;
            }
            if (status == ReadStatus::CLOSED) {
                outcome = "CRASH";
                ++crashes;
                restart = true;
                break;
            }
            // START's OK and the replies that are not moves come before the move.
            if (line == "OK" || line.rfind("MESSAGE", 0) == 0 || line.rfind("DEBUG", 0) == 0) continue;
            elapsed = static_cast<int>(monotonic_ms() - asked);
            int x, y;
            char tail;
            // The third conversion must fail for a good reply: "7,8" yields 2, while "7,8x" yields
            // 3 because a character is left over. A cell off the board is not NONE either, so one
            // test covers it and occupied cells.
            if (std::sscanf(line.c_str(), "%d,%d%c", &x, &y, &tail) != 2 || stone_at(board, x, y) != NONE) {
                outcome = "ILLEGAL " + line;
                // The engine did answer, so it keeps running and gets the next position.
                ++illegal;
            } else {
                // Colours alternate from black in the generated stones, so an even count means
                // black to move, in agreement with commands_for.
                int engine_colour = stones.size() % 2 == 0 ? BLACK : WHITE;
                // A winning move by black is tested first, since a five counts even where the
                // point would otherwise be forbidden.
                if (rule == RENJU && engine_colour == BLACK && !makes_win(board, x, y, BLACK, RENJU) &&
                    renju_forbidden(board, x, y)) {
                    outcome = "forbidden " + line;
                    ++forbidden;
                }
            }
            break;
        }
        // No move arrived, so the time until the wait was given up goes into the statistics
        // instead.
        if (elapsed < 0) elapsed = static_cast<int>(monotonic_ms() - asked);
        times.push_back(elapsed);
        fill_sum += static_cast<double>(stones.size()) / (size * size);
        if (elapsed > rule_max[rule]) rule_max[rule] = elapsed;
        // The engine's budget is timeout_turn - 100 ms here (no match limit).
        int budget = std::max(timeout_turn - 100, 100);
        // At a timeout_turn of 1000 the budget is 900 and a reply from 810 ms on counts as a full
        // think. At 200 the budget is 100 and the threshold 90.
        if (elapsed >= budget * 9 / 10) {
            ++full_thinks;
            overshoot = std::max(overshoot, elapsed - budget);
        }
        if (elapsed > timeout_turn) ++late;
        // Only a strictly longer time replaces the slowest, so the first of equal times is kept,
        // together with its commands.
        if (slowest < 0 || elapsed > times[slowest]) {
            slowest = n;
            slowest_commands = commands;
        }
        if (elapsed > timeout_turn || outcome != "ok")
            std::printf("position %d: %s %dx%d, %zu stones: %d ms %s\n", n + 1, rule_name(rule), size, size,
                        stones.size(), elapsed, outcome.c_str());
        // No END and no grace: a hung engine is killed at once, and one that has already exited is
        // just reaped. The next position starts a new process.
        if (restart) {
            stop_engine(engine, false, 0);
            running = false;
        }
    }
    if (running) {
        // The last engine is asked to leave with END. A bad exit counts as a crash and so makes
        // the exit status 1.
        ExitReport exit = stop_engine(engine, true, timeout_turn + 2000);
        std::printf("engine exit %s, peak resident size %ld KiB\n", exit.clean ? "clean" : "NOT CLEAN",
                    exit.peak_rss_kib);
        if (!exit.clean) ++crashes;
    }
    // A copy is sorted because slowest still refers to the order of play in times.
    std::vector<int> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    long total = 0;
    for (int t : times) total += t;
    // With 200 times, p99 is entry 198 of the sorted list. With 100 it is entry 99, which is the
    // maximum itself.
    auto percentile = [&](int p) { return sorted[std::min(sorted.size() - 1, sorted.size() * p / 100)]; };
    std::printf(
        "crowded: %zu positions, timeout_turn %d ms: median %d ms, p99 %d ms, max %d ms (position %d), "
        "mean %ld ms\n",
        times.size(), timeout_turn, percentile(50), percentile(99), sorted.back(), slowest + 1,
        total / static_cast<long>(times.size()));
    std::printf("mean fill %.0f%%; slowest by rule: freestyle %d ms, standard %d ms, renju %d ms\n",
                100 * fill_sum / static_cast<double>(times.size()), rule_max[0], rule_max[1], rule_max[2]);
    if (full_thinks > 0)
        std::printf("%d thinks used their budget of %d ms; largest overshoot %d ms\n", full_thinks,
                    std::max(timeout_turn - 100, 100), overshoot);
    std::printf("late %d, timeouts %d, crashes %d, illegal %d, forbidden %d\n", late, timeouts, crashes, illegal,
                forbidden);
    // END is added so that an engine fed with the file also quits after its reply.
    if (!dump_path.empty() && slowest >= 0) {
        if (std::FILE* f = std::fopen(dump_path.c_str(), "w")) {
            for (const std::string& line : slowest_commands) std::fprintf(f, "%s\n", line.c_str());
            std::fprintf(f, "END\n");
            std::fclose(f);
        }
    }
    // Late replies that came within the grace time are reported above but do not change the
    // status.
    return timeouts + crashes + illegal > 0 ? 1 : 0;
}
