/*
 * Computes the tables that depend only on the board's size: neighbour lists clipped at the edges,
 * eight spiral orders over the cells, the room along each ray, and star neighbourhoods as bit
 * words. build_geometry stores the size first, because the helpers that test and number cells work
 * from geo, then clears the old tables and fills them again. A cell's star list has to be complete
 * before its words are made from it.
 */
#include "position/geometry.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace {

struct Offset {
    int8_t dx;
    int8_t dy;
};

// The 5x5 block without its centre (24 cells) plus the eight cells three steps out on the rays.
// Row by row, so a clipped list is still in increasing CellIndex.
constexpr Offset ZONE_OFFSETS[32] = {
    {-3, -3}, {0, -3}, {3, -3}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {-2, -1}, {-1, -1}, {0, -1},
    {1, -1},  {2, -1}, {-3, 0}, {-2, 0},  {-1, 0},  {1, 0},  {2, 0},  {3, 0},  {-2, 1},  {-1, 1},  {0, 1},
    {1, 1},   {2, 1},  {-2, 2}, {-1, 2},  {0, 2},   {1, 2},  {2, 2},  {-3, 3}, {0, 3},   {3, 3},
};

// The eight rays out to distance two, again row by row; the knight's-move cells of the 5x5 block
// are left out.
constexpr Offset STAR_OFFSETS[16] = {
    {-2, -2}, {0, -2}, {2, -2}, {-1, -1}, {0, -1}, {1, -1}, {-2, 0}, {-1, 0},
    {1, 0},   {2, 0},  {-1, 1}, {0, 1},   {1, 1},  {-2, 2}, {0, 2},  {2, 2},
};

// Per distance, the eight rays in the order the threat search tries them.
constexpr Offset RAY_DIRECTIONS[8] = {{-1, 0}, {0, -1}, {1, -1}, {-1, -1}, {1, 0}, {0, 1}, {-1, 1}, {1, 1}};

// Ray r = 2d (positive side of direction d) and 2d + 1 (negative side).
constexpr Offset RAY_STEP[RAY_COUNT] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, -1}};

// Off-board offsets are dropped and the rest keep their order. Capacity must be at least
// offset_count, as an inner cell keeps them all.
template <int Capacity>
void fill_list(CellList<Capacity>& list, const Geometry& geo, int x, int y, const Offset* offsets, int offset_count) {
    list.count = 0;
    for (int i = 0; i < offset_count; ++i) {
        const int nx = x + offsets[i].dx;
        const int ny = y + offsets[i].dy;
        if (!on_board(geo, nx, ny)) continue;
        list.cells[list.count++] = cell_index(geo, nx, ny);
    }
}

// Four distances times eight rays fill the 32 places exactly; all cells at one distance come
// before those further out.
void fill_ray_list(CellList<32>& list, const Geometry& geo, int x, int y) {
    Offset offsets[32];
    int n = 0;
    for (int s = 1; s <= 4; ++s)
        for (const Offset& ray : RAY_DIRECTIONS)
            offsets[n++] = {static_cast<int8_t>(ray.dx * s), static_cast<int8_t>(ray.dy * s)};
    fill_list(list, geo, x, y, offsets, n);
}

