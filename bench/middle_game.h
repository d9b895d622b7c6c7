// The fixture of the micro-benchmarks: a 15 x 15 middle game.
#pragma once

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "core/rule.h"
#include "patterns/pattern_tables.h"
#include "position/geometry.h"
#include "position/hash_keys.h"
#include "position/move_making.h"

// `stones` stones spread over the central square of side `area`, the rest of
// that square as the cells the search would try. The default, 40 stones in
// 9 x 9, is the crowded neighbourhood where the search spends its moves: about
// 11 stones on the rays of each move.
struct MiddleGame {
    std::unique_ptr<Geometry> geo = std::make_unique<Geometry>();
    std::unique_ptr<Position> pos = std::make_unique<Position>();
    std::vector<CellIndex> empty_cells;

    explicit MiddleGame(Rule rule, int stones = 40, int area = 9) {
        init_pattern_tables();
        make_hash_keys();
        build_geometry(*geo, 15, 15);
        reset_position(*pos, *geo);
        std::mt19937 rng(15);
        std::vector<CellIndex> centre;
        const int first = (15 - area) / 2;
        for (int y = first; y < first + area; ++y)
            for (int x = first; x < first + area; ++x) centre.push_back(cell_index(*pos, x, y));
        std::shuffle(centre.begin(), centre.end(), rng);
        pos->stone_count = stones;
        for (int i = 0; i < stones; ++i) pos->stones[i] = {centre[i], 1 + i % 2};
        empty_cells.assign(centre.begin() + stones, centre.end());
        rebuild_position(*pos, rule);
    }
};
