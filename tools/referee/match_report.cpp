/*
 * Adds finished games up into running totals and prints them as text: a line or more per game,
 * interim statistics and a closing summary. add_game must see each GameResult once, and the print
 * functions only read what it gathered. The pair statistics come separately, as a Pentanomial from
 * the caller. Engines are indexed 0 and 1 inside but printed as 1 and 2, and the Swap2 figures are
 * gathered and shown only while totals.swap2 is set.
 */
#include "match_report.h"

#include <string>

namespace referee {

namespace {

// The step's enum value is the index into swap2_steps, so that array must cover each enumerator. A
// game whose colours were never settled adds its answers but no black game.
void add_swap2(Totals& totals, const GameResult& r) {
    for (const Swap2Record& answer : r.swap2) ++totals.swap2_steps[static_cast<int>(answer.step)];
    if (r.black >= 0) ++totals.black_games[r.black];
    if (r.max_opening_ms > totals.max_opening_ms) totals.max_opening_ms = r.max_opening_ms;
}

// Joins the answers in order, each as engine, step name, placed cells and reply time, with "; "
// between them. An answer without cells goes straight from the step name to the time.
std::string swap2_account(const GameResult& r) {
    std::string text;
    for (const Swap2Record& answer : r.swap2) {
        if (!text.empty()) text += "; ";
        text += "engine ";
        text += std::to_string(answer.engine + 1);
        text += ' ';
        text += swap2_step_name(answer.step);
        for (Move cell : answer.cells) {
            text += ' ';
            text += std::to_string(cell.x);
            text += ',';
            text += std::to_string(cell.y);
        }
        text += " (";
        text += std::to_string(answer.reply_ms);
        text += " ms)";
    }
    // Empty when the opening ended before an answer was accepted, for instance after a failed
    // start.
    return text.empty() ? "no answer" : text;
}

int steps(const Totals& totals, Swap2Step step) { return totals.swap2_steps[static_cast<int>(step)]; }

}  // namespace

// totals.swap2 has to be set before the first call, or the Swap2 figures of earlier games are
// missing.
void add_game(Totals& totals, const GameResult& r) {
    ++totals.games;
    totals.moves += r.moves;
    if (r.winner < 0) ++totals.draws;
    else {
        ++totals.wins[r.winner];
        // A game lost in a Swap2 opening was won by neither colour.
        if (r.black >= 0) (r.winner == r.black ? totals.black_wins : totals.white_wins) += 1;
    }
    // FIVE and DRAW need no counter here, as wins and draws are counted above. The faults are not
    // split by engine.
    switch (r.ending) {
        case Ending::ILLEGAL: ++totals.illegal; break;
        case Ending::FORBIDDEN: ++totals.forbidden; break;
        case Ending::CRASH: ++totals.crashes; break;
        // Overrunning a single turn and running out of match time share one counter.
        case Ending::TIMEOUT:
        case Ending::MATCH_TIME: ++totals.timeouts; break;
        case Ending::START_FAILED: ++totals.start_failures; break;
        default: break;
    }
    totals.late += r.late_replies;
    totals.protocol_errors += r.protocol_errors;
    totals.bad_exits += r.bad_exits;
    // Reply times and memory keep the largest value seen, unlike the sums above.
    if (r.max_reply_ms > totals.max_reply_ms) totals.max_reply_ms = r.max_reply_ms;
    for (int e = 0; e < 2; ++e)
        if (r.peak_rss_kib[e] > totals.peak_rss_kib[e]) totals.peak_rss_kib[e] = r.peak_rss_kib[e];
    if (totals.swap2) add_swap2(totals, r);
}

// `game` counts from 0 and is printed from 1. The score is from engine 1's side, whichever colour
// it played.
void print_game(std::FILE* out, int game, const GameResult& r) {
    const char* score = r.winner < 0 ? "1/2-1/2" : r.winner == 0 ? "1-0" : "0-1";
    const std::string colours = r.black < 0 ? "colours unsettled" : "engine " + std::to_string(r.black + 1) + " black";
    std::fprintf(out, "game %d: %s, %s %s after %d moves (%s); largest reply %d ms, late %d\n", game + 1,
                 colours.c_str(), score, ending_name(r.ending), r.moves, r.detail.c_str(), r.max_reply_ms,
                 r.late_replies);
    // Unsettled colours force this line even without answers, and it then reads "no answer".
    if (!r.swap2.empty() || r.black < 0) std::fprintf(out, "  swap2: %s\n", swap2_account(r).c_str());
    // Enough to replay a suspicious game by hand.
    if (r.ending != Ending::FIVE && r.ending != Ending::DRAW) std::fprintf(out, "  moves: %s\n", r.record.c_str());
    // No blank follows the colon in the format because late_moves begins each entry with one.
    if (r.late_replies > 0) std::fprintf(out, "  late replies at move:%s\n", r.late_moves.c_str());
}

// `sprt` may be null, which leaves out the last line.
void print_statistics(std::FILE* out, const Totals& totals, const Pentanomial& pentanomial, const SprtSettings* sprt) {
    std::fprintf(out, "statistics after %d games, %lld pairs:\n", totals.games,
                 static_cast<long long>(pair_count(pentanomial)));
    // A draw counts half: 3 wins, 1 loss and 2 draws give (3 + 1) / 6 = 0.667. The test on games
    // avoids dividing by zero before the first one.
    double score = totals.games > 0 ? (totals.wins[0] + 0.5 * totals.draws) / totals.games : 0;
    std::fprintf(out, "  score: engine 1 %d-%d-%d (wins-losses-draws), %.3f a game\n", totals.wins[0], totals.wins[1],
                 totals.draws, score);
    const int64_t* n = pentanomial.pairs;
    std::fprintf(out, "  pentanomial: %lld %lld %lld %lld %lld (pairs where engine 1 scored 0, 1/2, 1, 3/2, 2)\n",
                 static_cast<long long>(n[0]), static_cast<long long>(n[1]), static_cast<long long>(n[2]),
                 static_cast<long long>(n[3]), static_cast<long long>(n[4]));
    EloEstimate elo = estimate_elo(pentanomial);
    // Until a pair is complete there is no estimate to show, so the numbers are replaced by a
    // note.
    if (elo.known)
        std::fprintf(out, "  elo: %+.1f, 95%% interval [%+.1f, %+.1f], pair score %.3f\n", elo.elo, elo.low, elo.high,
                     elo.score);
    else std::fprintf(out, "  elo: no complete pair yet\n");
    // Forfeits are a sum of faults, not of lost games: a game that one engine lost by crashing and
    // after which the other exited badly adds 2.
    std::fprintf(out,
                 "  faults: illegal moves %d, forbidden moves %d, forfeits %d (crashes %d, start failures %d, bad "
                 "exits %d), timeouts %d, late replies %d, protocol errors %d\n",
                 totals.illegal, totals.forbidden, totals.crashes + totals.start_failures + totals.bad_exits,
                 totals.crashes, totals.start_failures, totals.bad_exits, totals.timeouts, totals.late,
                 totals.protocol_errors);
    if (totals.swap2)
        std::fprintf(out, "  swap2: engine 1 black in %d games, engine 2 in %d; largest opening answer %d ms\n",
                     totals.black_games[0], totals.black_games[1], totals.max_opening_ms);
    if (!sprt) return;
    SprtState state = sprt_state(pentanomial, *sprt);
    std::fprintf(out, "  sprt elo0=%g elo1=%g alpha=%g beta=%g: llr %+.3f, bounds [%+.3f, %+.3f], %s\n", sprt->elo0,
                 sprt->elo1, sprt->alpha, sprt->beta, state.llr, state.lower, state.upper,
                 decision_name(state.decision));
}

void print_totals(std::FILE* out, const Totals& totals, int timeout_turn) {
    std::fprintf(
        out, "games %d: engine 1 wins %d, engine 2 wins %d, draws %d (black wins %d, white wins %d), %ld moves\n",
        totals.games, totals.wins[0], totals.wins[1], totals.draws, totals.black_wins, totals.white_wins, totals.moves);
    std::fprintf(
        out, "illegal moves %d, forbidden moves %d, crashes %d, timeouts %d, start failures %d, bad exits %d\n",
        totals.illegal, totals.forbidden, totals.crashes, totals.timeouts, totals.start_failures, totals.bad_exits);
    std::fprintf(out, "largest reply %d ms against timeout_turn %d ms; late replies %d; protocol errors %d\n",
                 totals.max_reply_ms, timeout_turn, totals.late, totals.protocol_errors);
    std::fprintf(out, "peak resident size: engine 1 %ld KiB, engine 2 %ld KiB\n", totals.peak_rss_kib[0],
                 totals.peak_rss_kib[1]);
    // The step counts are totals over both engines, since either may be player 1 or player 2 in a
    // given game.
    if (totals.swap2) {
        std::fprintf(out,
                     "swap2 answers: player 2 took black %d, took white with the 4th %d, placed the 4th and 5th %d; "
                     "then player 1 took black %d, took white with the 6th %d\n",
                     steps(totals, Swap2Step::SWAPPED_AT_THREE), steps(totals, Swap2Step::TOOK_WHITE_AT_FOUR),
                     steps(totals, Swap2Step::PLACED_TWO), steps(totals, Swap2Step::SWAPPED_AT_FIVE),
                     steps(totals, Swap2Step::TOOK_WHITE_AT_SIX));
        std::fprintf(out, "swap2 colours: engine 1 black in %d games, engine 2 in %d; largest opening answer %d ms\n",
                     totals.black_games[0], totals.black_games[1], totals.max_opening_ms);
    }
    // Left without a line feed so that the Swap2 keys can still join the same line. The peak
    // memory here is the larger of the two engines' figures.
    std::fprintf(out,
                 "SUMMARY games=%d wins1=%d wins2=%d draws=%d illegal=%d forbidden=%d crashes=%d timeouts=%d "
                 "start_failures=%d bad_exits=%d late=%d max_reply_ms=%d protocol_errors=%d peak_rss_kib=%ld",
                 totals.games, totals.wins[0], totals.wins[1], totals.draws, totals.illegal, totals.forbidden,
                 totals.crashes, totals.timeouts, totals.start_failures, totals.bad_exits, totals.late,
                 totals.max_reply_ms, totals.protocol_errors,
                 totals.peak_rss_kib[0] > totals.peak_rss_kib[1] ? totals.peak_rss_kib[0] : totals.peak_rss_kib[1]);
    // Scripts read SUMMARY by key, so the Swap2 keys come last and only then.
    if (totals.swap2)
        std::fprintf(out, " swap2_black1=%d swap2_black2=%d max_opening_ms=%d", totals.black_games[0],
                     totals.black_games[1], totals.max_opening_ms);
    // Ends the SUMMARY line in both cases, with or without the Swap2 keys.
    std::fprintf(out, "\n");
}

}  // namespace referee
