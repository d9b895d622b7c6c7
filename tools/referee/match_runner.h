// Plays the games of a match, several at once when asked.
#pragma once

#include <functional>
#include <vector>

#include "match.h"

namespace referee {

// Called under one lock as each game ends, in the order they end. Returning
// false stops new pairs from starting; the pairs already begun are played out,
// so the games played always make whole pairs.
using GameEnded = std::function<bool(int game, const GameResult& result)>;

// Plays openings.size() pairs: games 2p and 2p+1 on opening p, with engine
// game % 2 as black, up to `concurrency` games at once (each with its own
// engine processes).
void play_pairs(const MatchConfig& config, const std::vector<Opening>& openings, int concurrency,
                const GameEnded& ended);

}  // namespace referee
