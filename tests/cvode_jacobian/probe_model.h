// What the Jacobian probe model (probe_model.cpp) lets a test see and script.
#pragma once

#include <vector>

struct ProbeEvaluation {
  double x0, x1;
};
// The states of every evaluation made inside a Jacobian, in order.
extern std::vector<ProbeEvaluation> probeEvaluations;
// How many of the next evaluations inside a Jacobian fail with a model error.
extern int probeFailures;
