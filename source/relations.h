// Zero-crossing relations: the Boolean value of a model relation from its crossing function
// (the difference of its two sides), with a per-relation hysteresis that keeps a value
// sitting at zero from chattering, and an event epsilon that grows while an event iteration
// keeps failing to settle.
#pragma once

// Bits of the message word (IUSER[IuserMessages]) read here.
constexpr int LogRelationChanges = 2;    // relation changes and epsilon growth
constexpr int LogDuringInitialCall = 4;  // also during the initial call

// Evaluates one relation and stores its value in *value (a whole word: any other bit set in
// it counts as a difference and is cleared). The relation is true when the crossing value,
// less *hysteresis while hysteresisActive, is above zero (sense 0) or below zero (sense 1),
// negated when negate is set. *offsetOut receives +-eps on the side that favours the newly
// computed raw value. A change outside the initial call sets *changed and, when not null,
// *changed2. Returns value.
int* RelationEvaluate(const char* relationText, const char* crossingText, int* value,
                      double* hysteresis, double* offsetOut, double eps, double x, int initial,
                      int logFlags, int* changed, int* changed2, int sense, int negate,
                      int hysteresisActive, double epsLimit, int growthAllowed);
