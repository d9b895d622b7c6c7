#include <cstdio>
#include <memory>

#include "core/platform.h"
#include "protocol/command_loop.h"
#include "protocol/engine.h"
#include "protocol/line_reader.h"
#include "protocol/reply.h"

int main() {
    use_binary_input();
    const auto engine = std::make_unique<Engine>();
    if (stdin_is_console()) {
        reply(engine->out, "MESSAGE",
              "Gomoku AI should not be started directly. Please install gomoku manager "
              "(https://sourceforge.net/projects/piskvork/). Then enter path to this exe file in players settings.");
    }
    LineReader input = line_reader_from_file(stdin);
    run_command_loop(*engine, input);
    return 0;
}
