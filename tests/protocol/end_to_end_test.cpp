// The real engine binary, driven through its standard input and output.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_process.h"
#include "move_text.h"
#include "position/forbidden.h"
#include "text_board.h"

namespace {

std::string expect_line(EngineProcess& engine) {
    std::string line;
    EXPECT_TRUE(engine.read_line(line)) << "no reply";
    return line;
}

TEST(EndToEnd, WholeGameToAFullFiveByFiveBoard) {
    EngineProcess engine;
    engine.send("INFO timeout_turn 300");
    engine.send("START 5");
    ASSERT_EQ(expect_line(engine), "OK");

    std::set<std::pair<int, int>> taken;
    auto first_free = [&] {
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                if (!taken.count({x, y})) return std::make_pair(x, y);
        return std::make_pair(-1, -1);
    };
    // We move first, so the thirteenth of our moves fills the board.
    for (int turn = 0; turn < 12; ++turn) {
        const auto ours = first_free();
        taken.insert(ours);
        engine.send("TURN " + std::to_string(ours.first) + "," + std::to_string(ours.second));
        int x, y;
        const std::string line = expect_line(engine);
        ASSERT_TRUE(parse_move(line, x, y)) << line;
        ASSERT_TRUE(x >= 0 && x < 5 && y >= 0 && y < 5) << line;
        ASSERT_TRUE(taken.insert({x, y}).second) << "occupied: " << line;
    }
    const auto last = first_free();
    engine.send("TURN " + std::to_string(last.first) + "," + std::to_string(last.second));
    EXPECT_EQ(expect_line(engine), "ERROR No space");
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(EndToEnd, BoardBlockWithBadLines) {
    EngineProcess engine;
    engine.send("INFO timeout_turn 300");
    engine.send("START 15");
    ASSERT_EQ(expect_line(engine), "OK");
    for (const char* line : {"BOARD", "7,7,1", "7,7,2", "5,5", "5,5,4", "x,y,z", "8,8,2", "7,8,3", "DONE"})
        engine.send(line);
    const std::string bad = "ERROR x,y,who or DONE expected after BOARD";
    EXPECT_EQ(expect_line(engine), "ERROR opponents's move [7,7]");
    EXPECT_EQ(expect_line(engine), bad);
    EXPECT_EQ(expect_line(engine), bad);
    EXPECT_EQ(expect_line(engine), bad);
    int x, y;
    const std::string move = expect_line(engine);
    ASSERT_TRUE(parse_move(move, x, y)) << move;
    EXPECT_TRUE(x >= 0 && x < 15 && y >= 0 && y < 15);
    EXPECT_FALSE((x == 7 && y == 7) || (x == 8 && y == 8) || (x == 7 && y == 8)) << move;
    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
}

struct Placed {
    int x, y, colour;
};

std::string move_text(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The whole position as a manager sends it before a move; the engine plays black.
void send_position(EngineProcess& engine, const std::vector<Placed>& game) {
    engine.send("BOARD");
    for (const Placed& p : game) engine.send(move_text(p.x, p.y) + (p.colour == BLACK ? ",1" : ",2"));
    engine.send("DONE");
}

// The FORBID reply for the position, worked out in this process.
std::string forbid_reply_for(const std::vector<Placed>& game) {
    const TextBoard pos = empty_board(15, 15);
    for (const Placed& p : game) pos->stones[pos->stone_count++] = {cell_index(*pos, p.x, p.y), p.colour};
    std::vector<CellIndex> points(MAX_CELLS);
    const int count = list_forbidden(*pos, points.data(), RULE_RENJU);
    std::string text = "FORBID ";
    for (int i = 0; i < count; ++i) {
        int x = 0, y = 0;
        cell_xy(*pos, points[i], x, y);
        char cell[16];
        std::snprintf(cell, sizeof cell, "%02d%02d", x, y);
        text += cell;
    }
    return text + ".";
}

// A manager that sends the whole position with BOARD before every move, then
// takes moves back by sending a shorter one. Every white move makes a closed
// four, so each reply of the engine is forced. The engine's last block (7,4)
// makes (7,5) a double three for black; taking it back clears that point.
TEST(EndToEnd, EveryBoardBlockIsAWholeNewPosition) {
    const char* const opening[] = {
        "..............x", "....o..........", ".....o.........", "......ox.......", "...............",
        ".....xx........", "............x..", "x...........o..", "............o..", "............o..",
        "...............", "...............", ".xoooo.........", "...............", "x........x....x",
    };
    std::vector<Placed> game;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            if (opening[y][x] != '.') game.push_back({x, y, opening[y][x] == 'x' ? BLACK : WHITE});
    struct Turn {
        int white_x, white_y;  // -1: the opening already holds white's four
        int block_x, block_y;
    } const turns[] = {{-1, -1, 6, 12}, {12, 10, 12, 11}, {3, 0, 7, 4}};

    EngineProcess engine;
    engine.send("INFO rule 4");
    engine.send("INFO timeout_turn 300");
    engine.send("START 15");
    ASSERT_EQ(expect_line(engine), "OK");
    std::vector<std::vector<Placed>> asked;
    for (const Turn& turn : turns) {
        if (turn.white_x >= 0) game.push_back({turn.white_x, turn.white_y, WHITE});
        asked.push_back(game);
        send_position(engine, game);
        ASSERT_EQ(expect_line(engine), move_text(turn.block_x, turn.block_y));
        game.push_back({turn.block_x, turn.block_y, BLACK});
    }
    const std::string full = forbid_reply_for(game);
    EXPECT_NE(full.find("0705"), std::string::npos) << full;
    engine.send("YXSHOWFORBID");
    EXPECT_EQ(expect_line(engine), full);

    // Undo to the second request: the four at (12,10) is open again, and the
    // engine sees the cell of its taken-back block free.
    game = asked[1];
    send_position(engine, game);
    EXPECT_EQ(expect_line(engine), "12,11");
    game.push_back({12, 11, BLACK});
    const std::string shorter = forbid_reply_for(game);
    EXPECT_EQ(shorter.find("0705"), std::string::npos) << shorter;
    engine.send("YXSHOWFORBID");
    EXPECT_EQ(expect_line(engine), shorter);

    engine.send("END");
    EXPECT_EQ(engine.wait_exit(), 0);
    std::string extra;
    EXPECT_FALSE(engine.read_line(extra, 1000)) << "unexpected reply: " << extra;
}

TEST(EndToEnd, ClosingInputEndsLikeEnd) {
    EngineProcess engine;
    engine.send("START 15");
    ASSERT_EQ(expect_line(engine), "OK");
    engine.send("ABOUT");
    EXPECT_EQ(expect_line(engine).rfind("name=\"morvik\"", 0), 0u);
    engine.close_input();
    EXPECT_EQ(engine.wait_exit(), 0);
    std::string line;
    EXPECT_FALSE(engine.read_line(line, 1000));
}

TEST(EndToEnd, ClosingInputDuringAThinkStillWritesTheMove) {
    EngineProcess engine;
    engine.send("INFO timeout_turn 300");
    engine.send("START 15");
    engine.send("TURN 7,7");
    engine.send_raw("TURN 0,0");  // a last line without a line end still counts
    engine.close_input();
    // The second TURN waits for the first think, so both moves come.
    EXPECT_EQ(expect_line(engine), "OK");
    EXPECT_TRUE(is_move(expect_line(engine)));
    EXPECT_TRUE(is_move(expect_line(engine)));
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(EndToEnd, EndDuringAThinkStillWritesTheMove) {
    EngineProcess engine;
    engine.send("INFO timeout_turn 500");
    engine.send("START 15");
    ASSERT_EQ(expect_line(engine), "OK");
    engine.send("BOARD\n7,7,1\n8,8,2\n6,8,1\nDONE\nEND");
    EXPECT_TRUE(is_move(expect_line(engine)));
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(EndToEnd, AboutAndUnknownAnswerDuringAThink) {
    EngineProcess engine;
    engine.send("INFO timeout_turn 2000");
    engine.send("START 15");
    ASSERT_EQ(expect_line(engine), "OK");
    engine.send("BOARD\n7,7,1\n8,8,2\n6,8,1\nDONE");
    engine.send("ABOUT");
    engine.send("hello");
    engine.send("YXSTOP");
    engine.send("END");
    // The order between the move and the immediate answers depends on the think's length.
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) lines.push_back(expect_line(engine));
    int moves = 0, abouts = 0, unknowns = 0;
    for (const std::string& line : lines) {
        moves += is_move(line);
        abouts += line.rfind("name=\"morvik\"", 0) == 0;
        unknowns += line == "UNKNOWN hello";
    }
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(abouts, 1);
    EXPECT_EQ(unknowns, 1);
    EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(EndToEnd, CarriageReturnsAndBinaryGarbage) {
    EngineProcess engine;
    engine.send_raw("START 6\r\n");
    EXPECT_EQ(expect_line(engine), "OK");
    engine.send_raw(std::string("\x01\x02\xff junk\r\n", 10));
    EXPECT_EQ(expect_line(engine), std::string("UNKNOWN \x01\x02\xff junk"));
    engine.send_raw(std::string(5000, 'Z') + "\nEND\r\n");
    EXPECT_EQ(expect_line(engine), "UNKNOWN " + std::string(1015, 'Z'));
    EXPECT_EQ(engine.wait_exit(), 0);
}

}  // namespace
