/*
 * Answers with the forbidden points of the recorded game in one line. It reloads the Position that
 * a think also works on, so the two must not overlap.
 */
#include "protocol/show_forbidden.h"

#include <cstdio>

#include "position/forbidden.h"
#include "protocol/engine.h"
#include "protocol/reply.h"

void show_forbidden(Engine& engine) {
    char text[8 + 4 * FORBID_REPLY_POINT_LIMIT + 2] = "FORBID ";
    int length = 7;
    // Without any board the Position has no cells to look at.
    if (engine.record.width > 0) {
        load_position(engine.record, engine.position);
        CellIndex points[MAX_CELLS];
        int count = list_forbidden(engine.position, points, engine.settings.rule);
        // At the limit, 253 points take 1012 characters; with "FORBID " and the full stop that
        // makes 1020, within the 1023 of a reply line.
        if (count > FORBID_REPLY_POINT_LIMIT) count = FORBID_REPLY_POINT_LIMIT;
        for (int i = 0; i < count; ++i) {
            int x, y;
            cell_xy(engine.position, points[i], x, y);
            length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), "%02d%02d", x, y);
        }
    }
    text[length++] = '.';
    text[length] = '\0';
    reply(engine.out, "", "%s", text);
}
