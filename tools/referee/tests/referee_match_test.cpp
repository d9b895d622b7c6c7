// Games against tiny scripted engines: every way a game can end.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "match.h"
#include "match_runner.h"
#include "match_statistics.h"

using namespace referee;

namespace {

// A shell engine that answers START and then plays the cells of `moves`
// (blank-separated x,y) in order, one per move request.
std::string scripted(const std::string& moves) {
    return "sh -c 'set -- " + moves +
           "; while read -r l; do case \"$l\" in START*) echo OK;; BEGIN*|TURN*|DONE*) echo \"$1\"; shift;; "
           "END*) exit 0;; esac; done'";
}

MatchConfig config_for(const std::string& black, const std::string& white, Rule rule = FREESTYLE) {
    MatchConfig config;
    config.engine_command[0] = black;
    config.engine_command[1] = white;
    config.rule = rule;
    config.size = 15;
    // Generous: scripted engines answer at once, and only the silent one waits this out.
    config.timeout_turn = 2000;
    config.grace_ms = 500;
    config.start_timeout_ms = 5000;
    return config;
}

}  // namespace

TEST(RefereeMatch, FiveEndsTheGame) {
    MatchConfig config = config_for(scripted("0,0 1,0 2,0 3,0 4,0"), scripted("0,1 1,1 2,1 3,1"));
    GameResult r = play_game(config, 0, {});
    EXPECT_EQ(r.ending, Ending::FIVE) << r.detail;
    EXPECT_EQ(r.winner, 0);
    EXPECT_EQ(r.moves, 9);
    EXPECT_EQ(r.bad_exits, 0) << r.detail;
}

TEST(RefereeMatch, SecondEngineCanPlayBlack) {
    MatchConfig config = config_for(scripted("0,1 1,1 2,1 3,1"), scripted("0,0 1,0 2,0 3,0 4,0"));
    GameResult r = play_game(config, 1, {});
    EXPECT_EQ(r.ending, Ending::FIVE) << r.detail;
    EXPECT_EQ(r.winner, 1);
}

TEST(RefereeMatch, OpeningIsSentAsBoard) {
    // Opening: black 7,7 (centre), white 8,7. Black then continues the column.
    MatchConfig config = config_for(scripted("7,8 7,9 7,10 7,11"), scripted("0,1 1,1 2,1"));
    GameResult r = play_game(config, 0, {{0, 0}, {1, 0}});
    EXPECT_EQ(r.ending, Ending::FIVE) << r.detail;
    EXPECT_EQ(r.winner, 0);
    EXPECT_EQ(r.moves, 9);
}

TEST(RefereeMatch, FaultsLoseTheGame) {
    struct Case {
        const char* name;
        std::string black;
        Ending ending;
    };
    const std::string quiet = "sh -c 'while read -r l; do case \"$l\" in START*) echo OK;; esac; done'";
    const std::string crash =
        "sh -c 'while read -r l; do case \"$l\" in START*) echo OK;; BEGIN*) exit 3;; esac; done'";
    const Case cases[] = {
        {"off the board", scripted("15,3"), Ending::ILLEGAL},
        {"occupied", scripted("0,0 0,1"), Ending::ILLEGAL},
        {"unreadable", scripted("hello"), Ending::ILLEGAL},
        {"silent", quiet, Ending::TIMEOUT},
        {"crash", crash, Ending::CRASH},
        {"no OK", "sh -c 'cat >/dev/null'", Ending::START_FAILED},
    };
    for (const Case& c : cases) {
        MatchConfig config = config_for(c.black, scripted("0,1 1,1 2,1 3,1"));
        if (c.ending == Ending::TIMEOUT || c.ending == Ending::START_FAILED) {
            config.timeout_turn = config.start_timeout_ms = 300;
            config.grace_ms = 200;
        }
        GameResult r = play_game(config, 0, {});
        EXPECT_EQ(r.ending, c.ending) << c.name << ": " << r.detail;
        EXPECT_EQ(r.winner, 1) << c.name;
    }
}

