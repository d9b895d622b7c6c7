/*
 * Turns the command line into one engine setting, then leaves standard input to the command loop
 * until that returns. An unknown option ends the process with status 2 before any input is read.
 */
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/platform.h"
#include "protocol/command_loop.h"
#include "protocol/engine.h"
#include "protocol/line_reader.h"
#include "protocol/reply.h"

namespace {

const char* const USAGE =
    "usage: morvik [--classic]\n"
    "  --classic   play the classic search (INFO classic 1 does the same)\n"
    "A game manager starts the engine and talks to it on standard input and output.\n";

}  // namespace

int main(int argc, char** argv) {
    bool classic = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--classic") == 0) {
            classic = true;
        } else {
            std::fprintf(stderr, "morvik: unknown option %s\n%s", argv[i], USAGE);
            return 2;
        }
    }
    // Comes before the LineReader is set up on stdin, so that no line is read in another mode.
    use_binary_input();
    const auto engine = std::make_unique<Engine>();
    engine->settings.classic = classic ? 1 : 0;
    // This is only a notice; the command loop still runs at a console.
    if (stdin_is_console()) {
        reply(engine->out, "MESSAGE",
              "Gomoku AI should not be started directly. Please install gomoku manager "
              "(https://sourceforge.net/projects/piskvork/). Then enter path to this exe file in players settings.");
    }
    LineReader input = line_reader_from_file(stdin);
    run_command_loop(*engine, input);
    return 0;
}
