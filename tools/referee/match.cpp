/*
 * Plays one game between two engine processes over a line-based text protocol, and reads or
 * generates the openings such games start from. play_game drives it: the opening is placed or
 * negotiated, requests and judged replies alternate until the game is over, then the engines are
 * stopped and the result is returned. The stages share one Game, whose board, move list and result
 * advance together, and its `over` flag, set by finish, makes later stages stand down. The side to
 * move comes from the parity of the move list, so stones must enter it strictly alternating from
 * black.
 */
#include "match.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include "engine_process.h"

namespace referee {

namespace {

// The number that INFO rule carries; a rule other than RENJU and STANDARD is announced as 0.
int info_rule_value(Rule rule) { return rule == RENJU ? 4 : rule == STANDARD ? 1 : 0; }

// Only the line is upper-cased, so `word` must be given in capitals. Leading blanks are skipped
// and the word must end at a blank or at the line's end: " ok" matches OK, while "OKAY" does not.
bool starts_with_word(const std::string& line, const char* word) {
    size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t n = 0;
    while (word[n] != '\0') {
        if (i + n >= line.size() || std::toupper(static_cast<unsigned char>(line[i + n])) != word[n]) return false;
        ++n;
    }
    return i + n == line.size() || std::isspace(static_cast<unsigned char>(line[i + n]));
}

// One engine's process with what the referee must remember about it between requests. Nothing here
// stops the process on destruction, so a started seat has to reach close_seats.
struct Seat {
    EngineProcess process;
    bool started = false;
    bool failed = false;     // crashed or timed out in this game: no graceful END
    size_t moves_known = 0;  // how many moves of the game this engine has been told
    // Set at the first request even when no limit is configured, so the question comes up once per
    // game.
    bool memory_sent = false;
    // Milliseconds of match time left. It can fall below zero, because a reply may overrun by up
    // to grace_ms before the game is lost.
    int64_t time_left = 0;
};

void trace(const MatchConfig& config, int engine, const char* direction, const std::string& line) {
    if (config.verbose) std::fprintf(stderr, "  [%d] %s %s\n", engine + 1, direction, line.c_str());
}

// Traces before writing, so a line that the engine no longer accepts still shows up in the verbose
// log.
bool send(const MatchConfig& config, Seat& seat, int engine, const std::string& line) {
    trace(config, engine, "<-", line);
    return send_line(seat.process, line);
}

// Starts one engine and sets it up for the game; an empty string on success,
// otherwise why it failed.
std::string open_seat(const MatchConfig& config, Seat& seat, int engine, GameResult& result) {
    // On this failure `started` stays false, and close_seats then passes over the seat.
    if (!start_engine(seat.process, config.engine_command[engine])) return "could not start";
    seat.started = true;
    // START first, then the INFO lines, as managers do.
    if (!send(config, seat, engine, "START " + std::to_string(config.size))) return "closed its input";
    // One deadline for the whole wait: further lines from the engine do not extend it.
    int64_t deadline = monotonic_ms() + config.start_timeout_ms;
    std::string line;
    for (;;) {
        ReadStatus status = read_line(seat.process, line, deadline);
        if (status == ReadStatus::TIMEOUT) return "no OK to START";
        if (status == ReadStatus::CLOSED) return "exited before OK to START";
        trace(config, engine, "->", line);
        if (starts_with_word(line, "OK")) break;
        if (starts_with_word(line, "ERROR")) return "refused START: " + line;
        // An UNKNOWN is counted but the wait goes on, while an ERROR ends the set-up at once.
        // Other lines before OK are ignored.
        if (starts_with_word(line, "UNKNOWN")) ++result.protocol_errors;
    }
    // The && chain stops at the first failed write, and `ok` carries that failure through the
    // optional lines below.
    bool ok = send(config, seat, engine, "INFO timeout_turn " + std::to_string(config.timeout_turn)) &&
              send(config, seat, engine, "INFO timeout_match " + std::to_string(config.timeout_match)) &&
              send(config, seat, engine, "INFO game_type 1") &&
              send(config, seat, engine, "INFO rule " + std::to_string(info_rule_value(config.rule)));
    if (config.max_node >= 0) ok = ok && send(config, seat, engine, "INFO max_node " + std::to_string(config.max_node));
    for (const std::string& info : config.engine_info[engine]) ok = ok && send(config, seat, engine, "INFO " + info);
    return ok ? "" : "closed its input";
}

// The whole game so far as a BOARD block, from the view of the side to move.
bool send_position(const MatchConfig& config, Seat& seat, int engine, const std::vector<Move>& moves, int colour) {
    // Each stone is sent with 1 for the receiver's own and 2 for the opponent's. With three moves
    // played and white to move, the fields are 2, 1, 2.
    bool sent = send(config, seat, engine, "BOARD");
    for (size_t i = 0; i < moves.size() && sent; ++i) {
        // Moves alternate from black, so parity tells whose stone each one is.
        int owner = (i % 2 == 0) ? BLACK : WHITE;
        sent = send(config, seat, engine, move_text(moves[i]) + "," + (owner == colour ? "1" : "2"));
    }
    return sent && send(config, seat, engine, "DONE");
}

bool is_protocol_error(const std::string& line) {
    return starts_with_word(line, "ERROR") || starts_with_word(line, "UNKNOWN");
}

// Lines the engine wrote after the last one the game read, up to its exit.
int count_protocol_errors(const MatchConfig& config, int engine, const std::string& output) {
    // Splits the text as read_line does, dropping a carriage return before the line feed. A last
    // line without a line feed counts too: `end` becomes the size, `start` goes one past it and
    // the loop stops.
    int errors = 0;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        trace(config, engine, "->", line);
        if (is_protocol_error(line)) {
            ++errors;
            // In verbose mode the trace above has already shown the line.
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
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "?";
}

// Openings are appended to what the vector already holds. After a malformed line, those from the
// lines before it remain in the vector although the result is false.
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
        // Cutting here lets a comment follow coordinates on the same line; a line that is all
        // comment yields no numbers and is skipped below.
        if (comment != std::string::npos) line.erase(comment);
        std::vector<int> numbers;
        const char* p = line.c_str();
        while (*p) {
            if (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) {
                ++p;
                continue;
            }
            char* end = nullptr;
            // strtol takes a sign as part of the number, so negative offsets work and "1-2" reads
            // as 1 and -2. When it consumes nothing, `end` stays at `p`, which is how a stray
            // character is noticed.
            long value = std::strtol(p, &end, 10);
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
        // The pairs are x then y. The count was checked to be even, so i + 1 stays in range.
        for (size_t i = 0; i < numbers.size(); i += 2) opening.push_back({numbers[i], numbers[i + 1]});
        openings.push_back(opening);
    }
    return true;
}

// The caller's seed is advanced in place, so successive calls give different openings and the same
// starting seed repeats the same series.
Opening random_opening(int count, int size, uint64_t& seed) {
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 31 bits of the 64-bit state: they always fit a non-negative int, which the
        // remainders below rely on, and the low bits of such a generator are its weakest.
        return static_cast<int>(seed >> 33);
    };
    // Offsets run from -reach to reach, giving a 7 by 7 area on boards of size 9 and up and 3 by 3
    // on smaller ones.
    int reach = size >= 9 ? 3 : 1;
    Board board;
    clear_board(board, size, size);
    Opening opening;
    int colour = BLACK;
    // The cap on attempts guarantees an end when the area cannot hold `count` stones; the opening
    // is then shorter than asked.
    for (int attempts = 0; static_cast<int>(opening.size()) < count && attempts < 1000; ++attempts) {
        // Braced initialisers are evaluated left to right, so x takes the first draw and y the
        // second, which keeps a seed reproducible. With reach 3, a draw of 12 gives 12 % 7 - 3 =
        // 2.
        Move move{next() % (2 * reach + 1) - reach, next() % (2 * reach + 1) - reach};
        int x = size / 2 + move.x, y = size / 2 + move.y;
        // A rejected cell leaves the colour alone, so the kept stones still alternate. The win
        // test uses FREESTYLE because the function is not told the match rule.
        if (stone_at(board, x, y) != NONE || makes_win(board, x, y, colour, FREESTYLE)) continue;
        set_stone(board, x, y, colour);
        opening.push_back(move);
        colour ^= 3;
    }
    return opening;
}

namespace {

// One game's engines, board and result, shared by the opening and the moves.
struct Game {
    explicit Game(const MatchConfig& match) : config(match) { clear_board(board, match.size, match.size); }

