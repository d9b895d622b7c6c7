// What the referee counts over a match, and how it prints it.
#pragma once

#include <cstdio>

#include "match.h"
#include "match_statistics.h"

namespace referee {

struct Totals {
    int games = 0, wins[2] = {0, 0}, black_wins = 0, white_wins = 0, draws = 0;
    int illegal = 0, forbidden = 0, crashes = 0, timeouts = 0, late = 0, protocol_errors = 0;
    int start_failures = 0, bad_exits = 0, max_reply_ms = 0;
    long peak_rss_kib[2] = {0, 0};
    long moves = 0;
    // Under Swap2: how often each answer was given, how often each engine
    // ended with black, and the slowest opening answer.
    bool swap2 = false;
    int swap2_steps[6] = {0, 0, 0, 0, 0, 0};
    int black_games[2] = {0, 0};
    int max_opening_ms = 0;
};

void add_game(Totals& totals, const GameResult& result);

// One line for the game, with its moves when it did not end on the board and
// its Swap2 answers.
void print_game(std::FILE* out, int game, const GameResult& result);

// Score, pentanomial, Elo, faults and, with sprt, the test's state.
void print_statistics(std::FILE* out, const Totals& totals, const Pentanomial& pentanomial, const SprtSettings* sprt);

// The closing lines; the last one, SUMMARY, is read by scripts.
void print_totals(std::FILE* out, const Totals& totals, int timeout_turn);

}  // namespace referee
