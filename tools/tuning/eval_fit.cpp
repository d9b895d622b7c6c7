// Evaluation fitting: plays self-play games at a fixed node count from an
// opening suite, keeps every quiet position the games pass through with the
// side to move's tallies, and fits the outcome of the game from the side to
// move's view by logistic regression on those tallies.
//
//   eval_fit --rule 0|1|2 --size N --openings FILE [--games N] [--nodes N]
//            [--random-moves K] [--seed S] [--classic] [--threat-free] [--shapes] [--data FILE]
//   eval_fit --samples FILE [--shapes] [--ridge L]
//
// --threat-free keeps only positions with no three or four of either colour,
// where the tallies describe shape rather than a fight under way. --shapes
// fits the pattern classes of the stones' lines instead of the tallies, and
// --samples refits the samples an earlier run wrote with --data.
// Each game starts from an opening of the suite (in turn) and K random moves
// next to the stones, so that games from one opening differ. It prints the
// log-loss of the classic evaluation's score difference alone beside that of
// the fitted weights, and the weights scaled to the score difference's.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/rule.h"
#include "patterns/pattern_tables.h"
#include "position/evaluation.h"
#include "position/geometry.h"
#include "position/hash_keys.h"
#include "position/move_making.h"
#include "position/position.h"
#include "referee/match.h"
#include "search/cell_threats.h"
#include "search/move_choice.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/transposition_table.h"

