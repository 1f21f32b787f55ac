// The structure of the Jacobian of initialization.nonlinear[2]: for each residual row the
// unknowns (columns) whose derivative the analytic chain writes, in the order it writes them,
// and the chain part that writes the row. Every other position of the 101 x 101 matrix keeps
// the 0.0 of the fill before the chain (positions as JacobianPosition gives them, column-major).
// The chain writes row by row, and a row whose entries do not all fit into one part is begun
// by one part and ended by the next.
#pragma once

#include <initializer_list>
#include <iterator>

#include "model/initial/system2.h"

// Records at compile time which entries of each residual row the chain writes, and which part
// writes them, then proves the table consistent before anything can use it. Each row of the table
// carries its own column count and, when it is split, the number of entries that stay in its first
// part. The constexpr checks walk that one table and feed the static_asserts, so an edit that
// breaks the row order, the column order or the expected totals stops the build. At run time only
// the table and the lookup by row and column are needed, and both are read-only.
constexpr int Initial2StructureEntries = 1040;
// Sizes the column array of every row. Rows 53 and 57, among others, fill all 27 places; a longer
// list would not compile until this is raised.
constexpr int Initial2RowMaxEntries = 27;
// Also the starting point of PartsInRowOrder and the lower bound for a row's part in
// RowsWellFormed.
constexpr int Initial2FirstEntryPart = 6;  // parts 1 to 5 write temporaries only
// A row of this part can't be split, since no later part could end it.
constexpr int Initial2LastPart = 10;

// One row of the table, filled as an aggregate in this member order by ZEN_ROW, so reordering the
// members means changing the macro too.
struct Initial2StructureRow {
  // Equal to the row's index in the table, which RowsWellFormed checks and direct indexing by row
  // relies on.
  int row;
  int part;          // the chain part that writes the row, or its first entries
  // Row 14 has 15 columns and 13 here, so part 6 writes the columns up to 72 and part 7 writes the
  // last two, 74 and 75.
  int firstEntries;  // when the next part ends the row: the entries this part writes; else 0
  int count;
  // Places from count on are zero-initialized, and 0 is also a valid column, so loops must stop at
  // count. Row 4 holds 36 and 37 followed by 25 zeros that mean nothing.
  int columns[Initial2RowMaxEntries];  // increasing; count of them
};

// Expands the column list twice, once to take its size and once to fill the array, so count can't
// drift from the columns listed.
#define ZEN_ROW(row, part, firstEntries, ...)                                           \
  {row, part, firstEntries,                                                             \
   static_cast<int>(std::initializer_list<int>{__VA_ARGS__}.size()), {__VA_ARGS__}}

