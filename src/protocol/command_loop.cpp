#include "protocol/command_loop.h"

#include <mutex>

#include "patterns/pattern_tables.h"
#include "protocol/brain_thread.h"
#include "protocol/game_record.h"
#include "protocol/identification.h"
#include "protocol/parsing.h"
#include "protocol/reply.h"
#include "protocol/settings.h"
#include "protocol/show_forbidden.h"
#include "protocol/time_control.h"
#include "search/transposition_table.h"
#include "search/zobrist.h"

void start_engine() {
    static std::once_flag started;
    std::call_once(started, [] {
        start_brain_thread();
        init_pattern_tables();
        make_zobrist_keys();
        tt_resize(52428800);
    });
}

void reset_engine_state() {
    wait_idle();
    reset_game_record();
    reset_settings();
}

namespace {

// The parameters of a command of the form "WORD x,y".
bool read_pair_after_word(const char* line, int32_t& a, int32_t& b) {
    return parse_pair(skip_first_word(line), a, b);
}

// Answers false when the input ends (inside a board block).
bool dispatch(char* line, LineReader& input, bool& end) {
    int32_t a, b;
    if (match_word(line, "END")) {
        end = true;
    } else if (match_word(line, "START")) {
        const char* text = skip_first_word(line);
        if (!parse_int(text, a)) {
            reply("ERROR", "bad START parameter");
            return true;
        }
        wait_idle();
        setup_board(a, a, true);
        board_ready = true;
    } else if (match_word(line, "TURN")) {
        if (!read_pair_after_word(line, a, b)) {
            reply("ERROR", "bad TURN parameters");
            return true;
        }
        wait_idle();
        ensure_board();
        record_move(a, b, WHO_OPPONENT);
        wake_brain();
    } else if (match_word(line, "BEGIN")) {
        wait_idle();
        ensure_board();
        wake_brain();
    } else if (match_word(line, "YXBOARD")) {
        wait_idle();
        ensure_board();
        return read_board_block(input, line);
    } else if (match_word(line, "BOARD")) {
        wait_idle();
        ensure_board();
        if (!read_board_block(input, line)) return false;
        wake_brain();
    } else if (match_word(line, "INFO")) {
        handle_info(line);
    } else if (match_word(line, "ABOUT")) {
        reply_about();
    } else if (match_word(line, "RECTSTART")) {
        if (!read_pair_after_word(line, a, b)) {
            reply("ERROR", "bad RECTSTART parameters");
            return true;
        }
        wait_idle();
        setup_board(a, b, true);
        board_ready = true;
    } else if (match_word(line, "RESTART")) {
        wait_idle();
        ensure_board();
        restart_board();
    } else if (match_word(line, "TAKEBACK")) {
        if (!read_pair_after_word(line, a, b)) {
            reply("ERROR", "bad TAKEBACK parameters");
            return true;
        }
        wait_idle();
        ensure_board();
        take_back(a, b);
    } else if (match_word(line, "PLAY")) {
        if (!read_pair_after_word(line, a, b)) {
            reply("ERROR", "bad PLAY parameters");
            return true;
        }
        wait_idle();
        ensure_board();
        record_move(a, b, WHO_OWN);
        reply("", "%d,%d", a, b);
    } else if (match_word(line, "YXSTOP")) {
        stop_now();
    } else if (match_word(line, "YXSHOWFORBID")) {
        wait_idle();
        show_forbidden();
    } else if (match_word(line, "YXHASHCLEAR")) {
        // The table is emptied at the start of every search anyway.
    } else {
        reply("UNKNOWN", "%s", line);
    }
    return true;
}

}  // namespace

void run_command_loop(LineReader& input) {
    char line[LINE_BUFFER_SIZE];
    bool end = false;
    while (!end && read_line(input, line)) {
        if (!dispatch(line, input, end)) break;
    }
    // END and the end of input both let a running think finish and reply.
    wait_idle();
}
