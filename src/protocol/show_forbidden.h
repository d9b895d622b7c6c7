// YXSHOWFORBID: black's forbidden points of the game position.
#pragma once

constexpr int FORBID_REPLY_POINT_LIMIT = 253;  // what fits in one reply line

// Plain reply "FORBID " + "%02d%02d" per point + "."; "FORBID ." unless Renju.
struct Engine;

void show_forbidden(Engine& engine);
