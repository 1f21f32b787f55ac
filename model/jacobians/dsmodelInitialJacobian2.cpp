// Link 2 of the Jacobian chain of initialization.nonlinear[2]: the temporaries 251 to 500 of
// EchangeurAPlaques1D1, the last three of cold cell 1, then cells 2, 3 and 4 and the head of
// cell 5, each step one temporary. No matrix entry is written.
//
// A cell's steps are the same in every cell (one member of Cell<k> each, over the cell's row of
// term numbers): H1 to H12 the hot pressure loss, X1 to X21 and N1 to N5 the heat flow through
// the hot side, C1 to C24 and V1 to V3 the cold side and its viscosity. The cells run them in
// the order of their term numbers, which differs between cell 2 and cells 3 and 4, with the
// products of the cold pressure path towards the cells upstream in between; those products are
// written out per cell, since each cell has its own list.
#include "model/jacobians/exchanger_cell_family.h"

namespace {

// Temporaries of link 1 read here.
constexpr int HotDirection = 179;       // -0.2 / 0.2 by "VolumeD2.Cs1.Q > 0"
constexpr int HotFlowSign = 188;        // sgn(VolumeD2.Cs1.Q)
constexpr int Cell1LossByFlow = 213;    // ddp/dqm of cold cell 1
constexpr int ColdDirection = 214;      // 0.2 / -0.2 by "EchangeurAPlaques1D1.Qcf[1] > 0"
constexpr int ColdFlowSign = 232;       // sgn(EchangeurAPlaques1D1.Qcf[1])
constexpr int Cell1ViscosityByT = 250;  // dmu/dT of prof[1]
constexpr int Cell1ByPressure = 43;     // the record of prof[1] by Pmf[1]
constexpr int ColdFlow = 451;           // W: EchangeurAPlaques1D1.Qcf[1]

// The term numbers of a cell's steps; index 0 and the steps a cell lacks hold 0.
struct Link2Cell {
  CellSideId hot, cold;
  CellWallId wall;
  int H[13], X[22], N[6], C[25], V[4];
};

constexpr Link2Cell kLink2Cells[] = {
    {D1c2, D1f2, D1Wall2,
     {0, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265},
     {0,   266, 267, 268, 269, 270, 271, 272, 273, 274, 275, 276,
      277, 278, 279, 280, 281, 282, 283, 305, 306, 307},
     {0, 310, 311, 312, 313, 319},
     {0,   284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295,
      296, 297, 298, 299, 300, 301, 303, 304, 308, 309, 314, 315},
     {0, 320, 322, 323}},
    {D1c3, D1f3, D1Wall3,
     {0, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335, 336},
     {0,   337, 338, 339, 340, 341, 342, 343, 344, 345, 346, 347,
      348, 349, 350, 351, 352, 353, 354, 379, 380, 381},
     {0, 384, 385, 386, 387, 395},
     {0,   355, 356, 357, 358, 364, 360, 365, 366, 359, 361, 362, 367,
      368, 369, 370, 371, 372, 373, 377, 378, 382, 383, 388, 390},
     {0, 396, 397, 399}},
    {D1c4, D1f4, D1Wall4,
     {0, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414},
     {0,   415, 416, 417, 418, 419, 420, 421, 422, 423, 424, 425,
      426, 427, 428, 429, 430, 431, 432, 458, 459, 460},
     {0, 463, 464, 465, 466, 475},
     {0,   433, 434, 435, 436, 443, 438, 444, 445, 437, 439, 440, 446,
      447, 448, 449, 450, 451, 452, 456, 457, 461, 462, 467, 470},
     {0, 476, 477, 480}},
    {D1c5, D1f5, D1Wall5,
     {0, 484, 485, 486, 487, 488, 489, 490, 491, 492, 493, 494, 495},
     {},
     {},
     {},
     {}},
};

// The steps of cell k (2 to 5).
template <int k>
struct Cell {
  static constexpr const Link2Cell& c = kLink2Cells[k - 2];
  static constexpr const CellSide& hot = kCellSides[c.hot];
  static constexpr const CellSide& cold = kCellSides[c.cold];
  static constexpr const CellWall& wall = kCellWalls[c.wall];
  static constexpr const ExchangerStore& e = kExchangerStores[Exchanger1];

