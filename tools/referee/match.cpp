/*
 * Plays one game between two engine processes and reports winner, reason, record and timing; it
 * also reads openings from a file or makes random ones. A game starts both engines, lays the
 * opening on the referee's own board, then asks the side to move, waits for a line that is a move
 * and judges it before placing it. The move list, the board and the colour to move advance
 * together, and the list is what the engines are told. Whatever ends the game, each started engine
 * is stopped at the end, which yields its memory use and leftover output.
 */
#include "match.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "engine_process.h"

namespace referee {

namespace {

// The numbers sent on the INFO rule line: 0 for freestyle, 1 for standard, 4 for renju.
int info_rule_value(Rule rule) { return rule == RENJU ? 4 : rule == STANDARD ? 1 : 0; }

// Compares without regard to case by raising the line's letters only, so word must be given in
// capitals. Leading blanks are skipped.
bool starts_with_word(const std::string& line, const char* word) {
    size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t n = 0;
    while (word[n] != '\0') {
        if (i + n >= line.size() || std::toupper(static_cast<unsigned char>(line[i + n])) != word[n]) return false;
        ++n;
    }
    // The word must end here: "ok ready" matches OK, but "OKAY" does not.
    return i + n == line.size() || std::isspace(static_cast<unsigned char>(line[i + n]));
}

// "x,y" with optional blanks around each number; nothing else on the line.
bool parse_move(const std::string& line, Move& move) {
    const char* p = line.c_str();
    auto skip_blanks = [&p] {
        while (*p == ' ' || *p == '\t') ++p;
    };
    // Reads an optional sign and at least one digit, and leaves p behind the last digit. A sign
    // alone fails.
    auto read_int = [&p](int& value) {
        bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        long v = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            // Further digits are consumed but ignored once v has reached 100000, so v stays at or
            // below 999999 and cannot overflow. A number that large is then refused as off the
            // board.
            if (v < 100000) v = v * 10 + (*p - '0');
            ++p;
        }
        value = static_cast<int>(negative ? -v : v);
        return true;
    };
    skip_blanks();
    if (!read_int(move.x)) return false;
    skip_blanks();
    if (*p++ != ',') return false;
    skip_blanks();
    if (!read_int(move.y)) return false;
    skip_blanks();
    // Anything left over makes the line no move, so "7,8 x" is refused.
    return *p == '\0';
}

std::string move_text(Move move) { return std::to_string(move.x) + "," + std::to_string(move.y); }

// What the referee keeps about one engine during a game. time_left is in milliseconds, matters
// only with a match limit, and may drop below zero by up to the grace time before the game is
// lost.
struct Seat {
    EngineProcess process;
    bool started = false;
    bool failed = false;     // crashed or timed out in this game: no graceful END
    size_t moves_known = 0;  // how many moves of the game this engine has been told
    int64_t time_left = 0;
};

// Engines are indexed from 0 in the code and shown from 1 in all output.
void trace(const MatchConfig& config, int engine, const char* direction, const std::string& line) {
    if (config.verbose) std::fprintf(stderr, "  [%d] %s %s\n", engine + 1, direction, line.c_str());
}

// The line is traced before it is written, so a write that fails still appears in the trace.
bool send(const MatchConfig& config, Seat& seat, int engine, const std::string& line) {
    trace(config, engine, "<-", line);
    return send_line(seat.process, line);
}

// Starts one engine and sets it up for the game; an empty string on success,
// otherwise why it failed.
std::string open_seat(const MatchConfig& config, Seat& seat, int engine, GameResult& result) {
    // This covers only a failed pipe or fork. A command that cannot be run is noticed below, when
    // its pipes turn out to be closed.
    if (!start_engine(seat.process, config.engine_command[engine])) return "could not start";
    // Set before the set-up is complete, so that play_game stops and reaps the process even if a
    // later step fails.
    seat.started = true;
    // START first, then the INFO lines, as managers do.
    if (!send(config, seat, engine, "START " + std::to_string(config.size))) return "closed its input";
    // One deadline for the whole wait; other lines before the OK do not extend it.
    int64_t deadline = monotonic_ms() + config.start_timeout_ms;
    std::string line;
    for (;;) {
        ReadStatus status = read_line(seat.process, line, deadline);
        if (status == ReadStatus::TIMEOUT) return "no OK to START";
        if (status == ReadStatus::CLOSED) return "exited before OK to START";
        trace(config, engine, "->", line);
        if (starts_with_word(line, "OK")) break;
        if (starts_with_word(line, "ERROR")) return "refused START: " + line;
        // An UNKNOWN is counted but the wait goes on. Lines that are neither OK, ERROR nor UNKNOWN
        // are passed over.
        if (starts_with_word(line, "UNKNOWN")) ++result.protocol_errors;
    }
    // The chain stops at the first failed write. Answers to these lines are not read here; an
    // ERROR among them is met while waiting for the first move, or in the leftover output.
    bool ok = send(config, seat, engine, "INFO timeout_turn " + std::to_string(config.timeout_turn)) &&
              send(config, seat, engine, "INFO timeout_match " + std::to_string(config.timeout_match)) &&
              send(config, seat, engine, "INFO game_type 1") &&
              send(config, seat, engine, "INFO rule " + std::to_string(info_rule_value(config.rule)));
    // A negative max_node means that no such line is sent.
    if (config.max_node >= 0) ok = ok && send(config, seat, engine, "INFO max_node " + std::to_string(config.max_node));
    for (const std::string& info : config.engine_info[engine]) ok = ok && send(config, seat, engine, "INFO " + info);
    return ok ? "" : "closed its input";
}

// The whole game so far as a BOARD block, from the view of the side to move.
bool send_position(const MatchConfig& config, Seat& seat, int engine, const std::vector<Move>& moves, int colour) {
    bool sent = send(config, seat, engine, "BOARD");
    for (size_t i = 0; i < moves.size() && sent; ++i) {
        // Moves alternate from black, so parity tells whose stone each one is.
        int owner = (i % 2 == 0) ? BLACK : WHITE;
        // After black, white, black it is white's turn, so the stones are marked 2, 1, 2.
        sent = send(config, seat, engine, move_text(moves[i]) + "," + (owner == colour ? "1" : "2"));
    }
    return sent && send(config, seat, engine, "DONE");
}

bool is_protocol_error(const std::string& line) {
    return starts_with_word(line, "ERROR") || starts_with_word(line, "UNKNOWN");
}

// Lines the engine wrote after the last one the game read, up to its exit.
int count_protocol_errors(const MatchConfig& config, int engine, const std::string& output) {
    int errors = 0;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        // A last line without a line feed is still examined.
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        trace(config, engine, "->", line);
        if (is_protocol_error(line)) {
            ++errors;
            // In verbose mode trace has already printed this line.
            if (!config.verbose) std::fprintf(stderr, "  engine %d: %s\n", engine + 1, line.c_str());
        }
        start = end + 1;
    }
    return errors;
}

}  // namespace

