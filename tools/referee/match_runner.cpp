/*
 * Deals game numbers from one shared counter to worker threads, which play outside the lock and
 * report under it. play_pairs keeps the Schedule on its own stack and joins the workers before it
 * returns, so the references they hold stay valid.
 */
#include "match_runner.h"

#include <mutex>
#include <thread>

namespace referee {

namespace {

struct Schedule {
    std::mutex lock;
    int next = 0;
    int games = 0;
    bool stopping = false;
};

void play_games(const MatchConfig& config, const std::vector<Opening>& openings, Schedule& schedule,
                const GameEnded& ended) {
    for (;;) {
        int game = 0;
        {
            std::lock_guard<std::mutex> hold(schedule.lock);
            // An odd game is the second of a pair already begun.
            if (schedule.next >= schedule.games || (schedule.stopping && schedule.next % 2 == 0)) return;
            game = schedule.next++;
        }
        GameResult result = play_game(config, game % 2, openings[static_cast<size_t>(game / 2)]);
        std::lock_guard<std::mutex> hold(schedule.lock);
        // The flag is never cleared, so a later true from the callback does not restart the match.
        if (!ended(game, result)) schedule.stopping = true;
    }
}

}  // namespace

void play_pairs(const MatchConfig& config, const std::vector<Opening>& openings, int concurrency,
                const GameEnded& ended) {
    Schedule schedule;
    schedule.games = 2 * static_cast<int>(openings.size());
    int threads = concurrency < schedule.games ? concurrency : schedule.games;
    // One game at a time, or no games at all, runs on the caller's thread.
    if (threads <= 1) {
        play_games(config, openings, schedule, ended);
        return;
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) workers.emplace_back([&] { play_games(config, openings, schedule, ended); });
    for (std::thread& worker : workers) worker.join();
}

}  // namespace referee
