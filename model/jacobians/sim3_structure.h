// The structure of the Jacobian of simulation.nonlinear[3]: for each residual (row) the
// unknowns (columns) its derivative depends on, as a mask of 41 bits, and the 359 positions
// in the order the chain writes them: rows 0 to 40, each in increasing columns. The chain's
// links 2, 3 and 4 write consecutive stretches of that order.
#pragma once

#include <array>
#include <cstdint>

constexpr int Simulation3JacobianSize = 41;

namespace sim3structure {
constexpr uint64_t Col(int c) { return uint64_t{1} << c; }
constexpr uint64_t Cols(int first, int last) {
  uint64_t m = 0;
  for (int c = first; c <= last; ++c) m |= Col(c);
  return m;
}
constexpr uint64_t kCells2 = Cols(0, 7) | Col(11) | Col(34) | Col(35) | Col(38);
constexpr uint64_t kPumpColumns = Cols(26, 33);
constexpr uint64_t kCells1(int lastCell) { return Cols(12, 11 + 2 * lastCell) | Col(22) | Col(35); }
}  // namespace sim3structure

// Row i: the columns of d r[i] / d x[j] that the chain writes.
inline constexpr std::array<uint64_t, Simulation3JacobianSize> kSimulation3Structure = [] {
  using namespace sim3structure;
  return std::array<uint64_t, Simulation3JacobianSize>{
      Col(8) | Cols(11, 22) | Cols(26, 33) | Col(35),             // 0
      Col(10) | Col(11) | Col(25) | Col(36) | Col(37),            // 1
      Col(11) | Col(23) | Cols(25, 30) | Col(33) | Col(37),       // 2
      Cols(24, 30) | Col(32) | Col(33),                           // 3
      Cols(24, 30) | Col(32) | Col(33),                           // 4
      Cols(24, 30) | Col(32) | Col(33),                           // 5
      Col(8) | Col(11) | Cols(26, 34) | Col(36),                  // 6
      Col(22) | Col(35) | Col(36),                                // 7
      Col(10) | Col(11) | Col(36) | Col(37),                      // 8
      Col(9) | Col(11) | kPumpColumns,                                  // 9
      Cols(0, 8) | Col(11) | Cols(26, 35) | Cols(38, 40),         // 10
      Col(11) | Cols(34, 36) | Col(38),                           // 11
      kCells2, kCells2,                                           // 12, 13
      kCells2 & ~Cols(0, 1), kCells2 & ~Cols(0, 1),               // 14, 15
      kCells2 & ~Cols(0, 3), kCells2 & ~Cols(0, 3),               // 16, 17
      kCells2 & ~Cols(0, 5), kCells2 & ~Cols(0, 5),               // 18, 19
      Col(8) | Col(11) | kPumpColumns,                                  // 20
      Col(9) | Col(11) | kPumpColumns,                                  // 21
      Col(10) | Col(11) | Col(36),                                // 22
      kCells1(1), kCells1(1), kCells1(2), kCells1(2),             // 23 to 26
      kCells1(3), kCells1(3), kCells1(4), kCells1(4),             // 27 to 30
      kCells1(5), kCells1(5),                                     // 31, 32
      Col(11) | Col(23) | Cols(25, 30) | Col(33) | Col(37),       // 33
      Cols(24, 30) | Col(33),                                     // 34
      Col(26) | Col(27) | Col(32),                                // 35
      Col(28) | Col(29) | Col(32),                                // 36
      Col(30) | Col(32) | Col(33),                                // 37
      kPumpColumns,                                                     // 38
      kCells2 | Cols(39, 40), kCells2 | Cols(39, 40),             // 39, 40
  };
}();

constexpr bool IsSimulation3Structural(int row, int column) {
  return row >= 0 && row < Simulation3JacobianSize && column >= 0 &&
         column < Simulation3JacobianSize && (kSimulation3Structure[row] >> column & 1) != 0;
}

constexpr int Simulation3RowCount(int row) {
  int count = 0;
  for (int c = 0; c < Simulation3JacobianSize; ++c) count += IsSimulation3Structural(row, c);
  return count;
}