TEST(RefereeMatch, MemoryLimitComesOnceRightBeforeTheFirstRequest) {
    // Answers "late-info" (an illegal reply) unless exactly one INFO max_memory
    // came after the set-up lines, which end with INFO rule.
    auto checking = [](const std::string& moves) {
        return "sh -c 'set -- " + moves +
               "; n=0; r=0; while read -r l; do case \"$l\" in START*) echo OK;; \"INFO rule\"*) r=1;; "
               "\"INFO max_memory\"*) [ $r = 1 ] && n=$((n+1));; "
               "BEGIN*|TURN*|DONE*) if [ $n = 1 ]; then echo \"$1\"; shift; else echo late-info; fi;; "
               "END*) exit 0;; esac; done'";
    };
    for (const Opening& opening : {Opening{}, Opening{{5, 5}, {6, 5}}}) {
        MatchConfig config = config_for(checking("0,0 1,0 2,0 3,0 4,0"), checking("0,1 1,1 2,1 3,1"));
        config.max_memory = 367001600;
        GameResult r = play_game(config, 0, opening);
        EXPECT_EQ(r.ending, Ending::FIVE) << r.detail;
        EXPECT_EQ(r.winner, 0);
    }
}

TEST(RefereeMatch, RenjuOverlineLosesForBlackOnly) {
    const std::string black_moves = "0,0 1,0 2,0 4,0 5,0 3,0";
    MatchConfig renju = config_for(scripted(black_moves), scripted("0,2 1,2 2,2 4,2 6,2"), RENJU);
    GameResult r = play_game(renju, 0, {});
    EXPECT_EQ(r.ending, Ending::FORBIDDEN) << r.detail;
    EXPECT_EQ(r.winner, 1);

    MatchConfig freestyle = config_for(scripted(black_moves), scripted("0,2 1,2 2,2 4,2 6,2"), FREESTYLE);
    r = play_game(freestyle, 0, {});
    EXPECT_EQ(r.ending, Ending::FIVE) << r.detail;
    EXPECT_EQ(r.winner, 0);
}

TEST(RefereeMatch, FullBoardIsADraw) {
    // A 5x5 filling without five for either colour; 13 black and 12 white cells.
    const char* rows[] = {
        "xxoox", "ooxxo", "xxoox", "ooxxo", "xxoox",
    };
    std::string black, white;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            (rows[y][x] == 'x' ? black : white) += std::to_string(x) + "," + std::to_string(y) + " ";
    MatchConfig config = config_for(scripted(black), scripted(white));
    config.size = 5;
    GameResult r = play_game(config, 0, {});
    EXPECT_EQ(r.ending, Ending::DRAW) << r.detail;
    EXPECT_EQ(r.moves, 25);
}

namespace {

// Like scripted, but checks the protocol the referee speaks: every BOARD block
// must hold the whole game (first_block stones at the first one, two more at
// each after it), and a TURN is not expected. Complaints are ERROR and UNKNOWN
// lines; with `complain_at_end` it also writes one in reply to END.
std::string board_checking(int first_block, const std::string& moves, bool complain_at_end = false) {
    return "sh -c 'want=$0; set -- " + moves +
           "; n=0; while read -r l; do case \"$l\" in START*) echo OK;; BOARD*) n=0;; [0-9]*) n=$((n+1));; "
           "DONE*) [ $n -eq $want ] || echo \"ERROR block of $n stones\"; want=$((want+2)); echo \"$1\"; shift;; "
           "BEGIN*) echo \"$1\"; shift;; TURN*) echo \"UNKNOWN $l\"; echo \"$1\"; shift;; END*) " +
           (complain_at_end ? "echo \"ERROR at END\"; " : "") + "exit 0;; esac; done' " + std::to_string(first_block);
}

}  // namespace

TEST(RefereeMatch, SendByBoardGivesTheWholePositionEveryTime) {
    const std::string black_moves = "0,0 1,0 2,0 3,0 4,0", white_moves = "0,1 1,1 2,1 3,1";
    MatchConfig config = config_for(board_checking(2, black_moves), board_checking(1, white_moves));
    config.send_by_board = true;
    GameResult r = play_game(config, 0, {});
    EXPECT_EQ(r.ending, Ending::FIVE) << r.detail;
    EXPECT_EQ(r.moves, 9);
    EXPECT_EQ(r.protocol_errors, 0);

    // After a three-stone opening white moves first, with a block of three.
    MatchConfig opened = config_for(board_checking(4, "7,8 7,9 7,10 7,11"), board_checking(3, "0,1 1,1 2,1 3,1"));
    opened.send_by_board = true;
    r = play_game(opened, 0, {{0, 0}, {1, 0}, {0, -3}});
    EXPECT_EQ(r.ending, Ending::FIVE) << r.detail;
    EXPECT_EQ(r.moves, 11);
    EXPECT_EQ(r.protocol_errors, 0);
}

