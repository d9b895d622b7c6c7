#include "search/split_point.h"

void order_as_raised(SplitResults& results) {
    SplitResult* list = results.list;
    auto key = [](const SplitResult& r) { return is_exact(r) ? int64_t{r.value} : int64_t{LOSS} - 1; };
    for (int i = 1; i < results.count; ++i) {
        const SplitResult r = list[i];
        int j = i;
        for (; j > 0 && key(list[j - 1]) > key(r); --j) list[j] = list[j - 1];
        list[j] = r;
    }
}