    // Held by reference, so the MatchConfig must outlive the Game.
    const MatchConfig& config;
    Seat seats[2];
    Board board;
    std::vector<Move> moves;
    GameResult result;
    bool over = false;

    // `winner` is an engine index, or -1 for a draw. A second call would overwrite the first
    // ending, so callers check `over` before they go on.
    void finish(int winner, Ending ending, const std::string& detail) {
        result.winner = winner;
        result.ending = ending;
        result.detail = detail;
        over = true;
    }
};

std::string engine_name(int engine) { return "engine " + std::to_string(engine + 1); }

// Stops at the first failure: when engine 0 cannot be set up, engine 1 is never started and wins
// by default.
void open_seats(Game& game) {
    for (int engine = 0; engine < 2 && !game.over; ++engine) {
        Seat& seat = game.seats[engine];
        std::string failure = open_seat(game.config, seat, engine, game.result);
        if (!failure.empty()) {
            seat.failed = true;
            // The end of the engine's output, seen while reading, makes this a crash; a refusal, a
            // timeout or a failed launch is a failed start.
            game.finish(1 - engine, seat.process.closed ? Ending::CRASH : Ending::START_FAILED,
                        engine_name(engine) + ": " + failure);
        }
        seat.time_left = game.config.timeout_match;
    }
}

// What every request starts with. Managers send the memory limit right before
// an engine's first request, with the clock already running.
bool begin_request(Game& game, int engine) {
    Seat& seat = game.seats[engine];
    bool sent = true;
    if (!seat.memory_sent && game.config.max_memory >= 0)
        sent = send(game.config, seat, engine, "INFO max_memory " + std::to_string(game.config.max_memory));
    seat.memory_sent = true;
    // Without a match limit the engine is told the largest 32-bit signed value instead of the
    // seat's counter, which charge_reply keeps lowering regardless.
    int64_t time_left = game.config.timeout_match > 0 ? seat.time_left : 2147483647;
    return sent && send(game.config, seat, engine, "INFO time_left " + std::to_string(time_left));
}

void lose_by_closed_input(Game& game, int engine, const std::string& who) {
    // Marks the seat so that close_seats waits only briefly and does not count the same fault
    // again as a bad exit.
    game.seats[engine].failed = true;
    game.finish(1 - engine, Ending::CRASH, who + " stopped reading its input");
}

// The engine's next answer line, past the lines that are no answer. A silent
// or exited engine loses the game, and false is returned.
bool await_answer(Game& game, int engine, int64_t asked, const std::string& who, const char* what, std::string& line) {
    const MatchConfig& config = game.config;
    Seat& seat = game.seats[engine];
    // Counted from `asked`, not from now, so the time spent writing the request is included. With
    // the default settings the wait ends 2000 ms after the request began, however many lines are
    // skipped meanwhile.
    int64_t deadline = asked + config.timeout_turn + config.grace_ms;
    // An engine that does not know the request says so and then waits: the
    // complaint tells why it went silent.
    std::string complaint;
    for (;;) {
        ReadStatus status = read_line(seat.process, line, deadline);
        if (status != ReadStatus::LINE) {
            seat.failed = true;
            if (!complaint.empty()) complaint = " after \"" + complaint + "\"";
            if (status == ReadStatus::TIMEOUT)
                game.finish(1 - engine, Ending::TIMEOUT,
                            who + " gave no " + what + " within " +
                                std::to_string(config.timeout_turn + config.grace_ms) + " ms" + complaint);
            else game.finish(1 - engine, Ending::CRASH, who + " exited during its turn" + complaint);
            return false;
        }
        trace(config, engine, "->", line);
        if (starts_with_word(line, "MESSAGE") || starts_with_word(line, "DEBUG") || starts_with_word(line, "SUGGEST") ||
            starts_with_word(line, "OK"))
            continue;
        // The first line that is neither chatter nor a complaint is handed back unparsed, even an
        // empty one; the caller decides whether it is valid.
        if (!is_protocol_error(line)) return true;
        // Only the latest complaint is quoted if the engine then goes silent, though each one is
        // counted.
        complaint = line;
        ++game.result.protocol_errors;
        if (!config.verbose) std::fprintf(stderr, "  engine %d: %s\n", engine + 1, line.c_str());
    }
}

// Counts the time of an answer to a request made at `asked`, labelled for the
// list of late replies; the engine loses when it ran out of match time.
int charge_reply(Game& game, int engine, int64_t asked, const std::string& label, const std::string& who) {
    // A reply past timeout_turn but inside the grace time is only noted: with a 1000 ms limit,
    // move 7 after 1200 ms adds " 7:1200ms" and the game goes on. The caller must test `over`
    // afterwards, as the match clock may have ended the game.
    GameResult& result = game.result;
    int elapsed = static_cast<int>(monotonic_ms() - asked);
    if (elapsed > result.max_reply_ms) result.max_reply_ms = elapsed;
    if (elapsed > game.config.timeout_turn) {
        ++result.late_replies;
        result.late_moves += " " + label + ":" + std::to_string(elapsed) + "ms";
    }
    Seat& seat = game.seats[engine];
    seat.time_left -= elapsed;
    // The match clock gets the same grace as a single turn; with timeout_match 0 it is never
    // enforced.
    if (game.config.timeout_match > 0 && seat.time_left < -game.config.grace_ms)
        game.finish(1 - engine, Ending::MATCH_TIME, who + " ran out of match time");
    return elapsed;
}

void place_given_opening(Game& game, const Opening& opening) {
    int colour = BLACK;
    for (Move offset : opening) {
        // Offsets count from the centre cell: on size 15 the centre is 7, so (-1, 2) lands on (6,
        // 9).
        Move move{game.config.size / 2 + offset.x, game.config.size / 2 + offset.y};
        // Skipping leaves the colour unchanged, so the remaining stones keep the alternation that
        // move parity depends on.
        if (stone_at(game.board, move.x, move.y) != NONE) continue;  // off the board or a repeated cell
        set_stone(game.board, move.x, move.y, colour);
        game.moves.push_back(move);
        colour ^= 3;
    }
}

// Stones go out as bare coordinates without an owner field, unlike in send_position. With no
// stones yet, DONE directly follows SWAP2BOARD.
bool send_swap2_board(Game& game, int engine, const std::vector<Move>& stones) {
    Seat& seat = game.seats[engine];
    bool sent = send(game.config, seat, engine, "SWAP2BOARD");
    for (size_t i = 0; i < stones.size() && sent; ++i) sent = send(game.config, seat, engine, move_text(stones[i]));
    return sent && send(game.config, seat, engine, "DONE");
}

// Asks the engines by SWAP2BOARD until the colours are settled; the board,
// the moves and result.black then hold the opening.
void play_swap2_opening(Game& game, int player1) {
    Swap2Opening opening = start_swap2(player1, game.config.size, game.config.rule);
    while (!game.over && opening.to_answer >= 0) {
        const int engine = opening.to_answer;
        // Taken before the answer is applied, so the label and messages name the number of stones
        // the engine was shown.
        const std::string given = std::to_string(opening.stones.size());
        const std::string who = engine_name(engine) + " (player " + (engine == player1 ? "1" : "2") + ")";
        int64_t asked = monotonic_ms();
        if (!begin_request(game, engine) || !send_swap2_board(game, engine, opening.stones)) {
            lose_by_closed_input(game, engine, who);
            break;
        }
        std::string line;
        if (!await_answer(game, engine, asked, who, "opening answer", line)) break;
        int elapsed = charge_reply(game, engine, asked, "swap2-" + given, who);
        if (elapsed > game.result.max_opening_ms) game.result.max_opening_ms = elapsed;
        if (game.over) break;
        Swap2Answer answer;
        std::string error;
        // The answer is applied only if it parsed; either step may fill `error`, and a failure of
        // either loses the game for the engine that answered.
        if (!parse_swap2_answer(line, opening.stones.size(), answer, error) ||
            !apply_swap2_answer(opening, answer, elapsed, error))
            game.finish(1 - engine, Ending::ILLEGAL,
                        who + " answered \"" + line + "\" to SWAP2BOARD of " + given + " stones: " + error);
    }
    // Copied before the check on `over`, so an opening that ended the game still reports the
    // answers given so far. In that case result.black stays -1 and the board and move list stay
    // empty.
    game.result.swap2 = opening.answers;
    if (game.over) return;
    game.result.black = opening.black;
    game.board = opening.board;
    game.moves = opening.stones;
}

// The move request for the side to move: BEGIN on an empty board, the whole
// position to an engine told nothing yet (or always with send_by_board), TURN
// otherwise.
bool send_move_request(Game& game, int engine, int colour) {
    const MatchConfig& config = game.config;
    Seat& seat = game.seats[engine];
    if (!begin_request(game, engine)) return false;
    if (game.moves.empty()) return send(config, seat, engine, "BEGIN");
    // After its own first move an engine has seen every stone up to that move, so the opponent's
    // latest move is all that TURN has to carry.
    if (seat.moves_known == 0 || config.send_by_board) return send_position(config, seat, engine, game.moves, colour);
    return send(config, seat, engine, "TURN " + move_text(game.moves.back()));
}

// Judges the move of the engine on `colour`; false when it ended the game.
bool judge_move(Game& game, int engine, int colour, Move move, const std::string& who) {
    // The order of the checks matters. A win is tested before the Renju restrictions, so a black
    // move that makes_win accepts is never judged forbidden.
    Board& board = game.board;
    if (stone_at(board, move.x, move.y) != NONE) {
        game.finish(1 - engine, Ending::ILLEGAL,
                    who + " played " + move_text(move) +
                        (on_board(board, move.x, move.y) ? " on an occupied cell" : " off the board"));
        return false;
    }
    if (makes_win(board, move.x, move.y, colour, game.config.rule)) {
        set_stone(board, move.x, move.y, colour);
        game.moves.push_back(move);
        game.finish(engine, Ending::FIVE, who + " made five with " + move_text(move));
        return false;
    }
    if (game.config.rule == RENJU && colour == BLACK) {
        if (const char* reason = renju_forbidden_reason(board, move.x, move.y)) {
            // The forbidden move joins the list, so it appears in the record, but it is not put on
            // the board. An illegal move is not listed; it appears only in the detail text.
            game.moves.push_back(move);
            game.finish(1 - engine, Ending::FORBIDDEN,
                        who + " played a forbidden " + reason + " at " + move_text(move));
            return false;
        }
    }
    set_stone(board, move.x, move.y, colour);
    game.moves.push_back(move);
    return true;
}

void play_moves(Game& game) {
    const MatchConfig& config = game.config;
    // Still -1 if a Swap2 opening ended the game, but `over` is then set and the loop does not
    // run.
    const int black = game.result.black;
    while (!game.over) {
        // On size 15 this is 225 stones. It is tested before asking, since no legal reply would be
        // left.
        if (game.moves.size() == static_cast<size_t>(config.size * config.size)) {
            game.finish(-1, Ending::DRAW, "board full");
            break;
        }
        // Moves alternate from black, so parity tells the side to move.
        const int colour = game.moves.size() % 2 == 0 ? BLACK : WHITE;
        const int engine = colour == BLACK ? black : 1 - black;
        const std::string who = engine_name(engine) + " (" + (colour == BLACK ? "black" : "white") + ")";
        // The reply time counts from the first line of the request.
        int64_t asked = monotonic_ms();
        if (!send_move_request(game, engine, colour)) {
            lose_by_closed_input(game, engine, who);
            break;
        }
        std::string line;
        if (!await_answer(game, engine, asked, who, "move", line)) break;
        Move move{};
        if (!parse_move(line, move)) {
            game.finish(1 - engine, Ending::ILLEGAL, who + " answered \"" + line + "\"");
            break;
        }
        // The move is not in the list yet, hence + 1: the first reply after a three-stone opening
        // is number 4. Charging comes before judging, so a reply that exhausts the match clock
        // loses even if it would have made five.
        charge_reply(game, engine, asked, std::to_string(game.moves.size() + 1), who);
        if (game.over || !judge_move(game, engine, colour, move, who)) break;
        // Counted after the engine's own move was added, so the value is above zero and later
        // requests can use TURN.
        game.seats[engine].moves_known = game.moves.size();
    }
}

void close_seats(Game& game) {
    GameResult& result = game.result;
    for (int engine = 0; engine < 2; ++engine) {
        Seat& seat = game.seats[engine];
        if (!seat.started) continue;
        // A thinking engine finishes its think before it obeys END.
        ExitReport exit = stop_engine(seat.process, true, seat.failed ? 500 : game.config.timeout_turn + 2000);
        result.peak_rss_kib[engine] = exit.peak_rss_kib;
        result.protocol_errors += count_protocol_errors(game.config, engine, exit.unread_output);
        // A failed seat already decided the game and is not counted twice. For the others the
        // fault is added to the detail, while winner and ending stay as they are.
        if (!seat.failed && !exit.clean) {
            ++result.bad_exits;
            // The status printed is the raw wait status, not the exit code: on Linux an exit with
            // code 1 shows as 256.
            result.detail += "; " + engine_name(engine) +
                             (exit.killed ? " did not exit on END"
                                          : " exited with a fault (status " + std::to_string(exit.status) + ")");
        }
    }
}

}  // namespace

GameResult play_game(const MatchConfig& config, int first, const Opening& opening) {
    Game game(config);
    // Under Swap2 the colours are unknown until the opening settles them.
    game.result.black = config.swap2 ? -1 : first;
    // Placed before the engines start, so each learns the stones through BOARD at its first
    // request.
    if (!config.swap2) place_given_opening(game, opening);
    open_seats(game);
    if (config.swap2 && !game.over) play_swap2_opening(game, first);
    play_moves(game);

    GameResult& result = game.result;
    result.moves = static_cast<int>(game.moves.size());
    for (Move move : game.moves) {
        if (!result.record.empty()) result.record += ' ';
        result.record += move_text(move);
    }
    // Runs however the game ended, and before the return, because it reaps the processes and fills
    // in peak memory, late protocol errors and bad exits.
    close_seats(game);
    return result;
}

}  // namespace referee
