// Plays games between two engine commands the way a tournament manager does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "referee_board.h"
#include "swap2.h"

namespace referee {

struct MatchConfig {
    std::string engine_command[2];
    Rule rule = FREESTYLE;
    int size = 15;
    int timeout_turn = 1000;       // ms
    int timeout_match = 100000;    // ms; 0 means no match limit
    int64_t max_memory = -1;       // sent as INFO max_memory when >= 0, right before the first move request
    int64_t max_node = -1;         // sent as INFO max_node when >= 0, after the other set-up INFO lines
    int grace_ms = 1000;           // how long past timeout_turn a reply is still awaited
    int start_timeout_ms = 10000;  // for the OK to START
    bool send_by_board = false;    // the whole position with BOARD before every move, instead of TURN
    bool swap2 = false;            // the engines make the opening by SWAP2BOARD
    bool verbose = false;
    // "KEY VALUE" lines sent as INFO to one engine only, after max_node.
    std::vector<std::string> engine_info[2];
};

// Openings are move lists relative to the board centre, so one file serves every size.
using Opening = std::vector<Move>;

// Reads one opening per non-empty line: integers in pairs, separated by commas
// and blanks; '#' starts a comment. False (and a message) on a malformed line.
bool read_openings(const std::string& path, std::vector<Opening>& openings, std::string& error);

// count random stones near the centre, alternating colours, no five among them.
Opening random_opening(int count, int size, uint64_t& seed);

enum class Ending { FIVE, DRAW, ILLEGAL, FORBIDDEN, CRASH, TIMEOUT, MATCH_TIME, START_FAILED };

struct GameResult {
    int winner = -1;  // engine 0 or 1; -1 for a draw
    int black = 0;    // the engine that played black; -1 when a Swap2 opening ended the game before it was settled
    Ending ending = Ending::DRAW;
    int moves = 0;
    int late_replies = 0;
    int max_reply_ms = 0;     // over moves and opening answers
    int max_opening_ms = 0;   // over the opening answers alone
    int protocol_errors = 0;  // ERROR and UNKNOWN lines from the engines, whenever they came
    int bad_exits = 0;        // engines that crashed after the last move or did not end on END
    long peak_rss_kib[2] = {0, 0};
    std::string detail;              // a short human-readable account of the ending
    std::string record;              // the moves, blank-separated x,y from black's first
    std::string late_moves;          // the move numbers (from 1) of late replies, with their times
    std::vector<Swap2Record> swap2;  // the opening's answers, under Swap2
};

// One game; engine `first` plays black, or under Swap2 is player 1 (the
// opening is then unused). The opening moves are placed before the engines
// are asked.
GameResult play_game(const MatchConfig& config, int first, const Opening& opening);

const char* ending_name(Ending ending);

}  // namespace referee
