/*
 * Builds the shared tables, position and search table, then starts the worker; destruction stops
 * it.
 */
#include "protocol/engine.h"

#include "patterns/pattern_tables.h"
#include "position/hash_keys.h"

Engine::Engine(std::FILE* replies) {
    out.stream = replies;
    init_pattern_tables();
    make_hash_keys();
    reset_position(position, geometry);
    geometry.width = geometry.height = geometry.cell_count = 0;
    tt_resize(table, settings.hash_size, START_TABLE_LIMIT_BYTES);
    // Comes last, so the worker starts on members already set up.
    start_worker(*this);
}

Engine::~Engine() { stop_worker(*this); }
