#include "protocol/show_forbidden.h"

#include <cstdio>

#include "position/forbidden.h"
#include "protocol/game_record.h"
#include "protocol/reply.h"
#include "protocol/settings.h"

void show_forbidden() {
    char text[8 + 4 * FORBID_REPLY_POINT_LIMIT + 2] = "FORBID ";
    int length = 7;
    // Without any board the Position has no cells to look at.
    if (game_record.width > 0) {
        load_position(engine_position);
        static CellIndex points[MAX_CELLS];  // command thread only
        int count = list_forbidden(engine_position, points, engine_settings.rule);
        if (count > FORBID_REPLY_POINT_LIMIT) count = FORBID_REPLY_POINT_LIMIT;
        for (int i = 0; i < count; ++i) {
            int x, y;
            cell_xy(engine_position, points[i], x, y);
            length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), "%02d%02d", x, y);
        }
    }
    text[length++] = '.';
    text[length] = '\0';
    reply("", "%s", text);
}