// Row, part, entries of the part when the row is split, the columns.
inline constexpr Initial2StructureRow kInitial2Structure[] = {
    ZEN_ROW(0, 6, 0, 35, 38, 39, 41, 42, 50, 51, 52, 53, 57, 58, 70, 72),
    ZEN_ROW(1, 6, 0, 33, 35, 38, 39, 44, 50, 51, 52, 53, 57, 58, 78),
    ZEN_ROW(2, 6, 0, 11, 35, 38, 39, 41, 50, 51, 52, 53, 57, 58, 70, 72, 74),
    ZEN_ROW(3, 6, 0, 35, 36, 37, 38, 39, 57, 58),
    ZEN_ROW(4, 6, 0, 36, 37),
    ZEN_ROW(5, 6, 0, 6, 7, 8, 13, 15, 16, 17, 18, 31, 35, 38, 39, 50, 51, 52, 53, 57, 58, 60, 69,
            70, 71, 72, 76, 85, 86),
    ZEN_ROW(6, 6, 0, 9, 13, 30, 31, 32, 33, 35, 38, 39, 50, 51, 52, 53, 57, 58, 60, 69, 71, 72, 76,
            86),
    ZEN_ROW(7, 6, 0, 30, 31, 60, 61),
    ZEN_ROW(8, 6, 0, 10, 30, 31, 67, 76, 79),
    ZEN_ROW(9, 6, 0, 9, 12, 60, 86),
    ZEN_ROW(10, 6, 0, 9, 10, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 79, 80, 86),
    ZEN_ROW(11, 6, 0, 10, 13, 60, 69, 75, 79),
    ZEN_ROW(12, 6, 0, 35, 38, 39, 41, 50, 51, 52, 53, 57, 58, 69, 70, 71, 72),
    ZEN_ROW(13, 6, 0, 70, 71, 74),
    ZEN_ROW(14, 6, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 69, 70, 71, 72, 74, 75),
    ZEN_ROW(15, 7, 0, 15, 16, 17, 18, 30, 31, 61, 62),
    ZEN_ROW(16, 7, 0, 19, 21, 23, 25, 27, 28),
    ZEN_ROW(17, 7, 0, 14, 15, 63, 76),
    ZEN_ROW(18, 7, 0, 14, 15, 16, 17, 18, 26, 27, 29, 31, 63, 76, 98),
    ZEN_ROW(19, 7, 0, 14, 15, 19, 21, 23, 26, 27, 28, 29, 63, 76, 98),
    ZEN_ROW(20, 7, 0, 26, 27, 29, 98),
    ZEN_ROW(21, 7, 0, 16, 63, 64, 76),
    ZEN_ROW(22, 7, 0, 16, 17, 18, 19, 20, 26, 29, 31, 63, 64, 76, 95, 98),
    ZEN_ROW(23, 7, 0, 16, 19, 20, 21, 23, 26, 28, 29, 63, 64, 76, 95, 98),
    ZEN_ROW(24, 7, 0, 19, 20, 26, 29, 95, 98),
    ZEN_ROW(25, 7, 0, 17, 64, 65, 76),
    ZEN_ROW(26, 7, 0, 17, 18, 20, 21, 22, 26, 29, 31, 64, 65, 76, 95, 96, 98),
    ZEN_ROW(27, 7, 0, 17, 20, 21, 22, 23, 26, 28, 29, 64, 65, 76, 95, 96, 98),
    ZEN_ROW(28, 7, 0, 20, 21, 22, 26, 29, 95, 96, 98),
    ZEN_ROW(29, 7, 0, 18, 65, 66, 76),
    ZEN_ROW(30, 7, 0, 18, 20, 22, 23, 24, 26, 29, 31, 65, 66, 76, 95, 96, 97, 98),
    ZEN_ROW(31, 7, 0, 18, 20, 22, 23, 24, 26, 28, 29, 65, 66, 76, 95, 96, 97, 98),
    ZEN_ROW(32, 7, 0, 20, 22, 23, 24, 26, 29, 95, 96, 97, 98),
    ZEN_ROW(33, 7, 0, 30, 66, 67, 76),
    ZEN_ROW(34, 7, 0, 20, 22, 24, 25, 26, 29, 95, 96, 97, 98),
    ZEN_ROW(35, 7, 0, 20, 22, 24, 25, 26, 29, 30, 31, 66, 67, 76, 95, 96, 97, 98),
    ZEN_ROW(36, 7, 0, 20, 22, 24, 25, 26, 28, 29, 30, 66, 67, 76, 95, 96, 97, 98),
    ZEN_ROW(37, 7, 0, 6, 7, 8, 9, 12, 68, 85, 86),
    ZEN_ROW(38, 7, 0, 0, 1, 2, 4, 88, 92),
    ZEN_ROW(39, 7, 0, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 84, 85, 87),
    ZEN_ROW(40, 7, 8, 6, 7, 8, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 84, 85, 86, 87,
            90, 91, 92, 100),
    ZEN_ROW(41, 8, 0, 1, 2, 4, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 84, 85, 87, 88,
            90, 91, 92, 100),
    ZEN_ROW(42, 8, 0, 90, 91, 92, 100),
    ZEN_ROW(43, 8, 0, 6, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 83, 84),
    ZEN_ROW(44, 8, 0, 6, 7, 8, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 83, 84, 86, 88,
            89, 90, 91, 99, 100),
    ZEN_ROW(45, 8, 0, 1, 2, 4, 6, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 83, 84, 88,
            89, 90, 91, 99, 100),
    ZEN_ROW(46, 8, 0, 88, 89, 90, 91, 99, 100),
    ZEN_ROW(47, 8, 0, 7, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 82, 83),
    ZEN_ROW(48, 8, 0, 4, 5, 7, 8, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 82, 83, 86,
            89, 90, 91, 94, 99, 100),
    ZEN_ROW(49, 8, 0, 1, 2, 4, 5, 7, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 82, 83, 89,
            90, 91, 94, 99, 100),
    ZEN_ROW(50, 8, 0, 4, 5, 89, 90, 91, 94, 99, 100),
    ZEN_ROW(51, 8, 0, 8, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 81, 82),
    ZEN_ROW(52, 8, 0, 2, 3, 5, 8, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 81, 82, 86,
            89, 90, 91, 93, 94, 99, 100),
    ZEN_ROW(53, 8, 15, 1, 2, 3, 5, 8, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 81, 82,
            89, 90, 91, 93, 94, 99, 100),
    ZEN_ROW(54, 9, 0, 2, 3, 5, 89, 90, 91, 93, 94, 99, 100),
    ZEN_ROW(55, 9, 0, 9, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 80, 81),
    ZEN_ROW(56, 9, 0, 0, 3, 5, 89, 90, 91, 93, 94, 99, 100),
    ZEN_ROW(57, 9, 0, 0, 3, 5, 9, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 80, 81, 86,
            89, 90, 91, 93, 94, 99, 100),
    ZEN_ROW(58, 9, 0, 0, 1, 3, 5, 9, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 76, 80, 81, 89,
            90, 91, 93, 94, 99, 100),
    ZEN_ROW(59, 9, 0, 35, 38, 39, 40, 41, 42, 50, 51, 52, 53, 56, 57, 58),
    ZEN_ROW(60, 9, 0, 33, 35, 38, 39, 44, 49, 50, 51, 52, 53, 56, 57, 58),
    ZEN_ROW(61, 9, 0, 34, 38, 42),
    ZEN_ROW(62, 9, 0, 35, 38, 39, 57, 58, 59),
    ZEN_ROW(63, 9, 0, 51, 52, 53, 54, 55, 57),
    ZEN_ROW(64, 9, 0, 54, 55),
    ZEN_ROW(65, 9, 0, 42, 43, 51, 56),
    ZEN_ROW(66, 9, 0, 51, 52, 53, 57, 59),
    ZEN_ROW(67, 9, 0, 40, 42, 45, 46, 47, 48, 49, 57),
    ZEN_ROW(68, 9, 0, 47, 48),
    ZEN_ROW(69, 9, 0, 45, 50, 59),
    ZEN_ROW(70, 9, 0, 51, 52, 53, 55, 57),
    ZEN_ROW(71, 9, 0, 43, 44, 51, 56),
    ZEN_ROW(72, 9, 0, 51, 52, 53, 55, 56, 57),
    ZEN_ROW(73, 9, 0, 35, 37, 38, 39, 57, 58),
    ZEN_ROW(74, 9, 0, 34, 38, 39, 44),
    ZEN_ROW(75, 9, 0, 35, 37, 38, 39, 57, 58),
    ZEN_ROW(76, 9, 0, 40, 42, 45, 46, 48, 49, 57),
    ZEN_ROW(77, 9, 0, 40, 42, 45, 46, 49, 50, 57),
    ZEN_ROW(78, 9, 0, 40, 42, 44, 49),
    ZEN_ROW(79, 9, 0, 40, 42, 45, 46, 48, 49, 50, 57),
    ZEN_ROW(80, 9, 0, 15, 16, 17, 18, 31, 62, 69),
    ZEN_ROW(81, 9, 0, 14, 75, 76),
    ZEN_ROW(82, 9, 0, 6, 7, 8, 68, 69, 85, 86),
    ZEN_ROW(83, 9, 9, 13, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 75, 76, 87),
    ZEN_ROW(84, 10, 0, 11, 35, 38, 39, 41, 42, 50, 51, 52, 53, 57, 58, 59, 74),
    ZEN_ROW(85, 10, 0, 33, 71, 72, 77, 78),
    ZEN_ROW(86, 10, 0, 11, 41, 72, 73, 74),
    ZEN_ROW(87, 10, 0, 10, 32, 33, 79),
    ZEN_ROW(88, 10, 0, 32, 33, 35, 38, 39, 44, 50, 51, 52, 53, 57, 58, 71, 72),
    ZEN_ROW(89, 10, 0, 71, 72, 77),
    ZEN_ROW(90, 10, 0, 72, 73),
    ZEN_ROW(91, 10, 0, 32, 33, 60),
    ZEN_ROW(92, 10, 0, 32, 33, 35, 38, 39, 50, 51, 52, 53, 57, 58, 71, 72, 78, 79),
    ZEN_ROW(93, 10, 0, 26, 27, 29, 98),
    ZEN_ROW(94, 10, 0, 19, 20, 26, 29, 95, 98),
    ZEN_ROW(95, 10, 0, 20, 21, 22, 26, 29, 95, 96, 98),
    ZEN_ROW(96, 10, 0, 20, 22, 23, 24, 26, 29, 95, 96, 97, 98),
    ZEN_ROW(97, 10, 0, 90, 91, 92, 100),
    ZEN_ROW(98, 10, 0, 88, 89, 90, 91, 99, 100),
    ZEN_ROW(99, 10, 0, 4, 5, 89, 90, 91, 94, 99, 100),
    ZEN_ROW(100, 10, 0, 2, 3, 5, 89, 90, 91, 93, 94, 99, 100),
};

