// Everything that differs between operating systems lives in this file.
#include "core/platform.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h first: psapi.h builds on its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <psapi.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// The WebAssembly runtime's standard input always claims to be a terminal, so
// ask the host: Node knows its real standard input; in a page the page feeds it.
EM_JS(int, host_stdin_is_terminal, (), {
    if (typeof process == 'object' && typeof require == 'function') return require('tty').isatty(0) ? 1 : 0;
    return 0;
});
#endif

void use_binary_input() {
#ifdef _WIN32
    // Text mode would end the input at a Ctrl-Z byte.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
}

bool stdin_is_console() {
#ifdef _WIN32
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#elif defined(__EMSCRIPTEN__)
    return host_stdin_is_terminal() != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

int64_t working_set_bytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<int64_t>(counters.WorkingSetSize);
#else
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long long total_pages = 0, resident_pages = 0;
    const int fields = std::fscanf(statm, "%lld %lld", &total_pages, &resident_pages);
    std::fclose(statm);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (fields != 2 || page_size <= 0) return 0;
    return static_cast<int64_t>(resident_pages) * page_size;
#endif
}

void* allocate_zeroed_pages(uint64_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX) return nullptr;  // 32-bit builds
#ifdef _WIN32
    return VirtualAlloc(nullptr, static_cast<SIZE_T>(bytes), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
#else
    void* block = mmap(nullptr, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
#endif
}

void release_zeroed_pages(void* block, uint64_t bytes) {
    if (!block) return;
#ifdef _WIN32
    (void)bytes;
    VirtualFree(block, 0, MEM_RELEASE);
#else
    munmap(block, static_cast<size_t>(bytes));
#endif
}

int64_t calendar_seconds() { return static_cast<int64_t>(std::time(nullptr)); }
