// Who the engine is: the ABOUT reply and its version.
#pragma once

#include "protocol/reply.h"

constexpr int VERSION_STRING_SIZE = 10;

// The build date as eight digits, year, month, day ("20261215").
void version_string(char* out);

// The ABOUT line: name, version, author, country, email.
void reply_about(ReplySink& out);