TEST(RefereeMatch, EveryErrorAndUnknownLineIsAProtocolError) {
    const std::string black_moves = "0,0 1,0 2,0 3,0 4,0", white_moves = "0,1 1,1 2,1 3,1";
    // By TURN: black answers UNKNOWN to its 4 TURNs, white to its 3 after the first BOARD.
    MatchConfig by_turn = config_for(board_checking(2, black_moves), board_checking(1, white_moves));
    GameResult r = play_game(by_turn, 0, {});
    EXPECT_EQ(r.ending, Ending::FIVE) << r.detail;
    EXPECT_EQ(r.protocol_errors, 7);

    // Blocks that do not hold the whole game, and lines written after the game.
    MatchConfig short_blocks = config_for(board_checking(1, black_moves, true), board_checking(1, white_moves, true));
    short_blocks.send_by_board = true;
    r = play_game(short_blocks, 0, {});
    EXPECT_EQ(r.ending, Ending::FIVE) << r.detail;
    EXPECT_EQ(r.protocol_errors, 4 + 2);
}

namespace {

// Sends INFO max_node 20000 to both engines and "INFO mode 1" to engine 2 only;
// a script answers "no-info" (an illegal reply) unless it saw max_node and,
// after it, exactly the mode lines it wants ($0).
std::string info_checking(const std::string& moves, int want_mode) {
    return "sh -c 'want=$0; set -- " + moves +
           "; m=0; c=0; while read -r l; do case \"$l\" in START*) echo OK;; \"INFO max_node 20000\") m=1;; "
           "\"INFO mode 1\") [ $m = 1 ] && c=$((c+1));; "
           "BEGIN*|TURN*|DONE*) if [ $m = 1 ] && [ $c = $want ]; then echo \"$1\"; shift; else echo no-info; fi;; "
           "END*) exit 0;; esac; done' " +
           std::to_string(want_mode);
}

}  // namespace

TEST(RefereeMatch, NodeLimitGoesToBothEnginesAndOwnInfoToOne) {
    MatchConfig config = config_for(info_checking("0,0 1,0 2,0 3,0 4,0", 0), info_checking("0,1 1,1 2,1 3,1", 1));
    config.max_node = 20000;
    config.engine_info[1].push_back("mode 1");
    GameResult r = play_game(config, 0, {});
    EXPECT_EQ(r.ending, Ending::FIVE) << r.detail;
    EXPECT_EQ(r.winner, 0);
    EXPECT_EQ(r.moves, 9);
}

namespace {

// Engine 1 plays row 0 and engine 2 row 1 from the left edge, so black makes
// five first and every pair is 1-1, unless the opening puts a stone on the
// first cell of a row: then that engine's first move is illegal, and it loses
// both games.
const Opening FREE = {};
const Opening BLOCKS_ENGINE1 = {{-7, -7}, {3, 3}};
const Opening BLOCKS_ENGINE2 = {{-7, -6}, {3, 3}};

MatchConfig rows_config() { return config_for(scripted("0,0 1,0 2,0 3,0 4,0"), scripted("0,1 1,1 2,1 3,1 4,1")); }

}  // namespace

TEST(RefereeMatch, ConcurrentGamesAreCollectedByPair) {
    const std::vector<Opening> openings = {FREE,           BLOCKS_ENGINE1, BLOCKS_ENGINE2, FREE,
                                           BLOCKS_ENGINE2, BLOCKS_ENGINE1, BLOCKS_ENGINE2};
    PairBook book;
    open_pairs(book, static_cast<int>(openings.size()));
    std::vector<int> seen(2 * openings.size(), 0);
    std::vector<int> black(2 * openings.size(), -1);
    play_pairs(rows_config(), openings, 3, [&](int game, const GameResult& r) {
        ++seen[static_cast<size_t>(game)];
        black[static_cast<size_t>(game)] = r.black;
        record_game(book, game, engine1_half_points(r.winner));
        return true;
    });
    for (size_t game = 0; game < seen.size(); ++game) {
        EXPECT_EQ(seen[game], 1) << "game " << game;
        EXPECT_EQ(black[game], static_cast<int>(game % 2)) << "game " << game;
    }
    const int64_t want[5] = {2, 0, 2, 0, 3};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(book.pentanomial.pairs[k], want[k]) << "pairs scoring " << k << "/2";
}

