// Elo and sequential test figures of a match, counted on game pairs: the two
// games of one opening, one with each engine as black. Scoring a pair as a
// whole cancels most of what the opening gives one colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace referee {

// Pairs by engine 1's points in them: 0, 1/2, 1, 3/2, 2.
struct Pentanomial {
    int64_t pairs[5] = {0, 0, 0, 0, 0};
};

int64_t pair_count(const Pentanomial& p);

// The half points (0..2) engine 1 got from a game won by `winner` (-1 a draw).
int engine1_half_points(int winner);

// Games 2p and 2p+1 make pair p; they may end in any order.
struct PairBook {
    std::vector<int> half_points;  // per game; -1 until it ends
    Pentanomial pentanomial;
};

void open_pairs(PairBook& book, int pairs);
// True when the game completed its pair, which then counts in the pentanomial.
bool record_game(PairBook& book, int game, int half_points);

double elo_to_score(double elo);
// +-infinity for a score of 1 or 0.
double score_to_elo(double score);

struct EloEstimate {
    bool known = false;  // false without a complete pair
    double score = 0;    // engine 1's mean score a game
    double elo = 0;
    double low = 0, high = 0;  // the 95% interval
};

EloEstimate estimate_elo(const Pentanomial& p);

struct SprtSettings {
    double elo0 = 0, elo1 = 10;
    double alpha = 0.05, beta = 0.05;
};

// Reads blank-separated key=value words (elo0, elo1, alpha, beta) into
// settings; false (and a message) on an unknown key, a bad value or settings
// that make no test.
bool parse_sprt(const std::string& text, SprtSettings& settings, std::string& error);

enum class SprtDecision { CONTINUE, ACCEPT_H0, ACCEPT_H1 };

struct SprtState {
    double llr = 0;
    double lower = 0, upper = 0;
    SprtDecision decision = SprtDecision::CONTINUE;
};

SprtState sprt_state(const Pentanomial& p, const SprtSettings& settings);

const char* decision_name(SprtDecision decision);

}  // namespace referee
