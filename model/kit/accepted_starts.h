// The start values of the solves at an accepted point.
//
// Between events every evaluation leaves the solution of its algebraic systems in the step
// history, and the next evaluation starts its solves from there. An evaluation at states far
// from the last ones (a trial step that the importer then rejects) leaves its own solution
// behind, and from it a solve at the accepted states again may end elsewhere: the cold side of
// a plate exchanger takes its flow by magnitude while the flow's direction stays frozen
// between events, so it has the mirrored flow as a second solution, and the water network's
// system may find no solution at all from so far away. So the step history of the last
// accepted point of model exchange (the end of the event iteration, a step the importer
// completed) is kept with the time and the states it belongs to, and an evaluation between
// events at exactly that time and those states, after evaluations at other states have
// refreshed the history, starts from the kept history again: the same states give the same
// solution. While the history holds only what evaluations at the accepted states left there,
// nothing is put back, so a run that never returns to its accepted states evaluates exactly
// as before. Co-simulation keeps no accepted point: its importer sets no states.
#pragma once

struct ModelInstanceData;

// Keeps the current step history as that of the accepted point at time and X.
void AcceptStarts(ModelInstanceData* data, double time, const double* X);
// Before an evaluation: outside events and Jacobian sweeps, puts the kept history back for an
// evaluation at the accepted point once other states have refreshed it, and notes an
// evaluation at other states.
void StartsBeforeEvaluation(ModelInstanceData* data, double time, const double* X,
                            const int* IUSER);
