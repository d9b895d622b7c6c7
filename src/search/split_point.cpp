/*
 * Sorts and takes in the values that several threads found for one node's moves.
 */
#include "search/split_point.h"

void order_as_raised(SplitResults& results) {
    SplitResult* list = results.list;
    // Bounds all share one key just under LOSS, so they sort first and keep their order; 64 bits
    // leave room for the subtraction.
    auto key = [](const SplitResult& r) { return is_exact(r) ? int64_t{r.value} : int64_t{LOSS} - 1; };
    for (int i = 1; i < results.count; ++i) {
        const SplitResult r = list[i];
        int j = i;
        for (; j > 0 && key(list[j - 1]) > key(r); --j) list[j] = list[j - 1];
        list[j] = r;
    }
}

bool record_root_results(RootIteration& it, RootMoveList& next, SplitResults& results) {
    order_as_raised(results);
    for (int i = 0; i < results.count; ++i) {
        const SplitResult& r = results.list[i];
        if ((is_exact(r) || r.value == LOSS) && record_root_value(it, next, r.move, r.value)) return true;
    }
    return false;
}