#undef ZEN_ROW

namespace initial2_structure {

// A split row is counted once, with its full count, whichever parts share it.
constexpr int Total() {
  int total = 0;
  for (const Initial2StructureRow& r : kInitial2Structure) total += r.count;
  return total;
}

// The entries that chain part `part` writes.
constexpr int EntriesOfPart(int part) {
  // A part's sum has up to two sources: rows that begin in it and the tail of a row begun in the
  // part before. Part 10 gets 121 entries from rows 84 to 100 and 6 from the end of row 83, which
  // makes 127.
  int entries = 0;
  for (const Initial2StructureRow& r : kInitial2Structure) {
    // For a split row only the leading entries belong here; 0 means that the part writes the whole
    // row.
    if (r.part == part) entries += r.firstEntries != 0 ? r.firstEntries : r.count;
    // Adds the tail of a split row to the part that follows. One row can't satisfy both conditions
    // for the same part, so no entry is counted twice.
    if (r.part + 1 == part && r.firstEntries != 0) entries += r.count - r.firstEntries;
  }
  return entries;
}

// Rows in order, each with 1 to 27 columns, increasing and inside the matrix; a split row
// leaves entries to its next part, which is a part that writes entries.
constexpr bool RowsWellFormed() {
  int i = 0;
  for (const Initial2StructureRow& r : kInitial2Structure) {
    // The count is bounded here, before the loop below uses it to index columns.
    if (r.row != i++ || r.count < 1 || r.count > Initial2RowMaxEntries) return false;
    if (r.part < Initial2FirstEntryPart || r.part > Initial2LastPart) return false;
    // Strictly less than count, so a split leaves at least one entry for the next part. A row
    // written whole must use 0, not its count.
    if (r.firstEntries < 0 || r.firstEntries >= r.count) return false;
    if (r.firstEntries != 0 && r.part == Initial2LastPart) return false;
    for (int k = 0; k < r.count; ++k) {
      const int c = r.columns[k];
      // The test k > 0 comes first so that the first column is not compared with a place before
      // the array. Using <= rejects duplicates as well as columns out of order.
      if (c < 0 || c >= InitialSystem2Size || (k > 0 && c <= r.columns[k - 1])) return false;
    }
  }
  return true;
}

// Parts in increasing row order: each row begins in the part that ended the row before, or
// in the next one.
constexpr bool PartsInRowOrder() {
  // The part in which the next row is expected to begin.
  int current = Initial2FirstEntryPart;
  for (const Initial2StructureRow& r : kInitial2Structure) {
    // A part may neither go back nor be skipped. After row 40, begun in part 7 and ended in part
    // 8, row 41 may begin in part 8 or 9, but not in 7.
    if (r.part != current && r.part != current + 1) return false;
    // A split row moves on to the part that writes its tail, so the following row is measured from
    // there.
    current = r.firstEntries != 0 ? r.part + 1 : r.part;
  }
  // The last row must finish in the last part.
  return current == Initial2LastPart;
}

}  // namespace initial2_structure

