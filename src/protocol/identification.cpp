/*
 * Builds the ABOUT reply, whose version is the compile date rewritten as eight digits. The caller
 * of version_string supplies the buffer, which must hold VERSION_STRING_SIZE characters.
 */
#include "protocol/identification.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "protocol/reply.h"

#ifndef MORVIK_EMAIL
#define MORVIK_EMAIL "morvik@example.org"
#endif

void version_string(char* out) {
    // The compiler's build date reads "Mmm dd yyyy".
    static constexpr char MONTHS[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* build_date = __DATE__;
    char month_name[4] = {build_date[0], build_date[1], build_date[2], '\0'};
    const char* found = std::strstr(MONTHS, month_name);
    std::tm date{};
    // Names are three letters long, so the offset divided by 3 is the month counted from 0: "Mar"
    // is found at 6 and gives 2.
    date.tm_mon = found ? static_cast<int>(found - MONTHS) / 3 : 0;
    date.tm_mday = std::atoi(build_date + 4);
    date.tm_year = std::atoi(build_date + 7) - 1900;
    date.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&date);
    const std::tm* local = std::localtime(&midnight);
    // strftime returns the length without the terminator, so anything but 8 means failure and the
    // zeros stand in.
    if (!local || std::strftime(out, VERSION_STRING_SIZE, "%Y%m%d", local) != 8) std::strcpy(out, "00000000");
}

void reply_about(ReplySink& out) {
    char version[VERSION_STRING_SIZE];
    version_string(version);
    reply(out, "", "name=\"morvik\", version=\"%s\", author=\"Varnek\", country=\"China\", email=\"%s\"", version,
          MORVIK_EMAIL);
}
