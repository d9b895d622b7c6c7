// Elo and sequential test figures on worked examples; the expected numbers
// were worked out apart from this code (python3, same formulas).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "match_statistics.h"

using namespace referee;

namespace {

Pentanomial pentanomial(int64_t p0, int64_t p1, int64_t p2, int64_t p3, int64_t p4) {
    Pentanomial p;
    p.pairs[0] = p0;
    p.pairs[1] = p1;
    p.pairs[2] = p2;
    p.pairs[3] = p3;
    p.pairs[4] = p4;
    return p;
}

}  // namespace

TEST(MatchStatistics, EloAndIntervalFromPairs) {
    // Pair scores k/4 for k = 0..4. For 1 2 4 2 1: mean 0.5, variance 0.075,
    // half width 1.96 * sqrt(0.075 / 10) = 0.1697, so the scores 0.3303 and
    // 0.6697 give -400 * log10(1/s - 1) = -/+122.8.
    // For 2 10 40 30 18: mean 0.63, variance 0.0581, half width 0.0472,
    // Elo 92.5 from [0.5828, 0.6772] -> [58.0, 128.7].
    // Every pair 1-1: no spread, so the interval closes on 0.
    // Every pair won: an unbounded Elo.
    const double inf = INFINITY;
    struct Case {
        Pentanomial p;
        double elo, low, high;
    } cases[] = {
        {pentanomial(1, 2, 4, 2, 1), 0, -122.82, 122.82},
        {pentanomial(2, 10, 40, 30, 18), 92.46, 58.04, 128.75},
        {pentanomial(0, 0, 3, 0, 0), 0, 0, 0},
        {pentanomial(0, 0, 0, 0, 3), inf, inf, inf},
        {pentanomial(3, 0, 0, 0, 0), -inf, -inf, -inf},
    };
    for (const Case& c : cases) {
        EloEstimate e = estimate_elo(c.p);
        ASSERT_TRUE(e.known);
        const double got[] = {e.elo, e.low, e.high}, want[] = {c.elo, c.low, c.high};
        for (int i = 0; i < 3; ++i) {
            if (std::isinf(want[i])) EXPECT_EQ(got[i], want[i]) << "case elo " << c.elo << ", figure " << i;
            else EXPECT_NEAR(got[i], want[i], 0.01) << "case elo " << c.elo << ", figure " << i;
        }
    }
    EXPECT_FALSE(estimate_elo(Pentanomial{}).known);
}

TEST(MatchStatistics, SprtDecidesOnPairs) {
    // elo0 0 and elo1 10 give the scores 0.5 and 0.51439; alpha = beta = 0.05
    // the bounds log(0.05/0.95) = -2.944 and +2.944. The counts carry the
    // prior of 0.2 pairs a bin, so N is 401 or 201 below.
    // 10 60 200 100 30: mean 0.54988, variance 0.047699 -> LLR +5.162 (H1).
    // The mirror image, mean 0.45012 -> LLR -6.902 (H0).
    // 5 30 100 50 15: about +35 Elo, but over 200 pairs only LLR +2.569.
    // 20 80 200 80 20: mean 0.5, variance 0.050187 -> LLR -0.827.
    // 14 pairs all won: mean 0.96667, variance 0.023889 (the prior's spread)
    // -> LLR +4.151; a single won pair only +0.056.
    SprtSettings settings;
    struct Case {
        Pentanomial p;
        double llr;
        SprtDecision decision;
    } cases[] = {
        {pentanomial(10, 60, 200, 100, 30), 5.1624, SprtDecision::ACCEPT_H1},
        {pentanomial(30, 100, 200, 60, 10), -6.9025, SprtDecision::ACCEPT_H0},
        {pentanomial(5, 30, 100, 50, 15), 2.5694, SprtDecision::CONTINUE},
        {pentanomial(20, 80, 200, 80, 20), -0.8269, SprtDecision::CONTINUE},
        {pentanomial(0, 0, 0, 0, 14), 4.1508, SprtDecision::ACCEPT_H1},
        {pentanomial(0, 0, 0, 0, 1), 0.0559, SprtDecision::CONTINUE},
        {pentanomial(0, 0, 0, 0, 0), 0, SprtDecision::CONTINUE},
    };
    for (const Case& c : cases) {
        SprtState s = sprt_state(c.p, settings);
        EXPECT_NEAR(s.lower, -2.9444, 1e-4);
        EXPECT_NEAR(s.upper, 2.9444, 1e-4);
        EXPECT_NEAR(s.llr, c.llr, 1e-3) << "pairs " << pair_count(c.p);
        EXPECT_EQ(s.decision, c.decision) << "llr " << c.llr;
    }
}

TEST(MatchStatistics, PairsCountWhenBothGamesEndedInAnyOrder) {
    PairBook book;
    open_pairs(book, 3);
    // Engine 1 wins game 4 and draws game 5 (pair 2: 3/2), loses game 0 and
    // draws game 1 (pair 0: 1/2); pair 1 stays open.
    EXPECT_FALSE(record_game(book, 4, engine1_half_points(0)));
    EXPECT_FALSE(record_game(book, 1, engine1_half_points(-1)));
    EXPECT_FALSE(record_game(book, 2, engine1_half_points(1)));
    EXPECT_TRUE(record_game(book, 5, engine1_half_points(-1)));
    EXPECT_TRUE(record_game(book, 0, engine1_half_points(1)));
    const int64_t want[5] = {0, 1, 0, 1, 0};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(book.pentanomial.pairs[k], want[k]) << k;
}

TEST(MatchStatistics, SprtSettingsAreReadOrRefused) {
    SprtSettings s;
    std::string error;
    ASSERT_TRUE(parse_sprt("elo0=-5 elo1=5.5  alpha=0.1 beta=0.2 ", s, error)) << error;
    EXPECT_EQ(s.elo0, -5);
    EXPECT_EQ(s.elo1, 5.5);
    EXPECT_EQ(s.alpha, 0.1);
    EXPECT_EQ(s.beta, 0.2);
    for (const char* bad : {"elo2=3", "elo1", "alpha=x", "alpha=0", "alpha=0.5 beta=0.5", "elo0=10 elo1=10"}) {
        SprtSettings settings;
        error.clear();
        EXPECT_FALSE(parse_sprt(bad, settings, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}