namespace {

// The tallies a quiet position's value is fitted on, from the side to move's view.
enum Feature {
    SCORE_DIFFERENCE,
    OWN_SCORE,
    OWN_CLOSED_THREES,
    OPPONENT_CLOSED_THREES,
    OWN_THREES,
    OPPONENT_THREES,
    OPPONENT_DOUBLE_THREES,
    OPPONENT_FOURS,
    OWN_FOUR_POINTS,
    OPPONENT_FOUR_POINTS,
    OWN_THREE_POINTS,
    OPPONENT_THREE_POINTS,
    FEATURE_COUNT
};
constexpr const char* FEATURE_NAMES[FEATURE_COUNT] = {
    "score difference",       "own score",        "own closed threes",
    "opponent closed threes", "own threes",       "opponent threes",
    "opponent double threes", "opponent fours",   "own four points",
    "opponent four points",   "own three points", "opponent three points",
};

// Empty cells next to the stones where a stone of colour would make a four,
// and where it would make an open three.
template <Rule R>
void count_points(const Position& pos, int colour, double& fours, double& threes) {
    const LineEntry* table = line_table_for<R>(colour);
    fours = threes = 0;
    for (int c = 0; c < pos.geo->cell_count; ++c) {
        const CellState& state = pos.cells[c];
        if (state.stone != EMPTY || state.zone_count <= 0) continue;
        LineEntry e[4];
        read_entries(state, table, colour, e);
        bool four = false, three = false;
        for (const LineEntry& entry : e) {
            four |= entry.patternClass == FOUR_A || entry.patternClass == FOUR_B;
            three |= entry.patternClass == THREE_A || entry.patternClass == THREE_B;
        }
        fours += four;
        threes += three;
    }
}

// Counts are of stones, so an open three adds three to its category.
void tally_features(const Position& pos, Rule rule, int side, double* f) {
    with_rule(rule, [&](auto r) {
        constexpr Rule R = decltype(r)::value;
        count_points<R>(pos, side, f[OWN_FOUR_POINTS], f[OWN_THREE_POINTS]);
        count_points<R>(pos, side ^ 3, f[OPPONENT_FOUR_POINTS], f[OPPONENT_THREE_POINTS]);
    });
    const ColourTally& own = pos.tally[side];
    const ColourTally& opp = pos.tally[side ^ 3];
    f[SCORE_DIFFERENCE] = own.score - opp.score;
    f[OWN_SCORE] = own.score;
    f[OWN_CLOSED_THREES] = own.category_count[CAT_CLOSED_THREE];
    f[OPPONENT_CLOSED_THREES] = opp.category_count[CAT_CLOSED_THREE];
    f[OWN_THREES] = own.category_count[CAT_THREE] + own.category_count[CAT_DOUBLE_THREE];
    f[OPPONENT_THREES] = opp.category_count[CAT_THREE];
    f[OPPONENT_DOUBLE_THREES] = opp.category_count[CAT_DOUBLE_THREE];
    f[OPPONENT_FOURS] = opp.category_count[CAT_FOUR] + opp.category_count[CAT_FOUR_THREE];
}

// The pattern classes a stone can hold in a line of a quiet position, each a
// feature of its own: the side to move's stones and directions of that class
// less the opponent's. A last feature says whether black is to move: the
// colour decides much of a game, and the side to move has one stone fewer
// when white, so without it the classes' weights would stand in for it.
constexpr PatternClass SHAPE_CLASSES[] = {FOUR_B, THREE_A, THREE_B, THREE_C, THREE_D, TWO_A, TWO_B, TWO_C, TWO_D,
                                          TWO_E,  TWO_F,   TWO_G,   TWO_H,   ONE_A,   ONE_B, ONE_C, ONE_D, ONE_E};
constexpr int SHAPE_CLASS_COUNT = sizeof(SHAPE_CLASSES) / sizeof(SHAPE_CLASSES[0]);
constexpr int SHAPE_COUNT = SHAPE_CLASS_COUNT + 1;
constexpr const char* SHAPE_NAMES[SHAPE_COUNT] = {
    "four B", "three A", "three B", "three C", "three D", "two A", "two B", "two C", "two D",        "two E",
    "two F",  "two G",   "two H",   "one A",   "one B",   "one C", "one D", "one E", "black to move"};

void shape_features(const Position& pos, Rule rule, int side, double* f) {
    int count[4][PATTERN_CLASS_COUNT] = {};
    with_rule(rule, [&](auto r) {
        constexpr Rule R = decltype(r)::value;
        for (int i = 0; i < pos.stone_count; ++i) {
            const int colour = pos.stones[i].code;
            if (colour != BLACK && colour != WHITE) continue;
            const LineEntry* table = line_table_for<R>(colour);
            const CellState& state = pos.cells[pos.stones[i].cell];
            for (int d = 0; d < 4; ++d) ++count[colour][table[line_code(state, d, colour)].patternClass];
        }
    });
    for (int k = 0; k < SHAPE_CLASS_COUNT; ++k)
        f[k] = count[side][SHAPE_CLASSES[k]] - count[side ^ 3][SHAPE_CLASSES[k]];
    f[SHAPE_CLASS_COUNT] = side == BLACK;
}

constexpr int MAX_FEATURES = FEATURE_COUNT > SHAPE_COUNT ? FEATURE_COUNT : SHAPE_COUNT;

struct Sample {
    double features[MAX_FEATURES];
    double score_difference;
    double outcome;  // 1 the side to move won, 0 it lost, 0.5 a draw
};

struct Options {
    Rule rule = RULE_FREESTYLE;
    int size = 15;
    int games = 200;
    int nodes = 5000;
    int random_moves = 2;
    unsigned seed = 1;
    bool classic = false;
    bool threat_free = false;
    bool shapes = false;  // fit the shape classes instead of the tallies
    const char* openings = nullptr;
    const char* data = nullptr;
    const char* samples = nullptr;  // read a --data file instead of playing
    double ridge = 1e-7;            // per sample, on every weight but the intercept
};

struct Player {
    Geometry geometry;
    Position position;
    TranspositionTable table;
    SearchLimits limits;
    SearchState state;
};

// A stopped search leaves the position mid-line, so it is rebuilt first.
bool place(Position& pos, Rule rule, CellIndex cell) {
    rebuild_position(pos, rule);
    if (cell == NO_MOVE || pos.cells[cell].stone != EMPTY) return false;
    pos.stones[pos.stone_count++] = StoneEntry{cell, pos.side_to_move};
    pos.side_to_move ^= 3;
    rebuild_position(pos, rule);
    return true;
}

bool has_five(const Position& pos, int colour) { return pos.tally[colour].category_count[CAT_FIVE] > 0; }

// An empty cell next to a stone, at random; NO_MOVE when there is none.
CellIndex random_neighbour(const Position& pos, std::mt19937& rng) {
    std::vector<CellIndex> cells;
    for (int c = 0; c < pos.geo->cell_count; ++c)
        if (pos.cells[c].stone == EMPTY && pos.cells[c].zone_count > 0) cells.push_back(static_cast<CellIndex>(c));
    if (cells.empty()) return NO_MOVE;
    return cells[std::uniform_int_distribution<size_t>(0, cells.size() - 1)(rng)];
}

bool has_threats(const Position& pos) {
    for (const int colour : {BLACK, WHITE}) {
        const int32_t* count = pos.tally[colour].category_count;
        for (const Category c : {CAT_FOUR_WIN, CAT_FOUR_THREE, CAT_FOUR, CAT_DOUBLE_THREE, CAT_THREE})
            if (count[c] > 0) return true;
    }
    return false;
}

// One game; its quiet positions go to samples with the outcome filled in at the end.
void play_game(Player& p, const Options& o, const referee::Opening& opening, std::mt19937& rng,
               std::vector<Sample>& samples) {
    Position& pos = p.position;
    reset_position(pos, p.geometry);
    rebuild_position(pos, o.rule);
    const int centre = o.size / 2;
    for (const referee::Move& m : opening)
        if (!place(pos, o.rule, cell_index(pos, centre + m.x, centre + m.y))) return;
    for (int k = 0; k < o.random_moves; ++k)
        if (!place(pos, o.rule, random_neighbour(pos, rng))) return;

    struct Seen {
        Sample sample;
        int side;
    };
    std::vector<Seen> seen;
    int winner = EMPTY;
    while (pos.stone_count < pos.geo->cell_count) {
        const int side = pos.side_to_move;
        const int32_t eval = evaluate(pos, side);
        if (eval != WIN && eval != LOSS && (!o.threat_free || !has_threats(pos))) {
            Seen s{};
            s.side = side;
            if (o.shapes) shape_features(pos, o.rule, side, s.sample.features);
            else tally_features(pos, o.rule, side, s.sample.features);
            s.sample.score_difference = pos.tally[side].score - pos.tally[side ^ 3].score;
            seen.push_back(s);
        }
        start_turn_clock(p.limits, UNREACHED_BUDGET_MS);
        p.limits.max_nodes = o.nodes;
        const SearchOptions& options = o.classic ? CLASSIC_SEARCH : DEFAULT_SEARCH;
        const CellIndex move = choose_move(pos, o.rule, p.table, p.limits, options, p.state);
        if (!place(pos, o.rule, move)) break;
        if (has_five(pos, side)) {
            winner = side;
            break;
        }
    }
    for (Seen& s : seen) {
        s.sample.outcome = winner == EMPTY ? 0.5 : winner == s.side ? 1.0 : 0.0;
        samples.push_back(s.sample);
    }
}

double sigmoid(double x) { return 1 / (1 + std::exp(-x)); }

// The first n features of a sample, or its score difference alone when n is 0.
inline double feature(const Sample& s, int n, int i) { return n == 0 ? s.score_difference : s.features[i]; }

// Mean log-loss of the weights w (n features, or the score difference alone
// when n is 0, then the intercept) over the samples.
double log_loss(const std::vector<Sample>& samples, const std::vector<double>& w, int n) {
    const int used = n == 0 ? 1 : n;
    double sum = 0;
    for (const Sample& s : samples) {
        double z = w[used];
        for (int i = 0; i < used; ++i) z += w[i] * feature(s, n, i);
        const double p = std::fmin(std::fmax(sigmoid(z), 1e-9), 1 - 1e-9);
        sum -= s.outcome * std::log(p) + (1 - s.outcome) * std::log(1 - p);
    }
    return sum / static_cast<double>(samples.size());
}

// Newton's method on the features (as log_loss reads them) plus an intercept.
std::vector<double> fit(const std::vector<Sample>& samples, int n, double ridge) {
    const int used = n == 0 ? 1 : n;
    const int N = used + 1;
    std::vector<double> w(N, 0.0);
    for (int iteration = 0; iteration < 25; ++iteration) {
        std::vector<std::vector<double>> a(N, std::vector<double>(N + 1, 0.0));
        std::vector<double> x(N);
        for (const Sample& s : samples) {
            for (int i = 0; i < used; ++i) x[i] = feature(s, n, i);
            x[used] = 1;
            double z = 0;
            for (int i = 0; i < N; ++i) z += w[i] * x[i];
            const double p = sigmoid(z);
            for (int i = 0; i < N; ++i) {
                a[i][N] += (p - s.outcome) * x[i];
                for (int j = 0; j < N; ++j) a[i][j] += p * (1 - p) * x[i] * x[j];
            }
        }
        // The ridge keeps unused and rare features solvable, and rare ones small.
        for (int i = 0; i < N; ++i) {
            const double penalty = (i < used ? ridge : 1e-7) * static_cast<double>(samples.size());
            a[i][i] += penalty + 1e-6;
            if (i < used) a[i][N] += penalty * w[i];
        }
        // Solve hessian * step = gradient by Gauss-Jordan elimination.
        for (int col = 0; col < N; ++col) {
            int pivot = col;
            for (int r = col + 1; r < N; ++r)
                if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
            std::swap(a[col], a[pivot]);
            for (int r = 0; r < N; ++r) {
                if (r == col || a[col][col] == 0) continue;
                const double f = a[r][col] / a[col][col];
                for (int k = col; k <= N; ++k) a[r][k] -= f * a[col][k];
            }
        }
        for (int i = 0; i < N; ++i)
            if (a[i][i] != 0) w[i] -= a[i][N] / a[i][i];
    }
    return w;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(arg, "--classic") == 0) {
            o.classic = true;
            continue;
        }
        if (std::strcmp(arg, "--threat-free") == 0) {
            o.threat_free = true;
            continue;
        }
        if (std::strcmp(arg, "--shapes") == 0) {
            o.shapes = true;
            continue;
        }
        if (!value) return false;
        ++i;
        if (std::strcmp(arg, "--rule") == 0) o.rule = static_cast<Rule>(std::atoi(value));
        else if (std::strcmp(arg, "--size") == 0) o.size = std::atoi(value);
        else if (std::strcmp(arg, "--games") == 0) o.games = std::atoi(value);
        else if (std::strcmp(arg, "--nodes") == 0) o.nodes = std::atoi(value);
        else if (std::strcmp(arg, "--random-moves") == 0) o.random_moves = std::atoi(value);
        else if (std::strcmp(arg, "--seed") == 0) o.seed = static_cast<unsigned>(std::atoi(value));
        else if (std::strcmp(arg, "--openings") == 0) o.openings = value;
        else if (std::strcmp(arg, "--data") == 0) o.data = value;
        else if (std::strcmp(arg, "--samples") == 0) o.samples = value;
        else if (std::strcmp(arg, "--ridge") == 0) o.ridge = std::atof(value);
        else return false;
    }
    return (o.openings || o.samples) && o.rule >= RULE_FREESTYLE && o.rule <= RULE_RENJU && o.size >= 5 && o.size <= 32;
}

