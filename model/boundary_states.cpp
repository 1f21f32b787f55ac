// The boundary conditions of the parameters-changed section: h := SpecificEnthalpy_PT(P0, T0)
// of each source and sink, and later its fluid state Water_Ph(P0, h, mode) into ten
// consecutive auxiliary variables T, d, u, s, cp, ddhp, ddph, duph, duhp, x.
//
// The IF97 front end is not linked into the unit yet; until it is, the boundary values keep
// what the start-value section gives them.
#include "model/boundary_states.h"

void BoundaryEnthalpies(double*, const double*) {}
void BoundaryStates(double*, const double*) {}