// Walking senses with y downwards: clockwise turns right -> down -> left -> up.
constexpr Offset CLOCKWISE[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
constexpr Offset COUNTER_CLOCKWISE[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};

enum Corner { TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

struct SpiralKind {
    Corner corner;
    bool clockwise;
    int first_step;  // index into the sense's turn sequence
};

// One walk in each sense from each corner. A heading's number depends on the sense: down is 1
// clockwise but 3 counter-clockwise.
constexpr SpiralKind SPIRAL_KINDS[8] = {
    {TOP_LEFT, true, 0},       // right
    {TOP_LEFT, false, 3},      // down
    {TOP_RIGHT, true, 1},      // down
    {TOP_RIGHT, false, 2},     // left
    {BOTTOM_LEFT, true, 3},    // up
    {BOTTOM_LEFT, false, 0},   // right
    {BOTTOM_RIGHT, true, 2},   // left
    {BOTTOM_RIGHT, false, 1},  // up
};

// Walks the rings from the edge inwards, each from the same corner, and stores the walk backwards,
// so the order starts in the middle. A 5x5 board gives rings of 16, 8 and 1 cells, and walk[24],
// the centre, comes first.
void build_spiral(Geometry& geo, int k) {
    const SpiralKind& kind = SPIRAL_KINDS[k];
    const Offset* turns = kind.clockwise ? CLOCKWISE : COUNTER_CLOCKWISE;
    bool visited[MAX_CELLS] = {};
    CellIndex walk[MAX_CELLS];
    int walked = 0;
    for (int r = 0;; ++r) {
        const int x0 = r, x1 = geo.width - 1 - r, y0 = r, y1 = geo.height - 1 - r;
        if (x0 > x1 || y0 > y1) break;
        const int ring_width = x1 - x0 + 1, ring_height = y1 - y0 + 1;
        // The perimeter formula counts each corner once; for a ring one cell wide it would be
        // wrong, giving 8 instead of 5 for 1x5.
        const int ring_cells =
            (ring_width == 1 || ring_height == 1) ? ring_width * ring_height : 2 * (ring_width + ring_height) - 4;
        int x = (kind.corner == TOP_LEFT || kind.corner == BOTTOM_LEFT) ? x0 : x1;
        int y = (kind.corner == TOP_LEFT || kind.corner == TOP_RIGHT) ? y0 : y1;
        int heading = kind.first_step;
        for (int i = 0; i < ring_cells; ++i) {
            const CellIndex cell = cell_index(geo, x, y);
            visited[cell] = true;
            walk[walked++] = cell;
            if (i + 1 == ring_cells) break;
            // Turn until the next cell is on the ring and not yet walked.
            for (int turn = 0; turn < 4; ++turn) {
                const int nx = x + turns[heading].dx, ny = y + turns[heading].dy;
                if (nx >= x0 && nx <= x1 && ny >= y0 && ny <= y1 && !visited[cell_index(geo, nx, ny)]) {
                    x = nx;
                    y = ny;
                    break;
                }
                // The heading carries over to the next cell, so the walk runs straight to a corner
                // before it turns. The bounds test alone would also admit cells inside the ring.
                heading = (heading + 1) & 3;
            }
        }
    }
    for (int i = 0; i < walked; ++i) geo.spiral_order[k][i] = walk[walked - 1 - i];
}

// The words start at the lowest star cell or the cell itself, so that they
// also hold the cell's own candidate bit, which a stone there clears.
void fill_star_words(StarWords& out, CellIndex cell, const CellList<16>& star) {
    int lowest = cell;
    for (int i = 0; i < star.count; ++i) lowest = std::min<int>(lowest, star.cells[i]);
    out.first_word = lowest / CELLS_PER_WORD;
    for (int i = 0; i < star.count; ++i) {
        const int bit = star.cells[i] - out.first_word * CELLS_PER_WORD;
        assert(bit / CELLS_PER_WORD < STAR_WORD_SPAN);
        // Bits are only added here, so the entry must have been cleared first, as build_geometry
        // does.
        out.words[bit / CELLS_PER_WORD] |= uint64_t{1} << (bit % CELLS_PER_WORD);
    }
}

}  // namespace

// Neither side may exceed MAX_BOARD_SIDE, since the tables hold MAX_CELLS cells. May be called
// again for another size.
void build_geometry(Geometry& geo, int width, int height) {
    geo.width = width;
    geo.height = height;
    geo.cell_count = width * height;
    // Cells past the board keep empty lists.
    std::fill(std::begin(geo.neighbours), std::end(geo.neighbours), CellNeighbours{});
    // Entries past cell_count stay 0, which is also a real cell, so readers must stop at
    // cell_count.
    std::fill(&geo.spiral_order[0][0], &geo.spiral_order[0][0] + SPIRAL_COUNT * MAX_CELLS, CellIndex{0});
    std::fill(&geo.ray_steps[0][0], &geo.ray_steps[0][0] + MAX_CELLS * RAY_COUNT, uint8_t{0});
    std::fill(std::begin(geo.star_words), std::end(geo.star_words), StarWords{});

    // Slot 5 is the cell itself, slot 7 two steps to the positive side. These are plain
    // differences that take no account of edges.
    for (int d = 0; d < 4; ++d)
        for (int k = -5; k <= 5; ++k) geo.dir_offset[d][k + 5] = static_cast<int16_t>(k * direction_step(width, d));

    for (int k = 0; k < SPIRAL_COUNT; ++k) build_spiral(geo, k);

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const CellIndex cell = cell_index(geo, x, y);
            CellNeighbours& lists = geo.neighbours[cell];
            fill_list(lists.zone, geo, x, y, ZONE_OFFSETS, 32);
            fill_list(lists.star, geo, x, y, STAR_OFFSETS, 16);
            fill_ray_list(lists.ray, geo, x, y);
            fill_star_words(geo.star_words[cell], cell, lists.star);
            // Counts on-board steps, capped at 5: with x = 2 on a board 15 wide, ray 0 gets 5 and
            // ray 1 gets 2.
            for (int ray = 0; ray < RAY_COUNT; ++ray) {
                int steps = 0;
                while (steps < 5) {
                    const int nx = x + RAY_STEP[ray].dx * (steps + 1);
                    const int ny = y + RAY_STEP[ray].dy * (steps + 1);
                    if (!on_board(geo, nx, ny)) break;
                    ++steps;
                }
                geo.ray_steps[cell][ray] = static_cast<uint8_t>(steps);
            }
        }
    }
}