  // The hot pressure loss: derivatives through muc[k], proc[k].T, proc[k].d and qmc[k].
  static void HotLoss(const CellInputs& in) {
    static_assert(c.H[10] == c.H[1] + 9, "H1 to H10 in a row");
    HotCellLossByState<c.H[1], c.hot, HotDirection>(in);
    Term<c.H[11]>(in) = 0.5 * (Record<hot.byPressure>(in, FieldT) * Term<c.H[8]>(in) +
                               Record<hot.byPressure>(in, FieldD) * Term<c.H[10]>(in));
    Term<c.H[12]>(in) = Stored(in.data, hot.channelInverse) * Term<HotFlowSign>(in);
  }

  // The heat flow through hc[k] and proc[k], X1 to X18.
  static void HotHeat(const CellInputs& in) {
    static_assert(c.X[17] == c.X[1] + 16, "X1 to X17 in a row");
    HotCellHeatByState<c.X[1], c.hot, c.wall, Exchanger1, c.H[1], c.H[5], c.H[9]>(in);
    Term<c.X[18]>(in) = Term<c.X[17]>(in) * Record<hot.byEnthalpy>(in, FieldCp);
  }

  // X19 to X21: through Pmc[k] and VolumeD2.Cs1.Q.
  static void HotPaths(const CellInputs& in) {
    Term<c.X[19]>(in) = Record<hot.byPressure>(in, FieldCp) * Term<c.X[17]>(in);
    Term<c.X[20]>(in) = 0.5 * (Record<hot.byPressure>(in, FieldT) * Term<c.X[13]>(in) +
                               Record<hot.byPressure>(in, FieldD) * Term<c.X[16]>(in) +
                               Term<c.X[19]>(in));
    Term<c.X[21]>(in) = Term<c.X[6]>(in) * Term<c.H[12]>(in);
  }

  // N1 to N4, the negated copies for the relation that holds -dW[k].
  static void Negated(const CellInputs& in) {
    Term<c.N[1]>(in) = -1.0 * Term<c.X[7]>(in) - Term<c.X[8]>(in);
    Term<c.N[2]>(in) = Term<c.H[1]>(in) * Term<c.N[1]>(in);
    Term<c.N[3]>(in) =
        Term<c.N[2]>(in) - Term<c.X[11]>(in) - Stored(in.data, wall.exchange);
    Term<c.N[4]>(in) = Term<c.H[9]>(in) * Term<c.N[1]>(in) - Term<c.X[15]>(in);
  }
  static void N5(const CellInputs& in) {
    Term<c.N[5]>(in) = 0.5 * (Record<hot.byPressure>(in, FieldT) * Term<c.N[3]>(in) +
                              Record<hot.byPressure>(in, FieldD) * Term<c.N[4]>(in) -
                              Term<c.X[19]>(in));
  }

