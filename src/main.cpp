#include <cstdio>

#include "protocol/command_loop.h"
#include "protocol/line_reader.h"
#include "protocol/platform.h"
#include "protocol/reply.h"
#include "search/transposition_table.h"

int main() {
    use_binary_input();
    if (stdin_is_console()) {
        reply("MESSAGE",
              "Gomoku AI should not be started directly. Please install gomoku manager "
              "(https://sourceforge.net/projects/piskvork/). Then enter path to this exe file in players settings.");
    }
    start_engine();
    LineReader input = line_reader_from_file(stdin);
    run_command_loop(input);
    tt_free();
    return 0;
}
