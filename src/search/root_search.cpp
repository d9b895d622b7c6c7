// Placeholder until the search lands: no move, so the fallback decides.
#include "search/search.h"

CellIndex search_move(Position&, int) { return NO_MOVE; }
uint64_t searched_nodes() { return 0; }
void reset_searched_nodes() {}