const char* ending_name(Ending ending) {
    switch (ending) {
        case Ending::FIVE: return "five";
        case Ending::DRAW: return "draw";
        case Ending::ILLEGAL: return "illegal move";
        case Ending::FORBIDDEN: return "forbidden move";
        case Ending::CRASH: return "crash";
        case Ending::TIMEOUT: return "timeout";
        case Ending::MATCH_TIME: return "match time";
        case Ending::START_FAILED: return "start failed";
    }
    // Reached only for a value outside the enumeration.
    return "?";
}

// Each line holds one opening as pairs of offsets from the centre; blanks and commas both separate
// numbers. For example "0,0 1,-1" gives two stones. On failure the openings read before the bad
// line stay in the vector.
bool read_openings(const std::string& path, std::vector<Opening>& openings, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int line_number = 0;
    while (std::getline(file, line)) {
        ++line_number;
        size_t comment = line.find('#');
        // Everything from the # on is dropped, so a line holding only a comment yields no numbers
        // and is skipped.
        if (comment != std::string::npos) line.erase(comment);
        std::vector<int> numbers;
        const char* p = line.c_str();
        while (*p) {
            if (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) {
                ++p;
                continue;
            }
            char* end = nullptr;
            long value = std::strtol(p, &end, 10);
            // strtol leaves end at p when it finds no number. Without this exit the loop would
            // stay on the same character forever.
            if (end == p) {
                error = path + ":" + std::to_string(line_number) + ": not a number";
                return false;
            }
            numbers.push_back(static_cast<int>(value));
            p = end;
        }
        if (numbers.empty()) continue;
        if (numbers.size() % 2 != 0) {
            error = path + ":" + std::to_string(line_number) + ": odd count of coordinates";
            return false;
        }
        Opening opening;
        for (size_t i = 0; i < numbers.size(); i += 2) opening.push_back({numbers[i], numbers[i + 1]});
        openings.push_back(opening);
    }
    return true;
}

