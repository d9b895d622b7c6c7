// Placeholder until the forbidden-point test lands.
#include "position/forbidden.h"

bool is_forbidden(Position&, CellIndex) { return false; }
int list_forbidden(Position&, CellIndex*, int) { return 0; }
