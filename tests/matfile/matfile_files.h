// Small fixtures of the matrix-file tests: files made byte by byte, whole-file bytes, open
// file records, and a reading sequence (header, storage, elements) over the format layer.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "matfile/amat.h"
#include "matfile/amat_format.h"

namespace matfiletest {

// The files made by the tests of this process, removed when it ends.
struct TempFiles {
  std::vector<std::string> paths;
  ~TempFiles() {
    for (const std::string& p : paths) std::remove(p.c_str());
  }
};
inline TempFiles tempFiles;

// A path in the temporary directory, the same for the same name within one test.
inline std::string TempPath(const std::string& name) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : test)
    if (c == '/') c = '_';
  std::string path = ::testing::TempDir() + "zen_matfile_" + std::to_string(getpid()) + "_" +
                     test + "_" + name;
  if (std::find(tempFiles.paths.begin(), tempFiles.paths.end(), path) == tempFiles.paths.end())
    tempFiles.paths.push_back(path);
  return path;
}

// File contents built piece by piece, in the machine's byte order.
struct Bytes {
  std::string s;
  template <typename T>
  Bytes& Put(T v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
    return *this;
  }
  Bytes& I32(int32_t v) { return Put(v); }
  Bytes& F32(float v) { return Put(v); }
  Bytes& F64(double v) { return Put(v); }
  Bytes& Text(const std::string& t) {
    s += t;
    return *this;
  }
  Bytes& Name(const std::string& t) {  // the name with its NUL
    s += t;
    s += '\0';
    return *this;
  }
  // A header with the name's length (its NUL included) as namlen.
  Bytes& Header(int32_t type, int32_t mrows, int32_t ncols, const std::string& name,
                int32_t imagf = 0) {
    return I32(type).I32(mrows).I32(ncols).I32(imagf).I32(int32_t(name.size() + 1)).Name(name);
  }
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

inline std::string ReadFile(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  std::fclose(f);
  return out;
}

// A message text with its '$' replaced by the path.
inline std::string WithPath(std::string text, const std::string& path) {
  size_t dollar = text.find('$');
  if (dollar != std::string::npos) text.replace(dollar, 1, path);
  return text;
}

// A file open for reading through the format layer.
struct GetFile {
  std::string path;
  AmatGetFile file{};
  GetFile(const std::string& p, int format, int transposed) : path(p) {
    file.path = const_cast<char*>(path.c_str());
    file.fp = std::fopen(path.c_str(), format == 1 ? "rb" : "r");
    file.format = format;
    file.transposed = transposed;
  }
  ~GetFile() {
    if (file.fp != nullptr) std::fclose(file.fp);
  }
  GetFile(const GetFile&) = delete;
  GetFile& operator=(const GetFile&) = delete;
};

// A file open for writing through the format layer; Close gives the bytes written.
struct PutFile {
  std::string path;
  AmatPutFile file{};
  PutFile(const std::string& p, int format, int transposed) : path(p) {
    file.path = const_cast<char*>(path.c_str());
    file.fp = std::fopen(path.c_str(), format == 1 ? "wb" : "w");
    file.format = format;
    file.transposed = transposed;
    file.isFile = 1;
  }
  std::string Close() {
    if (file.fp != nullptr) std::fclose(file.fp);
    file.fp = nullptr;
    return ReadFile(path);
  }
  ~PutFile() { Close(); }
  PutFile(const PutFile&) = delete;
  PutFile& operator=(const PutFile&) = delete;
};

// Storage for the header's type and dimensions, from malloc so that amatDelMatrix frees it.
// Dimensions that give no size get one empty slot: the element readers must refuse them.
inline void* Storage(const amatrix& h) {
  size_t count = 0;
  if (!amatBlockBytes(h.nrow, h.ncol, 8, &count)) return std::calloc(1, 8);
  count /= 8;
  size_t rows = h.nrow > 0 ? size_t(h.nrow) : 1, ncol = size_t(h.ncol);
  switch (h.type) {
    case integerMatrix: return std::calloc(count + 1, 4);
    case realMatrix: return std::calloc(count + 1, 4);
    case doubleMatrix: return std::calloc(count + 1, 8);
    case charMatrix: return std::calloc(rows, sizeof(char*));
    case realRowMatrix:
    case doubleRowMatrix: {
      void** p = static_cast<void**>(std::calloc(rows, sizeof(void*)));
      for (size_t i = 0; i < size_t(h.nrow); ++i)
        p[i] = std::calloc(ncol + 1, h.type == realRowMatrix ? 4 : 8);
      return p;
    }
  }
  return nullptr;
}

// Header, storage and elements of the next matrix, as the reader does it: target voidMatrix
// keeps the stored type. On success m holds the matrix (free with amatDelMatrix); on failure
// everything made is released and m is untouched. Result: the status.
inline int ReadNext(AmatGetFile* f, amatrix* m, const char* required, int target = voidMatrix,
                    int stripBlanks = 1) {
  amatrix h;
  amatSetMatrix(required, 0, 0, voidMatrix, nullptr, &h);
  char nameBuffer[kAmatNameBufferLength + 1];
  int precision = 0;
  int status = f->format == 1
                   ? amatGetHeaderBin(f, &h, nameBuffer, kAmatNameBufferLength, &precision)
                   : amatGetHeaderText(f, &h, nameBuffer, kAmatNameBufferLength);
  if (status != amatOk) return status;
  const int stored = h.type;
  if (target != voidMatrix) h.type = target;
  h.data = Storage(h);
  if (h.type == realRowMatrix || h.type == doubleRowMatrix) h.nrowAlloc = h.nrow > 0 ? h.nrow : 1;
  status = f->format == 1 ? amatGetDataBin(f, &h, stored, precision, stripBlanks)
                          : amatGetDataText(f, &h);
  if (status != amatOk) {
    if (required != nullptr) h.name = nullptr;
    size_t count = 0;
    if (!amatBlockBytes(h.nrow, h.ncol, 8, &count)) {
      std::free(h.data);  // the one empty slot
      h.data = nullptr;
    }
    amatDelMatrix(&h);
    return status;
  }
  if (required != nullptr) h.name = std::strcpy(static_cast<char*>(std::malloc(strlen(required) + 1)), required);
  *m = h;
  return status;
}

// The matrix as rows of doubles, whatever its numeric type.
inline std::vector<std::vector<double>> Values(const amatrix& m) {
  std::vector<std::vector<double>> rows(m.nrow, std::vector<double>(m.ncol));
  for (int i = 0; i < m.nrow; ++i)
    for (int j = 0; j < m.ncol; ++j) {
      size_t k = size_t(i) + size_t(j) * m.nrow;
      switch (m.type) {
        case integerMatrix: rows[i][j] = static_cast<int32_t*>(m.data)[k]; break;
        case realMatrix: rows[i][j] = static_cast<float*>(m.data)[k]; break;
        case doubleMatrix: rows[i][j] = static_cast<double*>(m.data)[k]; break;
        case realRowMatrix: rows[i][j] = static_cast<float**>(m.data)[i][j]; break;
        case doubleRowMatrix: rows[i][j] = static_cast<double**>(m.data)[i][j]; break;
      }
    }
  return rows;
}

// The rows of a character matrix; a NULL row as "<NULL>".
inline std::vector<std::string> Rows(const amatrix& m) {
  std::vector<std::string> rows;
  for (int i = 0; i < m.nrow; ++i) {
    const char* r = static_cast<char**>(m.data)[i];
    rows.push_back(r != nullptr ? std::string(r) : "<NULL>");
  }
  return rows;
}

using Matrix = std::vector<std::vector<double>>;

// A descriptor over the caller's data (nothing is owned).
inline amatrix Described(const char* name, int nrow, int ncol, int type, const void* data) {
  amatrix m;
  amatSetMatrix(name, nrow, ncol, type, const_cast<void*>(data), &m);
  return m;
}

inline bool SameDescriptor(const amatrix& a, const amatrix& b) {
  return a.name == b.name && a.nrow == b.nrow && a.ncol == b.ncol && a.type == b.type &&
         a.data == b.data && a.nrowAlloc == b.nrowAlloc && a.nrowRead == b.nrowRead;
}

// A new file of the matrices, through the writer: opened with the class name (NULL: none)
// and storage order given.
inline void PutMatrices(const std::string& path, int format, int bstruct, const char* className,
                        const std::vector<amatrix>& matrices) {
  AmatPutFile out;
  ASSERT_EQ(amatPutOpen(path.c_str(), format, bstruct, className, "1.0", nullptr, &out), 0)
      << amatMessage;
  for (const amatrix& m : matrices) ASSERT_EQ(amatPutMatrix(&out, m), 0) << amatMessage;
  amatPutClose(&out);
}

}  // namespace matfiletest
