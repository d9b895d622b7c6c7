// Move replies as text: "x,y" and nothing after it.
#pragma once

#include <cstdio>
#include <string>

inline bool parse_move(const std::string& line, int& x, int& y) {
    char rest = 0;
    return std::sscanf(line.c_str(), "%d,%d%c", &x, &y, &rest) == 2;
}

inline bool is_move(const std::string& line) {
    int x, y;
    return parse_move(line, x, y);
}

// "x,y" on a width x height board.
inline bool is_move_on_board(const std::string& line, int width, int height) {
    int x = -1, y = -1;
    return parse_move(line, x, y) && x >= 0 && x < width && y >= 0 && y < height;
}
