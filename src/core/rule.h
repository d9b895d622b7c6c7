// The rules the engine plays. Everything rule-dependent is a template on Rule;
// a run-time rule reaches it through with_rule. A new rule is one more line in
// MORVIK_FOR_EACH_RULE and a name in rule_name.
#pragma once

#include <cstdint>
#include <type_traits>

enum Rule : int32_t {
    RULE_FREESTYLE = 0,  // five or more wins
    RULE_STANDARD = 1,   // exactly five wins
    RULE_RENJU = 2,      // exactly five; black has forbidden points
};

// The one list of rules: instantiation lists and the dispatch below expand it.
#define MORVIK_FOR_EACH_RULE(X) X(RULE_FREESTYLE) X(RULE_STANDARD) X(RULE_RENJU)

#define MORVIK_COUNT_RULE(R) +1
constexpr int RULE_COUNT = 0 MORVIK_FOR_EACH_RULE(MORVIK_COUNT_RULE);
#undef MORVIK_COUNT_RULE

template <Rule R>
using RuleConstant = std::integral_constant<Rule, R>;

// Calls visit(RuleConstant<R>{}) for the run-time rule, so that visit can
// name the template instance: with_rule(rule, [&](auto r) { return f<r.value>(...); }).
template <typename Visit>
decltype(auto) with_rule(Rule rule, Visit&& visit) {
#define MORVIK_RULE_CASE(R) \
    case R: return visit(RuleConstant<R>{});
    switch (rule) { MORVIK_FOR_EACH_RULE(MORVIK_RULE_CASE) }
#undef MORVIK_RULE_CASE
    return visit(RuleConstant<RULE_FREESTYLE>{});
}

inline const char* rule_name(Rule rule) {
    switch (rule) {
        case RULE_FREESTYLE: return "Freestyle";
        case RULE_STANDARD: return "Standard";
        case RULE_RENJU: return "Renju";
    }
    return "Unknown";
}