// Together with the row check, the size makes the table cover each row from 0 to
// InitialSystem2Size - 1 exactly once.
static_assert(std::size(kInitial2Structure) == InitialSystem2Size &&
                  initial2_structure::RowsWellFormed() && initial2_structure::PartsInRowOrder(),
              "one row per residual, columns increasing, parts in row order");
// Adding or dropping a column changes this total, so the constant and the per-part figures below
// have to be updated with it.
static_assert(initial2_structure::Total() == Initial2StructureEntries, "1040 entries");
// Catches a wrong split that leaves the total unchanged: with 12 instead of 13 for row 14, part 6
// would give 162 and part 7 would give 251. These are counts only and don't tell which columns are
// listed.
static_assert(initial2_structure::EntriesOfPart(1) + initial2_structure::EntriesOfPart(2) +
                          initial2_structure::EntriesOfPart(3) +
                          initial2_structure::EntriesOfPart(4) +
                          initial2_structure::EntriesOfPart(5) ==
                      0 &&
                  initial2_structure::EntriesOfPart(6) == 163 &&
                  initial2_structure::EntriesOfPart(7) == 250 &&
                  initial2_structure::EntriesOfPart(8) == 250 &&
                  initial2_structure::EntriesOfPart(9) == 250 &&
                  initial2_structure::EntriesOfPart(10) == 127,
              "entries per chain part");

// Whether the chain writes d r[row] / d x[column].
constexpr bool Initial2IsStructural(int row, int column) {
  // Indexes directly, so row must lie from 0 to 100. Column needs no such limit, because a value
  // outside the matrix matches nothing.
  const Initial2StructureRow& r = kInitial2Structure[row];
  // Bounded by count, so the zero-filled places never match: for row 4, column 36 gives true and
  // column 0 gives false.
  for (int k = 0; k < r.count; ++k)
    if (r.columns[k] == column) return true;
  // The entry then keeps the 0.0 of the fill. A true result says that the chain writes the
  // position, not that the value written is nonzero.
  return false;
}
