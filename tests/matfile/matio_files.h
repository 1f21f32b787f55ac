// Matrix files as an independent MAT version 4 implementation (libmatio) loads them.
#pragma once

#include <gtest/gtest.h>
#include <matio.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace matfiletest {

struct Loaded {
  std::string name;
  int classType;
  size_t nrow, ncol;
  std::vector<double> values;  // column-major, numeric matrices
  std::string bytes;           // column-major, character matrices
};

inline std::vector<Loaded> LoadWithMatio(const std::string& path) {
  std::vector<Loaded> out;
  mat_t* mat = Mat_Open(path.c_str(), MAT_ACC_RDONLY);
  EXPECT_NE(mat, nullptr) << "libmatio cannot open " << path;
  if (mat == nullptr) return out;
  while (matvar_t* v = Mat_VarReadNext(mat)) {
    Loaded l{v->name, v->class_type, v->dims[0], v->dims[1], {}, {}};
    size_t n = l.nrow * l.ncol;
    if (v->class_type == MAT_C_CHAR)
      l.bytes.assign(static_cast<const char*>(v->data), n);
    else if (v->class_type == MAT_C_DOUBLE)
      l.values.assign(static_cast<const double*>(v->data), static_cast<const double*>(v->data) + n);
    out.push_back(l);
    Mat_VarFree(v);
  }
  Mat_Close(mat);
  return out;
}

// The type codes of the headers of a file, in order.
inline std::vector<int32_t> TypeCodes(const std::string& bytes) {
  std::vector<int32_t> codes;
  for (size_t at = 0; at + 20 <= bytes.size();) {
    int32_t h[5];
    std::memcpy(h, bytes.data() + at, sizeof h);
    codes.push_back(h[0]);
    size_t element = h[0] == 51 ? 1 : h[0] == 0 ? 8 : 4;
    at += 20 + size_t(h[4]) + size_t(h[1]) * size_t(h[2]) * element;
  }
  return codes;
}

// The values as a float matrix holds them, widened again as libmatio loads them.
inline std::vector<double> AsFloats(const std::vector<double>& values) {
  std::vector<double> out;
  for (double v : values) out.push_back(static_cast<float>(v));
  return out;
}

// The loaded matrix of that name (name "" when there is none).
inline Loaded LoadedMatrix(const std::vector<Loaded>& loaded, const std::string& name) {
  for (const Loaded& l : loaded)
    if (l.name == name) return l;
  return Loaded{"", 0, 0, 0, {}, {}};
}

inline std::vector<std::string> Names(const std::vector<Loaded>& loaded) {
  std::vector<std::string> names;
  for (const Loaded& l : loaded) names.push_back(l.name);
  return names;
}

// The rows of a loaded character matrix up to their NUL and without their padding; a blank
// row as " ". A matrix stored transposed (binTrans) holds one row in each stored column.
inline std::vector<std::string> CharRows(const Loaded& l, bool transposed = false) {
  const size_t rows = transposed ? l.ncol : l.nrow, length = transposed ? l.nrow : l.ncol;
  std::vector<std::string> out;
  for (size_t i = 0; i < rows; ++i) {
    std::string row;
    for (size_t j = 0; j < length; ++j) {
      const char c = l.bytes[transposed ? j + i * l.nrow : i + j * l.nrow];
      if (c == '\0') break;
      row += c;
    }
    row.erase(row.find_last_not_of(' ') + 1);
    out.push_back(row.empty() && length > 0 ? " " : row);
  }
  return out;
}

}  // namespace matfiletest
