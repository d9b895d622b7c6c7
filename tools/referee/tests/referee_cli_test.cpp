// The referee program itself, against scripted engines: options, reports and
// the stop of a sequential test.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct RefereeRun {
    std::string output;
    int status = -1;
};

RefereeRun run_referee(const std::string& arguments) {
    RefereeRun run;
    std::FILE* pipe = popen((std::string(REFEREE_BINARY) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// An engine in a script file that plays `moves` in order, whatever it is told.
std::string engine_script(const std::string& directory, const std::string& name, const std::string& moves) {
    std::string path = directory + "/" + name;
    std::ofstream(path) << "set -- " << moves
                        << "\nwhile read -r l; do case \"$l\" in START*) echo OK;; BEGIN*|TURN*|DONE*) echo \"$1\"; "
                           "shift;; END*) exit 0;; esac; done\n";
    return "sh " + path;
}

}  // namespace

TEST(RefereeProgram, SprtStopsStartingPairsOnceItDecides) {
    char directory[] = "/tmp/referee-cli-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    // Engine 1 fills row 0 and wins with either colour; engine 2 never lines
    // up five. Every pair is 2-0, and with the prior of one pair spread over
    // the bins the LLR passes +2.944 at the 12th pair (+2.639 at the 11th).
    std::string winner = engine_script(directory, "winner.sh", "0,0 1,0 2,0 3,0 4,0");
    std::string loser = engine_script(directory, "loser.sh", "0,2 2,2 4,2 6,2 8,2");
    RefereeRun run =
        run_referee("--engine1 '" + winner + "' --engine2 '" + loser +
                    "' --games 99 --concurrency 2 --report-every 10 --sprt elo0=0 elo1=10 alpha=0.05 beta=0.05");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("referee: freestyle 15x15, timeout_turn 1000 ms, timeout_match 100000 ms, 100 games"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("sprt: H1 accepted after 12 pairs"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("sprt result: H1 accepted after 12 pairs"), std::string::npos) << run.output;
    // Games end in any order, so the 10th may leave a pair open.
    EXPECT_NE(run.output.find("statistics after 10 games, "), std::string::npos) << run.output;
    // The pair begun beside the deciding one is played out, and no other.
    bool played_out = run.output.find("SUMMARY games=24 wins1=24 ") != std::string::npos ||
                      run.output.find("SUMMARY games=26 wins1=26 ") != std::string::npos;
    EXPECT_TRUE(played_out) << run.output;
    EXPECT_NE(run.output.find("  elo: +inf, 95% interval [+inf, +inf]"), std::string::npos) << run.output;
    std::remove((std::string(directory) + "/winner.sh").c_str());
    std::remove((std::string(directory) + "/loser.sh").c_str());
    std::remove(directory);
}

TEST(RefereeProgram, BadOptionsAreRefused) {
    for (const char* arguments : {"--engine1 x --sprt elo0=5 elo1=5", "--engine1 x --sprt gamma=1",
                                  "--engine1 x --concurrency 0", "--engine1 x --report-every -1", "--games 2"}) {
        RefereeRun run = run_referee(arguments);
        EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output;
    }
}