  // The cold side: C1 to C4 first in every cell.
  static void ColdHead(const CellInputs& in) {
    const double* W = in.W;
    ModelInstanceData* d = in.data;
    if constexpr (k == 2) {
      Term<c.C[1]>(in) = in.DP[e.emetal] * W[wall.hc];
      Term<c.C[2]>(in) = WallByHf(wall, e, in, Term<c.X[2]>(in), Term<c.C[1]>(in)) *
                         Term<c.X[4]>(in);
    } else {
      Term<c.C[1]>(in) = Stored(d, wall.product) *
                         (1.0 + Stored(d, e.inverseLambdam) * in.DP[e.emetal] * W[wall.hc]);
      Term<c.C[2]>(in) = (Stored(d, wall.inverse) * W[wall.hc] -
                          Term<c.X[2]>(in) * Term<c.C[1]>(in)) *
                         Term<c.X[4]>(in);
    }
    Term<c.C[3]>(in) = HeatByConductivity(cold, in) * Term<c.C[2]>(in);
    Term<c.C[4]>(in) = ConductivityByTemperature(cold, W) * Term<c.C[3]>(in) -
                       Stored(d, wall.exchange);
  }
  static void C5(const CellInputs& in) {
    Term<c.C[5]>(in) = Term<c.C[4]>(in) * Record<cold.byEnthalpy>(in, FieldT);
  }
  static void C6(const CellInputs& in) {
    Term<c.C[6]>(in) = HeatByCapacity(cold, in) * Term<c.C[2]>(in);
  }
  static void C7(const CellInputs& in) {
    Term<c.C[7]>(in) = Term<c.C[6]>(in) * Record<cold.byEnthalpy>(in, FieldCp);
  }
  static void C8(const CellInputs& in) { Term<c.C[8]>(in) = LossByFlow(cold, in); }
  static void C9(const CellInputs& in) {
    Term<c.C[9]>(in) = Record<cold.byPressure>(in, FieldT) * Term<c.C[4]>(in);
  }
  static void C10(const CellInputs& in) {
    Term<c.C[10]>(in) = Record<cold.byPressure>(in, FieldCp) * Term<c.C[6]>(in);
  }
  static void C11(const CellInputs& in) {
    Term<c.C[11]>(in) = Term<ColdDirection>(in) * (Term<c.C[9]>(in) + Term<c.C[10]>(in));
  }
  // C12 to C18: dW[k] by qmf[k] and muf[k].
  static void ColdFlow(const CellInputs& in) {
    const double* W = in.W;
    Term<c.C[12]>(in) = HeatByFlow(cold, in) * Term<c.C[2]>(in);
    Term<c.C[13]>(in) = 0.5 * Term<c.C[8]>(in) * Term<c.C[11]>(in) + Term<c.C[12]>(in);
    Term<c.C[14]>(in) = ViscosityFloorValue > W[cold.mu] ? 1.0 : 0.0;
    Term<c.C[15]>(in) = ChannelSquare(cold, in);
    Term<c.C[16]>(in) = ChannelSquareReciprocal(cold, Term<c.C[15]>(in));
    Term<c.C[17]>(in) = FlowByViscosity(cold, in, Term<c.C[16]>(in), WhenClear(Term<c.C[14]>(in)));
    Term<c.C[18]>(in) = Term<c.C[2]>(in) * HeatByViscosity(cold, in);
  }
  // C19 and C20: qmf[k] by Qcf[1], the loss by quf[k].
  static void ColdChannel(const CellInputs& in) {
    Term<c.C[19]>(in) = Stored(in.data, cold.channelInverse) * Term<ColdFlowSign>(in);
    Term<c.C[20]>(in) = LossByVelocity(cold, in);
  }
  // C21 and C22: by prof[k].d.
  static void ColdDensity(const CellInputs& in) {
    Term<c.C[21]>(in) = LossByDensity(cold, in);
    Term<c.C[22]>(in) = Term<c.C[3]>(in) * ConductivityByDensity(cold, in.W);
  }
  static void C23(const CellInputs& in) {
    Term<c.C[23]>(in) =
        Term<ColdDirection>(in) * (-1.0 * Term<c.C[9]>(in) - Term<c.C[10]>(in));
  }
  static void C24(const CellInputs& in) {
    Term<c.C[24]>(in) = 0.5 * Term<c.C[8]>(in) * Term<c.C[23]>(in) - Term<c.C[12]>(in);
  }
  static void V1(const CellInputs& in) {
    Term<c.V[1]>(in) = ViscosityByTemperature(cold, in.W);
  }
  static void V2(const CellInputs& in) {
    Term<c.V[2]>(in) =
        Term<ColdDirection>(in) * Record<cold.byPressure>(in, FieldT) * Term<c.V[1]>(in);
  }
  static void V3(const CellInputs& in) {
    Term<c.V[3]>(in) = Term<c.C[8]>(in) * Term<c.V[2]>(in);
  }
};

// The last terms of cold cell 1: its viscosity relation through the cold pressure path.
void Cell1Tail(const CellInputs& in) {
  Term<251>(in) = Record<Cell1ByPressure>(in, FieldT) * Term<Cell1ViscosityByT>(in);
  Term<252>(in) = Term<ColdDirection>(in) * Term<251>(in);
  Term<253>(in) = Term<Cell1LossByFlow>(in) * Term<252>(in);
}

// Cell 2, #254 to #324; its only upstream cell is cell 1 (#213, #234 of link 1).
void Cell2(const CellInputs& in) {
  using C = Cell<2>;
  C::HotLoss(in);
  C::HotHeat(in);
  C::ColdHead(in);
  C::C5(in);
  C::C6(in);
  C::C7(in);
  C::C8(in);
  C::C9(in);
  C::C10(in);
  C::C11(in);
  C::ColdFlow(in);
  Term<302>(in) = Term<213>(in) * Term<294>(in);  // U1a
  C::ColdChannel(in);
  C::HotPaths(in);
  C::ColdDensity(in);
  C::Negated(in);
  C::C23(in);
  C::C24(in);
  Term<316>(in) = Term<213>(in) * Term<314>(in);  // U2a
  Term<317>(in) = (-2.0) * in.W[ColdFlow];        // Z1
  Term<318>(in) = Term<234>(in) * Term<314>(in);  // U2b
  C::N5(in);
  C::V1(in);
  Term<321>(in) = Record<47>(in, FieldT) * Term<320>(in);  // V2, in two terms
  Term<322>(in) = Term<ColdDirection>(in) * Term<321>(in);
  C::V3(in);
  Term<324>(in) = Term<213>(in) * Term<322>(in);  // V4a
}

// Cell 3, #325 to #402; upstream cells 1 and 2 (#291 C8, #303 C19, #304 C20 of cell 2).
void Cell3(const CellInputs& in) {
  using C = Cell<3>;
  C::HotLoss(in);
  C::HotHeat(in);
  C::ColdHead(in);
  C::C9(in);
  C::C6(in);
  C::C10(in);
  C::C11(in);
  Term<363>(in) = Term<291>(in) * Term<362>(in);  // U1(2)
  C::C5(in);
  C::C7(in);
  C::C8(in);
  C::ColdFlow(in);
  Term<374>(in) = Term<213>(in) * Term<362>(in);                  // U1a
  Term<375>(in) = Term<374>(in) * Term<233>(in);                  // U1b
  Term<376>(in) = Term<234>(in) * Term<362>(in) * Term<235>(in);  // U1c
  C::ColdChannel(in);
  C::HotPaths(in);
  C::ColdDensity(in);
  C::Negated(in);
  C::C23(in);
  Term<389>(in) = Term<291>(in) * Term<388>(in);  // U2(2)
  C::C24(in);
  Term<391>(in) = Term<213>(in) * Term<388>(in);  // U2a
  Term<392>(in) = Term<391>(in) * Term<233>(in) + Term<234>(in) * Term<388>(in) * Term<235>(in);
  Term<393>(in) = Term<389>(in) * Term<303>(in);  // U2d
  Term<394>(in) = Term<304>(in) * Term<388>(in);  // U2e
  C::N5(in);
  C::V1(in);
  C::V2(in);
  Term<398>(in) = Term<291>(in) * Term<397>(in);  // V4(2)
  C::V3(in);
  Term<400>(in) = Term<213>(in) * Term<397>(in);                  // V4a
  Term<401>(in) = (-1.0) * Term<400>(in) * Term<233>(in);         // V4b
  Term<402>(in) = Term<234>(in) * Term<397>(in) * Term<235>(in);  // V4c
}

// Cell 4, #403 to #483; upstream cells 1 to 3 (#366 C8, #377 C19, #378 C20 of cell 3).
void Cell4(const CellInputs& in) {
  using C = Cell<4>;
  C::HotLoss(in);
  C::HotHeat(in);
  C::ColdHead(in);
  C::C9(in);
  C::C6(in);
  C::C10(in);
  C::C11(in);
  Term<441>(in) = Term<291>(in) * Term<440>(in);  // U1(2)
  Term<442>(in) = Term<366>(in) * Term<440>(in);  // U1(3)
  C::C5(in);
  C::C7(in);
  C::C8(in);
  C::ColdFlow(in);
  Term<453>(in) = Term<213>(in) * Term<440>(in);  // U1a
  Term<454>(in) = Term<453>(in) * Term<233>(in) + Term<234>(in) * Term<440>(in) * Term<235>(in) +
                  Term<441>(in) * Term<303>(in);                  // U1b
  Term<455>(in) = Term<304>(in) * Term<440>(in) * Term<235>(in);  // U1e
  C::ColdChannel(in);
  C::HotPaths(in);
  C::ColdDensity(in);
  C::Negated(in);
  C::C23(in);
  Term<468>(in) = Term<291>(in) * Term<467>(in);  // U2(2)
  Term<469>(in) = Term<366>(in) * Term<467>(in);  // U2(3)
  C::C24(in);
  Term<471>(in) = Term<213>(in) * Term<467>(in);  // U2a
  Term<472>(in) = Term<471>(in) * Term<233>(in) + Term<234>(in) * Term<467>(in) * Term<235>(in) +
                  Term<468>(in) * Term<303>(in) +
                  Term<304>(in) * Term<467>(in) * Term<235>(in);  // U2b
  Term<473>(in) = Term<469>(in) * Term<377>(in);                  // U2d
  Term<474>(in) = Term<378>(in) * Term<467>(in);                  // U2e
  C::N5(in);
  C::V1(in);
  C::V2(in);
  Term<478>(in) = Term<291>(in) * Term<477>(in);  // V4(2)
  Term<479>(in) = Term<366>(in) * Term<477>(in);  // V4(3)
  C::V3(in);
  Term<481>(in) = Term<213>(in) * Term<477>(in);  // V4a
  Term<482>(in) = (-1.0) * Term<481>(in) * Term<233>(in) -
                  Term<234>(in) * Term<477>(in) * Term<235>(in) -
                  Term<478>(in) * Term<303>(in);                  // V4b
  Term<483>(in) = Term<304>(in) * Term<477>(in) * Term<235>(in);  // V4c
}

// The head of cell 5, #484 to #500: its hot loss, then the derivative of qmf[5] by muf[5],
// whose max test is written inline (muf[5] is computed, not an unknown).
void Cell5Head(const CellInputs& in) {
  using C = Cell<5>;
  C::HotLoss(in);
  const CellSide& cold = C::cold;
  Term<496>(in) = ViscosityByTemperature(cold, in.W);                   // F1
  Term<497>(in) = in.W[cold.M] * MaxFloorDerivative(in.W[cold.mu]);     // F2
  Term<498>(in) = ChannelSquare(cold, in);                              // F3
  Term<499>(in) = ChannelSquareReciprocal(cold, Term<498>(in));         // F4
  Term<500>(in) = -(Term<499>(in)) * Stored(in.data, cold.absFlow) * Term<497>(in);  // F5
}

}  // namespace

int dsmodelInitialJacobianPart2(CHAIN_LINK_PARAMS) {
  const CellInputs in{W, DP, modelData};
  Cell1Tail(in);
  Cell2(in);
  Cell3(in);
  Cell4(in);
  Cell5Head(in);
  return ChainResult(dsmodelInitialJacobianPart3(CHAIN_LINK_ARGS));
}
