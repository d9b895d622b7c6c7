// How the search plays: the ideas beyond its classic form, each one a switch
// that can be compared head to head with the search without it.
#pragma once

// Every idea off is the classic search, node for node; the default search
// turns on the ideas that matches have shown to play better. The two are one
// search reading these switches, never two copies.
struct SearchOptions {
    // Before the first iteration, a win by continuous fours is played at once
    // and the root keeps only the moves that stop the opponent's.
    bool root_threats = false;
};

enum class SearchMode { DEFAULT, CLASSIC };

constexpr SearchOptions CLASSIC_SEARCH{};
constexpr SearchOptions DEFAULT_SEARCH{};

constexpr const SearchOptions& search_options(SearchMode mode) {
    return mode == SearchMode::CLASSIC ? CLASSIC_SEARCH : DEFAULT_SEARCH;
}
