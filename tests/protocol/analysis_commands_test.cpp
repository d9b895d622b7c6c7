// The analysis and opening commands through the real engine binary: the N
// best moves, blocked cells, balanced moves and the Swap2 opening.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine_process.h"
#include "move_text.h"
#include "session.h"

namespace {

using Cell = std::pair<int, int>;

// Longest wait for one reply, and the default timeout of next_line and reply_lines. The YXSTOP
// test divides it into one-second reads: 20000 / 1000 gives 20 attempts.
constexpr int PROMPT_MS = 20000;

// The engine (who 1) wins at once only at (6,7): a four on row 7 and an open
// three on column 6. Elsewhere the opponent's open three on row 2 comes first.
const std::vector<std::string> kOneWin = {"3,7,1",  "4,7,1",  "5,7,1",  "6,9,1",  "6,10,1", "12,12,1", "2,7,2",
                                          "10,2,2", "11,2,2", "12,2,2", "1,12,2", "5,9,2",  "7,9,2"};
// With (3,7), (4,7) and (5,7) this makes a four that has one five point, (7,7), because (2,7) is
// the opponent's. Once that is answered, (6,8) joins (6,7), (6,9) and (6,10) into an open four.
// The text is compared with replies as it stands, so it must keep the engine's "x,y" form.
const std::string kWin = "6,7";

// An even opening on 15x15: Black (7,7) and (8,8), White (8,7); the engine is White.
const std::vector<std::string> kOpening = {"7,7,2", "8,8,2", "8,7,1"};

// The text ends at DONE without a newline; a caller that builds a longer script, such as the
// bad-request test, adds its own. An empty list gives the command followed directly by DONE, which
// is how the tests send an empty board.
std::string board_block(const std::string& command, const std::vector<std::string>& lines) {
    std::string text = command + "\n";
    for (const std::string& line : lines) text += line + "\n";
    return text + "DONE";
}

std::string next_line(EngineProcess& engine, int timeout_ms = PROMPT_MS) {
    std::string line;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string. After a timeout the failure is recorded and the test runs on
    // with whatever the line holds.
    EXPECT_TRUE(engine.read_line(line, timeout_ms)) << "no reply";
    return line;
}

// Sends the turn limit ahead of START and reads the OK, so the next line a test reads belongs to
// its own command.
EngineProcess* start(EngineProcess& engine, int size, const char* turn = "INFO timeout_turn 500") {
    engine.send(turn);
    engine.send("START " + std::to_string(size));
    EXPECT_EQ(next_line(engine), "OK");
    return &engine;
}

// Lines up to and including the first that is not a MESSAGE.
std::vector<std::string> reply_lines(EngineProcess& engine) {
    // rfind with position 0 can match only at the start of the line, so this is a prefix test. In
    // a complete reply the last element is the answer and the MESSAGE lines stand before it.
    return engine.read_until([](const std::string& line) { return line.rfind("MESSAGE", 0) != 0; }, PROMPT_MS);
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

Cell cell_of(const std::string& text) {
    // Both start off the board, so if the parse leaves them untouched the range check in
    // fresh_cells fails as well.
    int x = -1, y = -1;
    EXPECT_TRUE(parse_move(text, x, y)) << text;
    return {x, y};
}

// Cells of a reply "x,y x,y ...", each on the board, off the stones and
// different from the others.
std::vector<Cell> fresh_cells(const std::string& line, int size, std::set<Cell> taken) {
    // The set of taken cells is a copy, so the caller's set stays as it was while this one grows
    // with the reply. The number of cells is not checked here: an empty reply gives an empty
    // vector, so callers that need a count must test the size.
    std::vector<Cell> cells;
    for (const std::string& word : words(line)) {
        const Cell c = cell_of(word);
        EXPECT_TRUE(c.first >= 0 && c.first < size && c.second >= 0 && c.second < size) << line;
        // The insert both tests and records the cell: it fails for a stone on the board and also
        // for a repeat, as the second cell of "3,3 3,3" would.
        EXPECT_TRUE(taken.insert(c).second) << "taken: " << line;
        cells.push_back(c);
    }
    return cells;
}

std::set<Cell> cells_of(const std::vector<std::string>& board_lines) {
    std::set<Cell> cells;
    // Cuts the line at its last comma, so "8,7,1" becomes "8,7". The third field must be there:
    // "8,7" would be cut to "8" and fail to parse. That is why the Swap2 test appends ",1" to its
    // bare stones.
    for (const std::string& line : board_lines) cells.insert(cell_of(line.substr(0, line.rfind(','))));
    return cells;
}

struct NBestLine {
    int rank = 0;
    std::string value;  // "120", "win in 3"...
    std::string move;
};

NBestLine parse_nbest(const std::string& line) {
    // MESSAGE nbest K value V... depth D pv x,y ...
    const std::vector<std::string> w = words(line);
    NBestLine parsed;
    // A line of another shape comes back with rank 0 and empty texts, so a caller that expects
    // rank 1 or more fails on it. The size test also comes before the indexing of the first words.
    if (w.size() < 8 || w[0] != "MESSAGE" || w[1] != "nbest" || w[3] != "value") return parsed;
    parsed.rank = std::atoi(w[2].c_str());
    size_t i = 4;
    // The value may span several words. In "MESSAGE nbest 1 value win in 3 depth 9 pv 6,7" the
    // loop joins words 4 to 6 into "win in 3" and stops at "depth", word 7. Word 9 is then "pv"
    // and word 10 the move.
    for (; i < w.size() && w[i] != "depth"; ++i) parsed.value += (parsed.value.empty() ? "" : " ") + w[i];
    if (i + 3 < w.size() && w[i + 2] == "pv") parsed.move = w[i + 3];
    return parsed;
}

TEST(AnalysisCommands, NBestRanksTheOneWinFirstAndLeavesThePositionAlone) {
    EngineProcess engine;
    start(engine, 15);
    engine.send(board_block("YXBOARD", kOneWin));
    engine.send("YXNBEST 3");
    const std::vector<std::string> lines = reply_lines(engine);
    // Three ranked lines and the line with the best move. ASSERT, since the checks below index all
    // four.
    ASSERT_EQ(lines.size(), 4u);
    std::set<std::string> moves;
    for (int k = 0; k < 3; ++k) {
        const NBestLine n = parse_nbest(lines[k]);
        EXPECT_EQ(n.rank, k + 1) << lines[k];
        EXPECT_TRUE(moves.insert(n.move).second) << lines[k];
        if (k == 0) {
            EXPECT_EQ(n.move, kWin) << lines[k];
            EXPECT_EQ(n.value.rfind("win in", 0), 0u) << lines[k];
        } else {
            // There is only one win at once, so the lower ranks must not claim one. Longer wins
            // are allowed there.
            EXPECT_NE(n.value, "win in 1") << lines[k];
        }
    }
    EXPECT_EQ(lines[3], kWin);
    // The move was not played: asked again, the engine still wins there.
    engine.send("BEGIN");
    EXPECT_EQ(next_line(engine), kWin);
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(AnalysisCommands, BlockedWinIsPassedOverUntilReset) {
    EngineProcess engine;
    start(engine, 15);
    engine.send(board_block("YXBOARD", kOneWin));
    engine.send(board_block("YXBLOCK", {kWin}));
    engine.send("YXNBEST 2");
    const std::vector<std::string> lines = reply_lines(engine);
    ASSERT_EQ(lines.size(), 3u);
    for (int k = 0; k < 2; ++k) EXPECT_NE(parse_nbest(lines[k]).move, kWin) << lines[k];
    EXPECT_NE(lines[2], kWin);
    engine.send("BEGIN");
    const std::string blocked_move = next_line(engine);
    EXPECT_NE(blocked_move, kWin);
    // Called for its checks alone: the replacement move must still be an empty cell on the board.
    fresh_cells(blocked_move, 15, cells_of(kOneWin));
    for (const std::string reset : {"YXBLOCKRESET", "RESTART"}) {
        // The position and the block are set again in each round, so the second reset is not
        // tested on what the first one left behind.
        engine.send(board_block("YXBOARD", kOneWin));
        engine.send(board_block("YXBLOCK", {kWin}));
        engine.send(reset);
        // RESTART answers OK while YXBLOCKRESET answers nothing. Left unread, that OK would be
        // taken for the reply to BEGIN.
        if (reset == "RESTART") {
            EXPECT_EQ(next_line(engine), "OK");
        }
        engine.send(board_block("YXBOARD", kOneWin));
        engine.send("BEGIN");
        EXPECT_EQ(next_line(engine), kWin) << "after " << reset;
    }
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// On an empty board the centre, blocked, gives way to another cell, for the
// opening move and for the three stones alike.
TEST(AnalysisCommands, BlockedCentreOnAnEmptyBoard) {
    EngineProcess engine;
    start(engine, 15);
    engine.send(board_block("YXBLOCK", {"7,7"}));
    engine.send(board_block("SWAP2BOARD", {}));
    // The blocked centre is passed as a taken cell, so fresh_cells rejects it just like a stone.
    const std::vector<Cell> three = fresh_cells(next_line(engine), 15, {{7, 7}});
    EXPECT_EQ(three.size(), 3u);
    engine.send("YXNBEST 1");
    const std::vector<std::string> ranked = reply_lines(engine);
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(fresh_cells(ranked[1], 15, {{7, 7}}).size(), 1u);
    engine.send("BEGIN");
    EXPECT_EQ(fresh_cells(next_line(engine), 15, {{7, 7}}).size(), 1u);
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(AnalysisCommands, NBestIterationLinesCarryTheRank) {
    EngineProcess engine;
    start(engine, 15);
    engine.send("INFO show_detail 2");
    engine.send(board_block("YXBOARD", kOpening));
    engine.send("YXNBEST 2");
    const std::vector<std::string> lines = reply_lines(engine);
    std::set<std::string> ranks;
    for (const std::string& line : lines) {
        const std::vector<std::string> w = words(line);
        // Matches lines of the form "MESSAGE depth D multipv K" and collects K. The set folds the
        // repeats from successive depths, and comparing it whole below rejects a missing rank as
        // well as an extra one.
        if (w.size() > 4 && w[1] == "depth" && w[3] == "multipv") ranks.insert(w[4]);
    }
    EXPECT_EQ(ranks, (std::set<std::string>{"1", "2"}));
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// The value the engine's own search gives the side to move, from its end line.
int searched_value(EngineProcess& engine) {
    // Looks for the "played" line, where word 5 is "value" and word 6 the number. Wins and losses
    // become plus or minus 1000000, far outside the limit the caller allows for an even game.
    for (const std::string& line : reply_lines(engine)) {
        const std::vector<std::string> w = words(line);
        if (w.size() > 6 && w[1] == "played" && w[5] == "value")
            return w[6] == "win" ? 1000000 : w[6] == "loss" ? -1000000 : std::atoi(w[6].c_str());
    }
    // The 0 returned next would pass as a perfectly even game, so the missing line has to be
    // reported as a failure here.
    ADD_FAILURE() << "no end line";
    return 0;
}

TEST(AnalysisCommands, BalanceOneLeavesAnOpeningNearEven) {
    EngineProcess engine;
    start(engine, 15, "INFO timeout_turn 1000");
    engine.send(board_block("YXBOARD", kOpening));
    engine.send("YXBALANCEONE 0");
    const std::vector<Cell> balanced = fresh_cells(next_line(engine), 15, cells_of(kOpening));
    ASSERT_EQ(balanced.size(), 1u);
    // Black to move after White's balanced stone, the engine now Black: its
    // own search of the same length finds the game near even.
    const auto value_after = [&](const Cell& white) {
        std::vector<std::string> board = {"7,7,1", "8,8,1", "8,7,2"};
        board.push_back(std::to_string(white.first) + "," + std::to_string(white.second) + ",2");
        engine.send("RESTART");
        EXPECT_EQ(next_line(engine), "OK");
        engine.send(board_block("BOARD", board));
        return searched_value(engine);
    };
    // Turned on only now: the reply to YXBALANCEONE was read with next_line, which takes the first
    // line that comes, while searched_value needs the detail lines.
    engine.send("INFO show_detail 2");
    const int even = value_after(balanced[0]);
    // The absolute value bounds an advantage for either side.
    EXPECT_LE(std::abs(even), 120) << "value after the balanced move";
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(AnalysisCommands, BalanceTwoAnswersTwoFreshCells) {
    EngineProcess engine;
    start(engine, 15);
    engine.send(board_block("YXBOARD", kOpening));
    engine.send("YXBALANCETWO 0");
    EXPECT_EQ(fresh_cells(next_line(engine), 15, cells_of(kOpening)).size(), 2u);
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// Black's (7,5) makes two open threes, forbidden under Renju. A bias that
// asks for White's win would pick it if anything could.
TEST(AnalysisCommands, RenjuBalanceNeverPutsBlackOnAForbiddenPoint) {
    // (7,5) would join (5,5) and (6,5) on row 5, and (7,3) and (7,4) on column 7.
    const std::vector<std::string> board = {"5,5,1", "6,5,1", "7,3,1", "7,4,1", "0,14,2", "1,14,2", "14,0,2"};
    for (const char* command : {"YXBALANCEONE 1999999999", "YXBALANCEONE 0", "YXBALANCETWO -1999999999"}) {
        // A new process for each command, so no stone or setting carries over from the one before.
        EngineProcess engine;
        engine.send("INFO rule 4");
        start(engine, 15);
        engine.send(board_block("YXBOARD", board));
        engine.send(command);
        const std::vector<Cell> cells = fresh_cells(next_line(engine), 15, cells_of(board));
        // ASSERT, because cells[0] is read next and does not exist in an empty vector.
        ASSERT_FALSE(cells.empty()) << command;
        EXPECT_NE(cells[0], Cell(7, 5)) << command;
        engine.send("END");
        EXPECT_EQ(engine.wait_exit(), 0);
    }
}

TEST(AnalysisCommands, Swap2AnswersEachStageFromSearch) {
    EngineProcess engine;
    start(engine, 15);
    engine.send(board_block("SWAP2BOARD", {}));
    const std::vector<Cell> three = fresh_cells(next_line(engine), 15, {});
    ASSERT_EQ(three.size(), 3u);

    std::vector<std::string> stones;
    for (const Cell& c : three) stones.push_back(std::to_string(c.first) + "," + std::to_string(c.second));
    engine.send(board_block("SWAP2BOARD", stones));
    const std::string answer = next_line(engine);
    if (answer != "SWAP") {
        const std::vector<Cell> added =
            fresh_cells(answer, 15, cells_of({stones[0] + ",1", stones[1] + ",1", stones[2] + ",1"}));
        // Under Swap2 the side facing three stones may swap, add one stone or add two, so each of
        // these passes.
        EXPECT_TRUE(added.size() == 1 || added.size() == 2) << answer;
    }

    const std::vector<std::string> five = {"7,7", "8,7", "7,8", "8,8", "6,9"};
    engine.send(board_block("SWAP2BOARD", five));
    const std::string choice = next_line(engine);
    // With five stones down the only choices left are to swap or to play one move.
    if (choice != "SWAP") {
        EXPECT_EQ(fresh_cells(choice, 15, cells_of({"7,7,1", "8,7,1", "7,8,1", "8,8,1", "6,9,1"})).size(), 1u);
    }
    // Nothing was recorded: a game still begins on an empty board.
    engine.send("BEGIN");
    EXPECT_TRUE(is_move_on_board(next_line(engine), 15, 15));
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

// Each bad request gets one ERROR line and changes nothing: the engine then
// still wins at once at (6,7), which no refused YXBLOCK has blocked.
TEST(AnalysisCommands, BadRequestsAreRefusedAndChangeNothing) {
    // The YXBLOCK requests name the winning cell first and a bad cell second: off the board,
    // occupied or malformed. An engine that applied cells as it read them would block (6,7) before
    // refusing, and the final BEGIN would show it. The SWAP2BOARD lists hold 1, 2, 4 or 6 stones,
    // a stone with a third field, a repeated cell or one off the board.
    const std::vector<std::string> bad = {
        "YXNBEST 0",
        "YXNBEST -3",
        "YXNBEST 1000",
        "YXNBEST many",
        "YXBALANCEONE",
        "YXBALANCETWO even",
        board_block("YXBLOCK", {kWin, "15,3"}),
        board_block("YXBLOCK", {kWin, "3,7"}),
        board_block("YXBLOCK", {kWin, "6;8"}),
        board_block("SWAP2BOARD", {"7,7"}),
        board_block("SWAP2BOARD", {"7,7", "8,8"}),
        board_block("SWAP2BOARD", {"7,7", "8,8", "9,9", "10,10"}),
        board_block("SWAP2BOARD", {"7,7", "8,8", "9,9", "10,10", "11,11", "12,12"}),
        board_block("SWAP2BOARD", {"7,7,2", "8,8", "9,9"}),
        board_block("SWAP2BOARD", {"7,7", "8,8,1", "9,9"}),
        board_block("SWAP2BOARD", {"7,7", "8,8", "7,7"}),
        board_block("SWAP2BOARD", {"7,7", "8,8", "15,9"}),
        board_block("SWAP2BOARD", {}),  // the game has begun
    };
    for (const std::string& request : bad) {
        TestEngine test;
        run_lines(test.engine, "INFO timeout_turn 300\n");
        const std::vector<std::string> lines =
            run_lines(test.engine, "START 15\n" + board_block("YXBOARD", kOneWin) + "\n" + request + "\nBEGIN\n");
        // OK from START, one ERROR and the move from BEGIN. YXBOARD answers nothing, so a second
        // error line or any stray output breaks the count.
        ASSERT_EQ(lines.size(), 3u) << request;
        EXPECT_EQ(lines[0], "OK");
        EXPECT_EQ(lines[1].rfind("ERROR ", 0), 0u) << request << ": " << lines[1];
        EXPECT_EQ(lines[2], kWin) << request;
    }
}

// Every command on every rule and on the smallest, usual and largest boards.
TEST(AnalysisCommands, EveryRuleAndSize) {
    for (const int rule : {0, 1, 4}) {
        for (const int size : {5, 15, 32}) {
            // On the smallest board c is 2, so c + 1 is still inside, and the same three-stone
            // shape fits every size.
            const int c = size / 2;
            const auto at = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
            const std::string opening = at(c, c) + "\n" + at(c + 1, c) + "\n" + at(c, c + 1) + "\n";
            const std::string board = at(c, c) + ",2\n" + at(c + 1, c) + ",1\n" + at(c, c + 1) + ",2\n";
            const std::string label = "rule " + std::to_string(rule) + " size " + std::to_string(size);
            const std::vector<std::string> lines =
                run_session("INFO rule " + std::to_string(rule) + "\nSTART " + std::to_string(size) +
                            "\nSWAP2BOARD\nDONE\nSWAP2BOARD\n" + opening + "DONE\nYXBOARD\n" + board +
                            "DONE\nYXNBEST 2\nYXBALANCEONE 0\nYXBALANCETWO 0\n");
            // One OK, one line for the empty Swap2 board, one for the three stones, three for
            // YXNBEST 2 (two ranks and the move), then one for each balance command: 1 + 1 + 1 + 3
            // + 1 + 1 = 8.
            ASSERT_EQ(lines.size(), 8u) << label;
            EXPECT_EQ(lines[0], "OK") << label;
            EXPECT_EQ(fresh_cells(lines[1], size, {}).size(), 3u) << label;
            const std::set<Cell> taken = {{c, c}, {c + 1, c}, {c, c + 1}};
            if (lines[2] != "SWAP") fresh_cells(lines[2], size, taken);
            EXPECT_EQ(parse_nbest(lines[3]).rank, 1) << label << ": " << lines[3];
            EXPECT_EQ(parse_nbest(lines[4]).rank, 2) << label << ": " << lines[4];
            EXPECT_EQ(fresh_cells(lines[5], size, taken).size(), 1u) << label;
            EXPECT_EQ(fresh_cells(lines[6], size, taken).size(), 1u) << label;
            EXPECT_EQ(fresh_cells(lines[7], size, taken).size(), 2u) << label;
        }
    }
}

// A 5-minute turn: every answer below comes from YXSTOP.
TEST(AnalysisCommands, YxStopEndsEachOfThem) {
    const std::vector<std::string> requests = {"YXNBEST 4", "YXBALANCEONE 0", "YXBALANCETWO 0",
                                               board_block("SWAP2BOARD", {"7,7", "8,7", "7,9"})};
    for (const std::string& request : requests) {
        EngineProcess engine;
        engine.send("INFO timeout_turn 300000");
        engine.send("START 15");
        ASSERT_EQ(next_line(engine), "OK");
        // SWAP2BOARD is refused once a game has begun, so that request must meet an empty board.
        if (request.rfind("SWAP2BOARD", 0) != 0) engine.send(board_block("YXBOARD", kOpening));
        engine.send(request);
        // Gives the request time to get under way, so that the stop meets a running search.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::vector<std::string> lines;
        // Sends YXSTOP again after each second without an answer, so the test does not hang on a
        // single stop. The 20 seconds in all are far below the five-minute turn, so an answer
        // cannot come from the clock.
        for (int attempt = 0; attempt < PROMPT_MS / 1000 && lines.empty(); ++attempt) {
            engine.send("YXSTOP");
            lines = engine.read_until([](const std::string& line) { return line.rfind("MESSAGE", 0) != 0; }, 1000);
            // A read that times out may return only MESSAGE lines. They are dropped, or the loop
            // would end and take the last of them for the answer.
            if (!lines.empty() && lines.back().rfind("MESSAGE", 0) == 0) lines.clear();
        }
        ASSERT_FALSE(lines.empty()) << request << ": no answer after YXSTOP";
        EXPECT_EQ(lines.back().rfind("ERROR", 0), std::string::npos) << request << ": " << lines.back();
        engine.send("END");
        EXPECT_EQ(engine.wait_exit(), 0) << request;
    }
}

}  // namespace
