/*
 * Reads protocol lines one at a time and runs the handler whose word matches, until a handler ends
 * the loop or the input stops. The worker thinks on the same Engine, so handlers that change the
 * board or the blocked cells wait for it first, then make their change, and wake it last when a
 * search must answer. Reading goes on while the worker thinks, which lets YXSTOP reach a running
 * search.
 */
#include "protocol/command_loop.h"

#include "protocol/analysis.h"
#include "protocol/engine.h"
#include "protocol/game_record.h"
#include "protocol/identification.h"
#include "protocol/parsing.h"
#include "protocol/reply.h"
#include "protocol/settings.h"
#include "protocol/show_forbidden.h"
#include "protocol/worker.h"
#include "search/time_control.h"

namespace {

// Both END and INPUT_ENDED stop the loop. INPUT_ENDED means that the input ran out inside a block,
// before its DONE.
enum class Next { READ_ON, END, INPUT_ENDED };

// The parameters of a command of the form "WORD x,y"; an ERROR naming the
// command when they cannot be read.
bool read_pair(Engine& engine, const char* line, const char* command, int32_t& a, int32_t& b) {
    if (parse_pair(skip_first_word(line), a, b)) return true;
    reply(engine.out, "ERROR", "bad %s parameters", command);
    return false;
}

// Wait for the worker, then make sure there is a board to work on.
void prepare_board(Engine& engine) {
    // The wait must come first, since ensure_board may change what a running think is using.
    wait_idle(engine);
    ensure_board(engine);
}

// Needs no wait of its own; run_command_loop waits after leaving the loop.
Next on_end(Engine&, char*, LineReader&) { return Next::END; }

// The size is parsed before the wait, so a bad parameter is answered at once and leaves the
// present board and any running think alone. One number serves for both sides: "START 15" asks for
// 15 by 15.
Next on_start(Engine& engine, char* line, LineReader&) {
    const char* text = skip_first_word(line);
    int32_t size;
    if (!parse_int(text, size)) {
        reply(engine.out, "ERROR", "bad START parameter");
        return Next::READ_ON;
    }
    wait_idle(engine);
    // Blocked cells are stored as cell indices of the present board, so they are dropped before
    // the board is replaced.
    clear_blocked_cells(engine);
    setup_board(engine, size, size, true);
    engine.record.board_ready = true;
    return Next::READ_ON;
}

// Same order as on_start, with width and height given separately.
Next on_rectstart(Engine& engine, char* line, LineReader&) {
    int32_t width, height;
    if (!read_pair(engine, line, "RECTSTART", width, height)) return Next::READ_ON;
    wait_idle(engine);
    clear_blocked_cells(engine);
    setup_board(engine, width, height, true);
    engine.record.board_ready = true;
    return Next::READ_ON;
}

// The move is recorded before the wake, so that the worker's think includes it.
Next on_turn(Engine& engine, char* line, LineReader&) {
    int32_t x, y;
    if (!read_pair(engine, line, "TURN", x, y)) return Next::READ_ON;
    prepare_board(engine);
    record_move(engine, x, y, WHO_OPPONENT);
    wake_worker(engine);
    return Next::READ_ON;
}

// Asks for a move on the record as it stands, adding nothing first.
Next on_begin(Engine& engine, char*, LineReader&) {
    prepare_board(engine);
    wake_worker(engine);
    return Next::READ_ON;
}

// Sets up the stones without asking for a move; on_board reads the same block and then wakes the
// worker.
Next on_yxboard(Engine& engine, char* line, LineReader& input) {
    prepare_board(engine);
    return read_board_block(engine, input, line) ? Next::READ_ON : Next::INPUT_ENDED;
}

Next on_board(Engine& engine, char* line, LineReader& input) {
    prepare_board(engine);
    // If the input ends inside the block, no think is started on it.
    if (!read_board_block(engine, input, line)) return Next::INPUT_ENDED;
    wake_worker(engine);
    return Next::READ_ON;
}

Next on_info(Engine& engine, char* line, LineReader&) {
    handle_info(engine, line);
    return Next::READ_ON;
}

Next on_about(Engine& engine, char*, LineReader&) {
    reply_about(engine.out);
    return Next::READ_ON;
}

Next on_restart(Engine& engine, char*, LineReader&) {
    prepare_board(engine);
    clear_blocked_cells(engine);
    restart_board(engine);
    return Next::READ_ON;
}

Next on_takeback(Engine& engine, char* line, LineReader&) {
    int32_t x, y;
    if (!read_pair(engine, line, "TAKEBACK", x, y)) return Next::READ_ON;
    prepare_board(engine);
    take_back(engine, x, y);
    return Next::READ_ON;
}

// Records the given move as the engine's own and echoes it as the answer; no search runs.
Next on_play(Engine& engine, char* line, LineReader&) {
    int32_t x, y;
    if (!read_pair(engine, line, "PLAY", x, y)) return Next::READ_ON;
    prepare_board(engine);
    record_move(engine, x, y, WHO_OWN);
    reply(engine.out, "", "%d,%d", x, y);
    return Next::READ_ON;
}

// Must not wait for the worker: waiting would let the search run to its own end before the stop
// was given.
Next on_yxstop(Engine& engine, char*, LineReader&) {
    stop_now(engine.limits);
    return Next::READ_ON;
}

Next on_yxshowforbid(Engine& engine, char*, LineReader&) {
    wait_idle(engine);
    show_forbidden(engine);
    return Next::READ_ON;
}

// The parameter is checked only after the wait, because its upper limit depends on the position.
// Even an error reply therefore comes after a running think has finished.
Next on_yxnbest(Engine& engine, char* line, LineReader&) {
    prepare_board(engine);
    if (request_best_moves(engine, line)) wake_worker(engine);
    return Next::READ_ON;
}

Next on_yxblock(Engine& engine, char* line, LineReader& input) {
    prepare_board(engine);
    return read_blocked_cells(engine, input, line) ? Next::READ_ON : Next::INPUT_ENDED;
}

// Only empties the set, so it needs the worker idle but no board.
Next on_yxblockreset(Engine& engine, char*, LineReader&) {
    wait_idle(engine);
    clear_blocked_cells(engine);
    return Next::READ_ON;
}

Next on_yxbalanceone(Engine& engine, char* line, LineReader&) {
    prepare_board(engine);
    if (request_balance(engine, line, RequestKind::BALANCE_ONE)) wake_worker(engine);
    return Next::READ_ON;
}

Next on_yxbalancetwo(Engine& engine, char* line, LineReader&) {
    prepare_board(engine);
    if (request_balance(engine, line, RequestKind::BALANCE_TWO)) wake_worker(engine);
    return Next::READ_ON;
}

Next on_swap2board(Engine& engine, char* line, LineReader& input) {
    prepare_board(engine);
    // Left unset here because read_swap2_board assigns it before reading its first line. A refused
    // opening comes back as true with wake false, and reading goes on.
    bool wake;
    if (!read_swap2_board(engine, input, line, wake)) return Next::INPUT_ENDED;
    if (wake) wake_worker(engine);
    return Next::READ_ON;
}

// The table is emptied at the start of every search anyway.
Next on_yxhashclear(Engine&, char*, LineReader&) { return Next::READ_ON; }

// All handlers share one signature so that the table can hold them; many ignore some parameters.
// The line is the loop's own buffer, and a handler that reads a block overwrites it.
struct Command {
    const char* word;
    Next (*run)(Engine& engine, char* line, LineReader& input);
};

// Every command the engine knows; the first word of a line picks one.
constexpr Command COMMANDS[] = {
    {"END", on_end},
    {"START", on_start},
    {"TURN", on_turn},
    {"BEGIN", on_begin},
    {"YXBOARD", on_yxboard},
    {"BOARD", on_board},
    {"INFO", on_info},
    {"ABOUT", on_about},
    {"RECTSTART", on_rectstart},
    {"RESTART", on_restart},
    {"TAKEBACK", on_takeback},
    {"PLAY", on_play},
    {"YXSTOP", on_yxstop},
    {"YXSHOWFORBID", on_yxshowforbid},
    {"YXHASHCLEAR", on_yxhashclear},
    {"YXNBEST", on_yxnbest},
    {"YXBLOCKRESET", on_yxblockreset},
    {"YXBLOCK", on_yxblock},
    {"YXBALANCEONE", on_yxbalanceone},
    {"YXBALANCETWO", on_yxbalancetwo},
    {"SWAP2BOARD", on_swap2board},
};

// Tries the table from the top and runs the first match, so YXBLOCKRESET is tested before the
// shorter YXBLOCK. An unknown line is echoed and does not end the loop.
Next dispatch(Engine& engine, char* line, LineReader& input) {
    for (const Command& command : COMMANDS)
        if (match_word(line, command.word)) return command.run(engine, line, input);
    // The line is passed as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    reply(engine.out, "UNKNOWN", "%s", line);
    return Next::READ_ON;
}

}  // namespace

// One buffer serves all commands, so its text is valid only until the next read.
void run_command_loop(Engine& engine, LineReader& input) {
    char line[LINE_BUFFER_SIZE];
    while (read_line(input, line)) {
        if (dispatch(engine, line, input) != Next::READ_ON) break;
    }
    // END and the end of input both let a running think finish and reply.
    wait_idle(engine);
}
