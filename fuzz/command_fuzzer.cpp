// libFuzzer target: any bytes as a command stream for the command loop,
// run in-process with the worker thread thinking alongside.
//
// The stream may ask for any think length, depth or table size. Those are
// the manager's to choose, not faults, so after every line that may be an
// INFO line the harness sends its own limits again: thinks stay a few
// milliseconds long and the table small, and every input still reaches the
// INFO parser and the budget arithmetic with its own values first.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "protocol/command_loop.h"
#include "protocol/engine.h"
#include "protocol/line_reader.h"

namespace {

const char LIMITS[] =
    "INFO max_depth 2\n"
    "INFO timeout_turn 50\n"
    "INFO timeout_match 1000\n"
    "INFO time_left 1000\n"
    "INFO hash_size 512\n"
    "INFO max_memory 0\n";

// A superset of the lines the engine reads as INFO: any line with "info" in it.
bool may_be_info(const uint8_t* line, size_t length) {
    for (size_t i = 0; i + 4 <= length; ++i)
        if (std::tolower(line[i]) == 'i' && std::tolower(line[i + 1]) == 'n' && std::tolower(line[i + 2]) == 'f' &&
            std::tolower(line[i + 3]) == 'o')
            return true;
    return false;
}

std::FILE* replies = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    replies = std::fopen("/dev/null", "w");
    return 0;
}

// Every input gets a fresh engine of its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto engine = std::make_unique<Engine>(replies);
    std::string stream = LIMITS;
    stream.reserve(size + sizeof LIMITS);
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && data[end] != '\n') ++end;
        stream.append(reinterpret_cast<const char*>(data + start), end - start);
        stream.push_back('\n');
        if (may_be_info(data + start, end - start)) stream += LIMITS;
        start = end + 1;
    }
    LineReader input = line_reader_from_memory(stream.data(), stream.size());
    run_command_loop(*engine, input);
    return 0;
}