TEST(RefereeMatch, StoppingPlaysOutBegunPairsOnly) {
    const std::vector<Opening> openings(5, FREE);
    std::set<int> played;
    play_pairs(rows_config(), openings, 3, [&](int game, const GameResult&) {
        played.insert(game);
        return false;
    });
    // The first game to end stops new pairs; at most two had begun by then.
    EXPECT_GE(played.size(), 2u);
    EXPECT_LE(played.size(), 4u);
    for (int game : played) EXPECT_TRUE(played.count(game ^ 1)) << "game " << game << " without its pair";
}

namespace {

// A Swap2 engine: answers SWAP2BOARD of 0, 3 and 5 stones with answer0, answer3
// and answer5 (printf %b, so "\n" splits an answer into lines; "quiet" says
// nothing, "crash" exits, "late:A" answers A after a second), then plays
// `moves` like scripted. It complains with ERROR lines when its first BOARD
// does not hold first_block stones, or when INFO max_memory did not come
// exactly once after the set-up lines before a request.
std::string swap2_scripted(const std::string& answer0, const std::string& answer3, const std::string& answer5,
                           int first_block, const std::string& moves) {
    return "sh -c 'a0=$0; a3=$1; a5=$2; want=$3; shift 3; n=0; s=0; b=0; r=0; m=0; "
           "say() { case \"$1\" in quiet) ;; crash) exit 3;; late:*) sleep 1; printf \"%b\\n\" \"${1#late:}\";; "
           "*) printf \"%b\\n\" \"$1\";; esac; }; "
           "while read -r l; do case \"$l\" in START*) echo OK;; \"INFO rule\"*) r=1;; "
           "\"INFO max_memory\"*) [ $r = 1 ] && m=$((m+1));; SWAP2BOARD*) n=0; s=1;; BOARD*) n=0; s=0; b=$((b+1));; "
           "[0-9]*) n=$((n+1));; "
           "DONE*) [ $m = 1 ] || echo \"ERROR max_memory $m times\"; if [ $s = 1 ]; then s=0; case $n in "
           "0) say \"$a0\";; 3) say \"$a3\";; 5) say \"$a5\";; *) echo \"ERROR SWAP2BOARD of $n\";; esac; "
           "else if [ $b = 1 ] && [ $n != $want ]; then echo \"ERROR first BOARD of $n\"; fi; echo \"$1\"; shift; fi;; "
           "BEGIN*|TURN*) echo \"$1\"; shift;; END*) exit 0;; esac; done' \"" +
           answer0 + "\" \"" + answer3 + "\" \"" + answer5 + "\" " + std::to_string(first_block) + " " + moves;
}

const std::string ROW0 = "0,0 1,0 2,0 3,0 4,0", ROW1 = "0,1 1,1 2,1 3,1 4,1";

}  // namespace

TEST(RefereeSwap2, EachAnswerPathHandsTheGameOnWithItsColours) {
    // Engine 1 plays row 0 and engine 2 row 1, so whoever moves first after
    // the opening makes five at its 5th move.
    struct Case {
        const char* name;
        const char *answer3, *answer5;  // player 2's answer to three stones, player 1's to five
        const char* stones;
        bool player1_black, player1_moves_first;
    } cases[] = {
        {"player 2 swaps", "MESSAGE thinking\\nSWAP", "-", "7,7 8,7 9,9", false, true},
        {"player 2 takes white", "6,8", "-", "7,7 8,7 9,9 6,8", true, true},
        {"player 1 swaps at five", "6,8 10,10", "SWAP", "7,7 8,7 9,9 6,8 10,10", true, false},
        {"player 1 takes white", "6,8 10,10", "5,5", "7,7 8,7 9,9 6,8 10,10 5,5", false, false},
    };
    for (const Case& c : cases) {
        const int stones = static_cast<int>(std::string(c.stones).size() + 1) / 4;
        for (int player1 = 0; player1 < 2; ++player1) {
            const std::string name = std::string(c.name) + ", player 1 engine " + std::to_string(player1 + 1);
            const int mover = c.player1_moves_first ? player1 : 1 - player1;
            int first_block[2];
            first_block[mover] = stones;
            first_block[1 - mover] = stones + 1;
            MatchConfig config =
                config_for(swap2_scripted("7,7 8,7 9,9", c.answer3, c.answer5, first_block[0], ROW0),
                           swap2_scripted("7,7 8,7 9,9", c.answer3, c.answer5, first_block[1], ROW1), RENJU);
            config.swap2 = true;
            config.max_memory = 367001600;
            GameResult r = play_game(config, player1, {});
            EXPECT_EQ(r.ending, Ending::FIVE) << name << ": " << r.detail;
            EXPECT_EQ(r.winner, mover) << name;
            EXPECT_EQ(r.black, c.player1_black ? player1 : 1 - player1) << name;
            EXPECT_EQ(r.moves, stones + 9) << name;
            EXPECT_EQ(r.record.rfind(c.stones, 0), 0u) << name << ": " << r.record;
            EXPECT_EQ(r.protocol_errors, 0) << name;
            EXPECT_EQ(r.late_replies, 0) << name;
            ASSERT_EQ(r.swap2.size(), stones == 3 || stones == 4 ? 2u : 3u) << name;
            for (size_t i = 0; i < r.swap2.size(); ++i)
                EXPECT_EQ(r.swap2[i].engine, i % 2 == 0 ? player1 : 1 - player1) << name << ", answer " << i;
        }
    }
}