// One written entry.
struct Simulation3Position {
  int row, column;
};
constexpr int Simulation3EntryCount = 359;

// The entries in writing order.
inline constexpr std::array<Simulation3Position, Simulation3EntryCount> kSimulation3Positions = [] {
  std::array<Simulation3Position, Simulation3EntryCount> p{};
  int k = 0;
  for (int r = 0; r < Simulation3JacobianSize; ++r)
    for (int c = 0; c < Simulation3JacobianSize; ++c)
      if (IsSimulation3Structural(r, c) && k < Simulation3EntryCount) p[k++] = {r, c};
  return p;
}();

// The stretches of that order written by links 2, 3 and 4: [first, end).
struct Simulation3Stretch {
  int first, end;
};
inline constexpr Simulation3Stretch kSimulation3Link2 = {0, 61};
inline constexpr Simulation3Stretch kSimulation3Link3 = {61, 311};
inline constexpr Simulation3Stretch kSimulation3Link4 = {311, Simulation3EntryCount};

namespace sim3structure {
// The number of entries of each row.
constexpr int kRowCounts[Simulation3JacobianSize] = {
    22, 5,  10, 9,  9,  9,  12, 3,  4,  10, 23, 5, 12, 12, 10, 10, 8,  8,  6,  6, 10,
    10, 3,  4,  4,  6,  6,  8,  8,  10, 10, 12, 12, 10, 8,  3,  3,  3,  8,  14, 14};
constexpr bool RowCountsHold() {
  int total = 0;
  for (int r = 0; r < Simulation3JacobianSize; ++r) {
    if (Simulation3RowCount(r) != kRowCounts[r] || Simulation3RowCount(r) < 3) return false;
    total += kRowCounts[r];
  }
  return total == Simulation3EntryCount;
}
// Every record row (12 to 40) holds its own unknown: the rows' unknowns in row order.
constexpr int kOwnUnknowns[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15,
                                16, 17, 18, 19, 20, 21, 23, 24, 27, 29, 33, 31, 39, 40};
constexpr bool OwnUnknownsHold() {
  for (int r = 12; r < Simulation3JacobianSize; ++r)
    if (!IsSimulation3Structural(r, kOwnUnknowns[r - 12])) return false;
  return true;
}
constexpr bool Is(Simulation3Position p, int row, int column) {
  return p.row == row && p.column == column;
}
}  // namespace sim3structure

static_assert(sim3structure::RowCountsHold(), "the rows' counts and the total");
static_assert(sim3structure::OwnUnknownsHold(), "each record row holds its own unknown");
static_assert(kSimulation3Structure[0] == (sim3structure::Col(8) | sim3structure::Cols(11, 22) |
                                           sim3structure::Cols(26, 33) | sim3structure::Col(35)),
              "row 0");
static_assert(sim3structure::Is(kSimulation3Positions[0], 0, 8) &&
                  sim3structure::Is(kSimulation3Positions[Simulation3EntryCount - 1], 40, 40),
              "the first and the last entry");
// Link 2: rows 0 to 4 and columns 24 to 29 of row 5; link 3: columns 30, 32 and 33 of row 5,
// rows 6 to 33 and columns 24 to 28 of row 34; link 4: the rest.
static_assert(kSimulation3Link2.end - kSimulation3Link2.first == 61 &&
                  kSimulation3Link3.end - kSimulation3Link3.first == 250 &&
                  kSimulation3Link4.end - kSimulation3Link4.first == 48 &&
                  kSimulation3Link2.end == kSimulation3Link3.first &&
                  kSimulation3Link3.end == kSimulation3Link4.first,
              "the links' counts");
static_assert(sim3structure::Is(kSimulation3Positions[60], 5, 29) &&
                  sim3structure::Is(kSimulation3Positions[61], 5, 30) &&
                  sim3structure::Is(kSimulation3Positions[310], 34, 28) &&
                  sim3structure::Is(kSimulation3Positions[311], 34, 29),
              "the cuts between the links");