// The seed is advanced in the caller's variable, so repeated calls give a sequence of openings
// that the first seed fully determines.
Opening random_opening(int count, int size, uint64_t& seed) {
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // Shifting by 33 leaves 31 bits, which fit an int without turning negative, so the
        // remainders below are never negative.
        return static_cast<int>(seed >> 33);
    };
    // The stones fall in the 7x7 centre of boards from size 9 on, and in the 3x3 centre of smaller
    // ones.
    int reach = size >= 9 ? 3 : 1;
    Board board;
    clear_board(board, size, size);
    Opening opening;
    int colour = BLACK;
    // The cap ends the search when the area cannot hold count stones, such as 10 stones in 3x3
    // cells. The opening is then shorter than asked.
    for (int attempts = 0; static_cast<int>(opening.size()) < count && attempts < 1000; ++attempts) {
        // With reach 3 each offset is next() % 7 - 3, from -3 to 3. Braces fix the order of the
        // two calls, x first, so a seed gives the same opening everywhere.
        Move move{next() % (2 * reach + 1) - reach, next() % (2 * reach + 1) - reach};
        int x = size / 2 + move.x, y = size / 2 + move.y;
        // A stone that would win is passed over, as the game must not be decided before the
        // engines play.
        if (stone_at(board, x, y) != NONE || makes_win(board, x, y, colour, FREESTYLE)) continue;
        set_stone(board, x, y, colour);
        opening.push_back(move);
        colour ^= 3;
    }
    return opening;
}