TEST(RefereeSwap2, FaultyAnswerLosesTheGameBeforeColoursAreSettled) {
    struct Case {
        const char *answer0, *answer3, *answer5;
        int loser;  // engine 1 is player 1
        Ending ending;
    } cases[] = {
        {"7,7 8,7", "-", "-", 0, Ending::ILLEGAL},
        {"7,7 8,7 7,7", "-", "-", 0, Ending::ILLEGAL},
        {"7,7 8,7 15,15", "-", "-", 0, Ending::ILLEGAL},
        {"SWAP", "-", "-", 0, Ending::ILLEGAL},
        {"ERROR cannot", "-", "-", 0, Ending::TIMEOUT},
        {"7,7 8,7 9,9", "7,7", "-", 1, Ending::ILLEGAL},
        {"7,7 8,7 9,9", "6,8 7,8 8,8", "-", 1, Ending::ILLEGAL},
        {"7,7 8,7 9,9", "SWAP 6,8", "-", 1, Ending::ILLEGAL},
        {"7,7 8,7 9,9", "quiet", "-", 1, Ending::TIMEOUT},
        {"7,7 8,7 9,9", "crash", "-", 1, Ending::CRASH},
        {"7,7 8,7 9,9", "6,8 10,10", "6,8", 0, Ending::ILLEGAL},
        {"7,7 8,7 9,9", "6,8 10,10", "1,1 2,2", 0, Ending::ILLEGAL},
        {"7,7 8,7 9,9", "6,8 10,10", "quiet", 0, Ending::TIMEOUT},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.answer0) + " / " + c.answer3 + " / " + c.answer5;
        MatchConfig config = config_for(swap2_scripted(c.answer0, c.answer3, c.answer5, 0, ROW0),
                                        swap2_scripted(c.answer0, c.answer3, c.answer5, 0, ROW1));
        config.swap2 = true;
        config.max_memory = 367001600;
        if (c.ending == Ending::TIMEOUT) {
            config.timeout_turn = 300;
            config.grace_ms = 200;
        }
        GameResult r = play_game(config, 0, {});
        EXPECT_EQ(r.ending, c.ending) << name << ": " << r.detail;
        EXPECT_EQ(r.winner, 1 - c.loser) << name << ": " << r.detail;
        EXPECT_EQ(r.black, -1) << name;
        EXPECT_NE(r.detail.find("player " + std::to_string(c.loser + 1)), std::string::npos) << r.detail;
        const bool complained = name.find("ERROR") == 0;
        EXPECT_EQ(r.protocol_errors, complained ? 1 : 0) << name;
        if (complained) {
            EXPECT_NE(r.detail.find("after \"ERROR cannot\""), std::string::npos) << r.detail;
        }
    }
}

TEST(RefereeSwap2, LateAnswerCountsLikeALateMove) {
    MatchConfig config = config_for(swap2_scripted("7,7 8,7 9,9", "late:SWAP", "-", 3, ROW0),
                                    swap2_scripted("7,7 8,7 9,9", "late:SWAP", "-", 4, ROW1));
    config.swap2 = true;
    config.max_memory = 367001600;
    config.timeout_turn = 500;
    config.grace_ms = 2000;
    GameResult r = play_game(config, 0, {});
    EXPECT_EQ(r.ending, Ending::FIVE) << r.detail;
    EXPECT_EQ(r.black, 1);
    EXPECT_EQ(r.late_replies, 1);
    EXPECT_NE(r.late_moves.find(" swap2-3:"), std::string::npos) << r.late_moves;
    EXPECT_GT(r.max_opening_ms, config.timeout_turn);
    ASSERT_EQ(r.swap2.size(), 2u);
    EXPECT_EQ(r.swap2[1].reply_ms, r.max_opening_ms);
}
