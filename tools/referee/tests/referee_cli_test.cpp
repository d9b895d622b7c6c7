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
    for (const char* arguments :
         {"--engine1 x --sprt elo0=5 elo1=5", "--engine1 x --sprt gamma=1", "--engine1 x --concurrency 0",
          "--engine1 x --report-every -1", "--games 2", "--engine1 x --opening swap2 --random-opening 2",
          "--engine1 x --openings /dev/null --opening swap2", "--engine1 x --opening swap3", "--engine1 x --opening"}) {
        RefereeRun run = run_referee(arguments);
        EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output;
    }
}

TEST(RefereeProgram, Swap2MatchReportsOpeningsAndColours) {
    char directory[] = "/tmp/referee-cli-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    // Both engines place the same three stones, answer three stones with the
    // 4th and 5th, and answer five with $1 (engine 1 takes black, engine 2
    // white with the 6th): engine 1 ends with black in every game.
    const std::string path = std::string(directory) + "/swap2.sh";
    std::ofstream(path) << "a5=$1; shift; n=0; s=0\n"
                           "while read -r l; do case \"$l\" in START*) echo OK;; SWAP2BOARD*) n=0; s=1;; "
                           "BOARD*) n=0; s=0;; [0-9]*) n=$((n+1));; DONE*) if [ $s = 1 ]; then s=0; case $n in "
                           "0) echo 7,7 8,7 9,9;; 3) echo 6,8 10,10;; 5) echo $a5;; esac; else echo $1; shift; fi;; "
                           "BEGIN*|TURN*) echo $1; shift;; END*) exit 0;; esac; done\n";
    RefereeRun run = run_referee("--engine1 'sh " + path + " SWAP 0,0 1,0 2,0 3,0 4,0' --engine2 'sh " + path +
                                 " 5,5 0,1 1,1 2,1 3,1 4,1' --opening swap2 --games 4 --verbose");
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* expected : {
             ", 4 games, Swap2 openings\n",
             "game 2: engine 1 black, 1-0 five after 15 moves",
             "  swap2: engine 2 placed the first three 7,7 8,7 9,9 (",
             "; engine 1 placed the 4th and 5th 6,8 10,10 (",
             "; engine 2 took white with the 6th 5,5 (",
             "  swap2: engine 1 black in 4 games, engine 2 in 0; largest opening answer ",
             "swap2 answers: player 2 took black 0, took white with the 4th 0, placed the 4th and 5th 4; then player 1 "
             "took black 2, took white with the 6th 2\n",
             "SUMMARY games=4 wins1=2 wins2=2 ",
             " swap2_black1=4 swap2_black2=0 max_opening_ms=",
             // --verbose shows the opening's lines both ways.
             "  [2] <- SWAP2BOARD\n  [2] <- 7,7\n  [2] <- 8,7\n  [2] <- 9,9\n  [2] <- DONE\n  [2] -> 6,8 10,10\n",
         })
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    std::remove(path.c_str());
    std::remove(directory);
}