// Samples of a --data file: outcome, score difference, then count features,
// one sample a line. A line with another number of fields fails the read.
bool read_samples(const char* path, int count, std::vector<Sample>& samples) {
    std::FILE* in = std::fopen(path, "r");
    if (!in) return false;
    char line[1024];
    bool ok = true;
    while (ok && std::fgets(line, sizeof line, in)) {
        Sample s{};
        double field[MAX_FEATURES + 2];
        int fields = 0;
        char* end = line;
        for (char* at = line; fields < MAX_FEATURES + 2; at = end) {
            const double v = std::strtod(at, &end);
            if (end == at) break;
            field[fields++] = v;
        }
        ok = fields == count + 2;
        if (!ok) break;
        s.outcome = field[0];
        s.score_difference = field[1];
        for (int i = 0; i < count; ++i) s.features[i] = field[i + 2];
        samples.push_back(s);
    }
    std::fclose(in);
    return ok;
}

bool play_games(const Options& o, std::vector<Sample>& samples) {
    std::vector<referee::Opening> openings;
    std::string error;
    if (!referee::read_openings(o.openings, openings, error) || openings.empty()) {
        std::fprintf(stderr, "%s\n", error.empty() ? "no openings" : error.c_str());
        return false;
    }
    init_pattern_tables();
    make_hash_keys();
    const auto player = std::make_unique<Player>();
    build_geometry(player->geometry, o.size, o.size);
    tt_resize(player->table, 64 * 1024, 0);
    std::mt19937 rng(o.seed);
    for (int g = 0; g < o.games; ++g) {
        play_game(*player, o, openings[static_cast<size_t>(g) % openings.size()], rng, samples);
        if ((g + 1) % 100 == 0) std::fprintf(stderr, "%d games, %zu positions\n", g + 1, samples.size());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: eval_fit --rule 0|1|2 --size N --openings FILE [--games N] [--nodes N] "
                     "[--random-moves K] [--seed S] [--classic] [--threat-free] [--shapes] [--data FILE]\n"
                     "       eval_fit --samples FILE [--shapes] [--ridge L]\n");
        return 2;
    }
    const int count = o.shapes ? SHAPE_COUNT : FEATURE_COUNT;
    std::vector<Sample> samples;
    if (o.samples) {
        if (!read_samples(o.samples, count, samples)) {
            std::fprintf(stderr, "%s is not a file of samples with %d features\n", o.samples, count);
            return 2;
        }
    } else if (!play_games(o, samples)) {
        return 2;
    }
    if (samples.empty()) {
        std::fprintf(stderr, "no quiet positions\n");
        return 1;
    }
    const char* const* names = o.shapes ? SHAPE_NAMES : FEATURE_NAMES;
    if (o.data) {
        std::FILE* out = std::fopen(o.data, "w");
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", o.data);
            return 2;
        }
        for (const Sample& s : samples) {
            std::fprintf(out, "%.1f %g", s.outcome, s.score_difference);
            for (int i = 0; i < count; ++i) std::fprintf(out, " %g", s.features[i]);
            std::fprintf(out, "\n");
        }
        std::fclose(out);
    }

    // The last fifth of the games' samples is kept out of the fit, to show
    // what the weights predict of positions they were not fitted on.
    const std::vector<Sample> fitted(samples.begin(), samples.begin() + static_cast<long>(samples.size() * 4 / 5));
    const std::vector<Sample> held(samples.begin() + static_cast<long>(fitted.size()), samples.end());
    const std::vector<double> w_score = fit(fitted, 0, 0);
    const std::vector<double> w_all = fit(fitted, count, o.ridge);
    const char* what = o.shapes ? "shapes" : "tallies";
    std::printf("%zu positions, %zu fitted and %zu held out\n", samples.size(), fitted.size(), held.size());
    std::printf("log-loss fitted: score difference %.5f, all %s %.5f\n", log_loss(fitted, w_score, 0), what,
                log_loss(fitted, w_all, count));
    if (!held.empty())
        std::printf("log-loss held out: score difference %.5f, all %s %.5f\n", log_loss(held, w_score, 0), what,
                    log_loss(held, w_all, count));
    std::printf("score difference alone: weight %.5f, intercept %.4f\n", w_score[0], w_score[1]);
    // Shapes in units of the score difference's weight alone, so that they
    // read as line scores; tallies in units of the fitted score difference's.
    const double unit = o.shapes ? w_score[0] : w_all[0];
    std::printf("weights in units of the score difference's:\n");
    for (int i = 0; i < count; ++i) std::printf("  %-22s %8.2f\n", names[i], w_all[i] / unit);
    std::printf("  %-22s %8.2f\n", "intercept", w_all[count] / unit);
    return 0;
}
