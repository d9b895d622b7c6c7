/*
 * Keeps the pair counts of a match and derives an Elo estimate and a sequential test from them.
 * open_pairs must size the book before record_game files results in it; a pair enters the
 * pentanomial when its second game arrives. estimate_elo and sprt_state both reduce the
 * pentanomial to a mean and variance through pair_moments, the former on the raw counts and the
 * latter with a small prior. They keep no state, so each call judges just the counts it is given.
 */
#include "match_statistics.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace referee {

namespace {

// The mean and variance of a pair's score scaled to 0..1 (its points / 2),
// with `prior` pairs added to every bin.
struct PairMoments {
    double pairs = 0, mean = 0, variance = 0;
};

PairMoments pair_moments(const Pentanomial& p, double prior) {
    PairMoments m;
    for (int k = 0; k < 5; ++k) {
        double n = static_cast<double>(p.pairs[k]) + prior;
        m.pairs += n;
        // Bin k holds pairs worth k half points, so k / 4 maps the bins to 0, 0.25, 0.5, 0.75 and
        // 1.
        m.mean += n * k / 4.0;
    }
    if (m.pairs <= 0) return m;
    m.mean /= m.pairs;
    for (int k = 0; k < 5; ++k) {
        double d = k / 4.0 - m.mean;
        m.variance += (static_cast<double>(p.pairs[k]) + prior) * d * d;
    }
    m.variance /= m.pairs;
    return m;
}

// One virtual pair spread over the five bins keeps the variance above zero
// (a run of equal pairs) and keeps a few lucky pairs from ending the test.
constexpr double SPRT_PRIOR = 0.2;

// The whole text must be a finite number: "0.05x" fails because strtod stops at the x. The value
// is overwritten even on failure.
bool read_number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

}  // namespace

int64_t pair_count(const Pentanomial& p) {
    int64_t n = 0;
    for (int64_t c : p.pairs) n += c;
    return n;
}

int engine1_half_points(int winner) { return winner < 0 ? 1 : winner == 0 ? 2 : 0; }

void open_pairs(PairBook& book, int pairs) {
    book.half_points.assign(static_cast<size_t>(2 * pairs), -1);
    book.pentanomial = Pentanomial{};
}

bool record_game(PairBook& book, int game, int half_points) {
    book.half_points[static_cast<size_t>(game)] = half_points;
    // Flipping the lowest bit finds the other game of the pair: 6 and 7 point to each other. Each
    // game must be recorded once, since a repeat would count its finished pair again.
    int partner = book.half_points[static_cast<size_t>(game ^ 1)];
    if (partner < 0) return false;
    // A win (2) and a draw (1) go to bin 3, the 3/2 points bin.
    ++book.pentanomial.pairs[half_points + partner];
    return true;
}

// Equal ratings give 0.5; 400 Elo more gives 1 / 1.1, about 0.909.
double elo_to_score(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

double score_to_elo(double score) {
    if (score <= 0) return -std::numeric_limits<double>::infinity();
    if (score >= 1) return std::numeric_limits<double>::infinity();
    return 400.0 * std::log10(score / (1.0 - score));
}

EloEstimate estimate_elo(const Pentanomial& p) {
    EloEstimate e;
    PairMoments m = pair_moments(p, 0);
    if (m.pairs <= 0) return e;
    e.known = true;
    e.score = m.mean;
    e.elo = score_to_elo(m.mean);
    // With 100 pairs, mean 0.55 and variance 0.04 this is 1.96 * 0.02 = 0.039. An end that leaves
    // 0..1 becomes infinite in score_to_elo.
    double half_width = 1.96 * std::sqrt(m.variance / m.pairs);
    e.low = score_to_elo(m.mean - half_width);
    e.high = score_to_elo(m.mean + half_width);
    return e;
}

// Keys that are not named keep the values already in settings, so an empty text tests those alone.
// Words are stored as they are read, so a failure can leave settings partly changed.
bool parse_sprt(const std::string& text, SprtSettings& settings, std::string& error) {
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        size_t equals = word.find('=');
        std::string key = word.substr(0, equals);
        double value = 0;
        if (equals == std::string::npos || !read_number(word.substr(equals + 1), value)) {
            error = "sprt: " + word + " is not key=number";
            return false;
        }
        if (key == "elo0") settings.elo0 = value;
        else if (key == "elo1") settings.elo1 = value;
        else if (key == "alpha") settings.alpha = value;
        else if (key == "beta") settings.beta = value;
        else {
            error = "sprt: unknown key " + key + " (elo0, elo1, alpha, beta)";
            return false;
        }
    }
    // Equal Elos would hold the ratio at zero for good. A sum below 1 keeps the lower bound
    // negative and the upper positive: 0.05 and 0.05 give about -2.944 and +2.944.
    if (settings.elo0 == settings.elo1) error = "sprt: elo0 and elo1 must differ";
    else if (!(settings.alpha > 0 && settings.beta > 0 && settings.alpha + settings.beta < 1))
        error = "sprt: alpha and beta must be above 0 with a sum below 1";
    else return true;
    return false;
}

SprtState sprt_state(const Pentanomial& p, const SprtSettings& settings) {
    SprtState state;
    state.lower = std::log(settings.beta / (1 - settings.alpha));
    state.upper = std::log((1 - settings.beta) / settings.alpha);
    // Without pairs the bounds are still filled in for printing, and the decision stays CONTINUE.
    if (pair_count(p) == 0) return state;
    // The normal approximation of the log-likelihood ratio between the two
    // logistic scores, with the pair score's variance taken from the data.
    PairMoments m = pair_moments(p, SPRT_PRIOR);
    double s0 = elo_to_score(settings.elo0), s1 = elo_to_score(settings.elo1);
    // The sign depends on which side of the midpoint of s0 and s1 the mean lies. Elo 0 and 10 give
    // 0.5 and about 0.514, so a mean above roughly 0.507 favours H1. The prior is part of m.pairs:
    // 100 real pairs count as 101.
    state.llr = m.pairs * (s1 - s0) * (2 * m.mean - s0 - s1) / (2 * m.variance);
    if (state.llr >= state.upper) state.decision = SprtDecision::ACCEPT_H1;
    else if (state.llr <= state.lower) state.decision = SprtDecision::ACCEPT_H0;
    return state;
}

const char* decision_name(SprtDecision decision) {
    switch (decision) {
        case SprtDecision::ACCEPT_H0: return "H0 accepted";
        case SprtDecision::ACCEPT_H1: return "H1 accepted";
        case SprtDecision::CONTINUE: break;
    }
    return "continue";
}

}  // namespace referee