// black is the index, 0 or 1, of the engine that plays black; the other one plays white.
GameResult play_game(const MatchConfig& config, int black, const Opening& opening) {
    GameResult result;
    result.black = black;
    Board board;
    clear_board(board, config.size, config.size);
    std::vector<Move> moves;
    int colour = BLACK;
    for (Move offset : opening) {
        Move move{config.size / 2 + offset.x, config.size / 2 + offset.y};
        if (stone_at(board, move.x, move.y) != NONE) continue;  // off the board or a repeated cell
        set_stone(board, move.x, move.y, colour);
        moves.push_back(move);
        colour ^= 3;
    }

    Seat seats[2];
    // Only records the outcome. The caller must still leave the loop, by break or by setting over.
    auto finish = [&](int winner, Ending ending, const std::string& detail) {
        result.winner = winner;
        result.ending = ending;
        result.detail = detail;
    };
    bool over = false;
    // If the first engine fails to set up, the second is never started and the first loses.
    for (int engine = 0; engine < 2 && !over; ++engine) {
        std::string failure = open_seat(config, seats[engine], engine, result);
        if (!failure.empty()) {
            seats[engine].failed = true;
            // closed is set once read_line has seen the end of the output, so an engine that exits
            // before its OK counts as a crash. A refusal or a missing OK counts as a failed start.
            finish(1 - engine, seats[engine].process.closed ? Ending::CRASH : Ending::START_FAILED,
                   "engine " + std::to_string(engine + 1) + ": " + failure);
            over = true;
        }
        seats[engine].time_left = config.timeout_match;
    }

    while (!over) {
        // Checked before asking, so no engine is asked for a move on a full board. On 5x5 this
        // happens after 25 moves, opening included.
        if (moves.size() == static_cast<size_t>(config.size * config.size)) {
            finish(-1, Ending::DRAW, "board full");
            break;
        }
        int engine = colour == BLACK ? black : 1 - black;
        Seat& seat = seats[engine];
        const char* colour_name = colour == BLACK ? "black" : "white";
        std::string who = "engine " + std::to_string(engine + 1) + " (" + colour_name + ")";
        // Without a match limit the largest 32-bit value stands for unlimited time.
        int64_t time_left = config.timeout_match > 0 ? seat.time_left : 2147483647;
        // The reply time counts from the first line of the request.
        int64_t asked = monotonic_ms();
        bool sent = true;
        // Managers send the memory limit right before the first move request,
        // with the clock already running.
        if (seat.moves_known == 0 && config.max_memory >= 0)
            sent = send(config, seat, engine, "INFO max_memory " + std::to_string(config.max_memory));
        sent = sent && send(config, seat, engine, "INFO time_left " + std::to_string(time_left));
        // BEGIN fits only an empty board. An engine's first request otherwise sends the whole
        // position, as it has not yet heard of the opening or of the opponent's first move. Later
        // TURN passes on just the opponent's last move, unless send_by_board asks for full
        // positions.
        if (moves.empty()) {
            sent = sent && send(config, seat, engine, "BEGIN");
        } else if (seat.moves_known == 0 || config.send_by_board) {
            sent = sent && send_position(config, seat, engine, moves, colour);
        } else {
            sent = sent && send(config, seat, engine, "TURN " + move_text(moves.back()));
        }
        if (!sent) {
            seat.failed = true;
            finish(1 - engine, Ending::CRASH, who + " stopped reading its input");
            break;
        }
        // The wait is bounded by the turn time alone; the match time is checked after the reply
        // has arrived.
        int64_t deadline = asked + config.timeout_turn + config.grace_ms;
        Move move{};
        std::string line;
        bool have_move = false;
        while (!have_move) {
            ReadStatus status = read_line(seat.process, line, deadline);
            if (status == ReadStatus::TIMEOUT) {
                seat.failed = true;
                finish(1 - engine, Ending::TIMEOUT,
                       who + " gave no move within " + std::to_string(config.timeout_turn + config.grace_ms) + " ms");
                over = true;
                break;
            }
            if (status == ReadStatus::CLOSED) {
                seat.failed = true;
                finish(1 - engine, Ending::CRASH, who + " exited during its turn");
                over = true;
                break;
            }
            trace(config, engine, "->", line);
            // These lines may precede the move and are skipped under the same deadline.
            if (starts_with_word(line, "MESSAGE") || starts_with_word(line, "DEBUG") ||
                starts_with_word(line, "SUGGEST") || starts_with_word(line, "OK"))
                continue;
            // A protocol error is counted but does not lose the game; the engine may still send
            // its move in time.
            if (is_protocol_error(line)) {
                ++result.protocol_errors;
                if (!config.verbose) std::fprintf(stderr, "  engine %d: %s\n", engine + 1, line.c_str());
                continue;
            }
            if (!parse_move(line, move)) {
                // failed stays false here: the engine still answers, so it gets END and the full
                // time to exit.
                finish(1 - engine, Ending::ILLEGAL, who + " answered \"" + line + "\"");
                over = true;
                break;
            }
            have_move = true;
        }
        // The breaks above leave only the reading loop; this one leaves the game.
        if (over) break;
        int elapsed = static_cast<int>(monotonic_ms() - asked);
        if (elapsed > result.max_reply_ms) result.max_reply_ms = elapsed;
        // A reply within the grace time is noted but the game goes on. The move number counts from
        // 1 and includes opening stones, so with six stones on the board a reply after 1200 ms is
        // noted as "7:1200ms".
        if (elapsed > config.timeout_turn) {
            ++result.late_replies;
            result.late_moves += " " + std::to_string(moves.size() + 1) + ":" + std::to_string(elapsed) + "ms";
        }
        seat.time_left -= elapsed;
        // The grace applies once to the whole match, as the overrun is carried in time_left. With
        // 60000 ms and a grace of 1000, a total of 61000 is accepted and 61001 loses.
        if (config.timeout_match > 0 && seat.time_left < -config.grace_ms) {
            finish(1 - engine, Ending::MATCH_TIME, who + " ran out of match time");
            break;
        }
        // One test catches both occupied cells and cells off the board; on_board only picks the
        // wording.
        if (stone_at(board, move.x, move.y) != NONE) {
            finish(1 - engine, Ending::ILLEGAL,
                   who + " played " + move_text(move) +
                       (on_board(board, move.x, move.y) ? " on an occupied cell" : " off the board"));
            break;
        }
        // Tested while the cell is still empty, and before the forbidden points, so that black's
        // winning move is not judged as forbidden.
        if (makes_win(board, move.x, move.y, colour, config.rule)) {
            set_stone(board, move.x, move.y, colour);
            moves.push_back(move);
            finish(engine, Ending::FIVE, who + " made five with " + move_text(move));
            break;
        }
        if (config.rule == RENJU && colour == BLACK) {
            if (const char* reason = renju_forbidden_reason(board, move.x, move.y)) {
                // The forbidden move goes into the record although it is not placed on the board.
                // An illegal move is not recorded.
                moves.push_back(move);
                finish(1 - engine, Ending::FORBIDDEN, who + " played a forbidden " + reason + " at " + move_text(move));
                break;
            }
        }
        set_stone(board, move.x, move.y, colour);
        moves.push_back(move);
        // Counts the engine's own move as well, so it is no longer zero and the next request can
        // be a TURN.
        seat.moves_known = moves.size();
        colour ^= 3;
    }
    // The count and the record include the opening stones, as board coordinates rather than
    // offsets.
    result.moves = static_cast<int>(moves.size());
    for (Move move : moves) {
        if (!result.record.empty()) result.record += ' ';
        result.record += move_text(move);
    }

    for (int engine = 0; engine < 2; ++engine) {
        Seat& seat = seats[engine];
        // An engine that was never started has no process to stop.
        if (!seat.started) continue;
        // A thinking engine finishes its think before it obeys END.
        ExitReport exit = stop_engine(seat.process, true, seat.failed ? 500 : config.timeout_turn + 2000);
        result.peak_rss_kib[engine] = exit.peak_rss_kib;
        // Catches errors written after the last line the game read, such as a complaint about END.
        result.protocol_errors += count_protocol_errors(config, engine, exit.unread_output);
        // A bad exit is added to the detail without changing the winner. A seat that already
        // failed is left out, as its failure is the result itself.
        if (!seat.failed && !exit.clean) {
            ++result.bad_exits;
            result.detail += "; engine " + std::to_string(engine + 1) +
                             (exit.killed ? " did not exit on END"
                                          : " exited with a fault (status " + std::to_string(exit.status) + ")");
        }
    }
    return result;
}

}  // namespace referee
