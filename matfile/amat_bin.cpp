// MAT version 4 binary matrices: the 20-byte header, the name and the elements, in the byte
// order of the machine, in either storage order.
#include <cerrno>
#include <cstring>
#include <type_traits>

#include "matfile/amat_format.h"
#include "source/clocale.h"

namespace {

// Reads and writes matrices as five header ints, a name with its NUL and a block of elements,
// without byte swapping. amatGetHeaderBin decodes the type code and leaves the stream at the first
// element; amatGetDataBin then picks the reader for the stored type, which converts to the type
// the descriptor asks for. Writers send everything through a BinOut, which keeps the first error
// until the end. Row-wise writing keeps its state in AmatPutFile: amatPutRinitBin comes first,
// amatPutRrowBin appends a row, and amatPutRheadBin puts the grown row count into the header on
// file.
constexpr const char* kIncorrectFormat =
    "Cannot read matrix from file \"%.400s\".\nThe file has incorrect format (note that binary "
    "files must be saved with '-v4' in MATLAB).\n";
constexpr const char* kOtherName =
    "Error when reading matrix \"%.400s\" from file \"%.400s\",\nbecause matrix-name = "
    "\"%.400s\" required.\n";
constexpr const char* kWrongTypeFlag =
    "Wrong type flag (= %d) of matrix \"%.400s\" on file \"%.400s\".\nThe type flag must be 0 "
    "(= numeric matrix) or 1 (= character matrix).\n";
constexpr const char* kWrongNumericPrecision =
    "Wrong precision flag (= %d) of numeric matrix \"%.400s\" on file \"%.400s\"\nFlag must be "
    "0 (= 64-bit) or 1 (32-bit).\n";
constexpr const char* kWrongCharPrecision =
    "Wrong precision flag (= %d) of character matrix \"%.400s(%d,%d)\"\non file \"%.400s\".\nFlag "
    "must be 0 (= 64-bit) or 5 (= 8-bit unsigned integer).\n";

// Type codes MOPT as written: P the precision, T 0 numeric, 1 character.
constexpr int kCodeDouble = 0;
constexpr int kCodeFloat = 10;
constexpr int kCodeInt = 20;
// Tens digit 5 for byte elements, units digit 1 for characters; in the same way 20 is precision 2
// (ints) with type 0 (numeric).
constexpr int kCodeChar = 51;
constexpr int kPrecisionDouble = 0;
constexpr int kPrecisionFloat = 1;
constexpr int kPrecisionInt = 2;
constexpr int kPrecisionByte = 5;

// Whether the matrices of a file being read are stored transposed (binTrans).
bool Transposed(const AmatGetFile* file) { return file->transposed != 0; }

// Stored values converted while reading go through a buffer of this many.
constexpr size_t kChunk = 20;

template <typename T>
T Convert(double x) {
  // Narrowing goes through the range-checking helpers, because a plain cast of an out-of-range
  // double is undefined. A double passes unchanged.
  if constexpr (std::is_same_v<T, int32_t>) return amatToInt(x);
  if constexpr (std::is_same_v<T, float>) return amatToFloat(x);
  return x;
}

// Stored elements one at a time, read from the stream a chunk at a time.
template <typename Stored>
struct StoredElements {
  FILE* fp;
  size_t left;  // elements still on file for this matrix
  Stored buffer[kChunk];
  size_t have = 0, next = 0;

  // Hands out buffered values and refills when next has caught up with have. 45 elements are read
  // as 20, 20 and 5, so the stream stops right after this matrix. Returns false, with *x
  // unchanged, when no elements are left or the file ends early.
  bool Next(double* x) {
    if (next == have) {
      size_t want = left < kChunk ? left : kChunk;
      if (want == 0 || fread(buffer, sizeof(Stored), want, fp) != want) return false;
      left -= want;
      have = want;
      next = 0;
    }
    *x = static_cast<double>(buffer[next++]);
    return true;
  }
};

int NumericReadFailed(AmatGetFile* file, const amatrix* m) {
  return amatFail(amatFailure, kAmatNumericReadFailed, amatText(m->name), m->nrow, m->ncol,
                  amatText(file->path));
}

// Target of one block: integerMatrix, realMatrix or doubleMatrix.
template <typename Stored, typename Target>
int ReadBlock(AmatGetFile* file, amatrix* m, size_t count) {
  Target* data = static_cast<Target*>(m->data);
  size_t nrow = static_cast<size_t>(m->nrow), ncol = static_cast<size_t>(m->ncol);
  // With the same element type and the same order the stored block equals the memory block, so one
  // fread fills it without conversion.
  if (std::is_same_v<Stored, Target> && !Transposed(file)) {
    if (count > 0 && fread(data, sizeof(Target), count, file->fp) != count)
      return NumericReadFailed(file, m);
    return amatOk;
  }
  StoredElements<Stored> in{file->fp, count, {}};
  double x;
  if (!Transposed(file)) {
    for (size_t k = 0; k < count; ++k) {
      if (!in.Next(&x)) return NumericReadFailed(file, m);
      data[k] = Convert<Target>(x);
    }
    return amatOk;
  }
  // The file holds row after row while memory is column-major. In a 2 x 3 matrix the fourth stored
  // value is element (1, 0) and goes to data[1 + 0 * 2].
  for (size_t i = 0; i < nrow; ++i)
    for (size_t j = 0; j < ncol; ++j) {
      if (!in.Next(&x)) return NumericReadFailed(file, m);
      data[i + j * nrow] = Convert<Target>(x);
    }
  return amatOk;
}

// Target of row blocks: realRowMatrix or doubleRowMatrix.
template <typename Stored, typename Target>
int ReadRows(AmatGetFile* file, amatrix* m, size_t count) {
  Target** rows = static_cast<Target**>(m->data);
  size_t nrow = static_cast<size_t>(m->nrow), ncol = static_cast<size_t>(m->ncol);
  double x;
  if (!Transposed(file)) {
    StoredElements<Stored> in{file->fp, count, {}};
    // Each stored column touches every row, so the whole matrix is read from its start; nrowRead
    // is neither used nor changed in this order.
    for (size_t j = 0; j < ncol; ++j)
      for (size_t i = 0; i < nrow; ++i) {
        if (!in.Next(&x)) return NumericReadFailed(file, m);
        rows[i][j] = Convert<Target>(x);
      }
    return amatOk;
  }
  // Stored row by row: only the rows not read yet.
  size_t first = m->nrowRead > 0 ? static_cast<size_t>(m->nrowRead) : 0;
  // The stream must already stand at the start of row first. With nrow 5 and nrowRead 3, only rows
  // 3 and 4 are read, and the rows before them keep their values.
  for (size_t i = first; i < nrow; ++i) {
    if (std::is_same_v<Stored, float> && amatReadStopHook != nullptr && amatReadStopHook() != 0)
      return amatFail(amatFailure, kAmatStopped, amatText(file->path));
    if constexpr (std::is_same_v<Stored, Target>) {
      if (ncol > 0 && fread(rows[i], sizeof(Target), ncol, file->fp) != ncol)
        return NumericReadFailed(file, m);
    } else {
      StoredElements<Stored> in{file->fp, ncol, {}};
      for (size_t j = 0; j < ncol; ++j) {
        if (!in.Next(&x)) return NumericReadFailed(file, m);
        rows[i][j] = Convert<Target>(x);
      }
    }
  }
  // Set only after the last row has arrived: a failure or a stop on the way leaves the old count,
  // although some further rows may have been filled.
  m->nrowRead = m->nrow;
  return amatOk;
}

// Checks the descriptor and picks the target layout by m->type. Nothing is allocated here:
// m->data, and for row types each row, must already have room for the stated dimensions.
template <typename Stored>
int ReadNumeric(AmatGetFile* file, amatrix* m) {
  if (file == nullptr || file->fp == nullptr || m == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  // Counted in elements, valid in bytes of the widest element too.
  size_t count = 0, bytes = 0;
  // The second check uses the widest element, so the byte size of the matrix cannot overflow
  // whichever numeric type it is stored or kept in.
  if (!amatBlockBytes(m->nrow, m->ncol, 1, &count) ||
      !amatBlockBytes(m->nrow, m->ncol, sizeof(double), &bytes))
    return amatNumericStorageFailed(file, m);
  // A matrix without elements may come without data, since nothing is stored through the pointer.
  if (count > 0 && m->data == nullptr) return amatFail(amatFailure, "%s", kAmatNullPointer);
  switch (m->type) {
    case integerMatrix: return ReadBlock<Stored, int32_t>(file, m, count);
    case realMatrix: return ReadBlock<Stored, float>(file, m, count);
    case doubleMatrix: return ReadBlock<Stored, double>(file, m, count);
    case realRowMatrix: return ReadRows<Stored, float>(file, m, count);
    case doubleRowMatrix: return ReadRows<Stored, double>(file, m, count);
    default: return amatFail(amatFailure, kAmatNeverOccurs, amatText(file->path), m->type);
  }
}

// Reads n bytes and drops them.
bool SkipBytes(FILE* fp, size_t n) {
  // Reading rather than seeking also works on a pipe, and it notices a file that ends too early,
  // which a seek past the end would not.
  char scratch[256];
  while (n > 0) {
    size_t want = n < sizeof scratch ? n : sizeof scratch;
    if (fread(scratch, 1, want, fp) != want) return false;
    n -= want;
  }
  return true;
}

// ---- Writing --------------------------------------------------------------------------------

// The stream of one matrix being written; the first failing call keeps its error number.
struct BinOut {
  FILE* fp;
  bool ok = true;
  int error = 0;

  // After the first failure further writes do nothing, so callers can chain them and test ok once
  // at the end.
  void Write(const void* p, size_t size, size_t n) {
    if (ok && n > 0 && fwrite(p, size, n, fp) != n) Failed();
  }
  void Put(int c) {
    if (ok && putc(c, fp) == EOF) Failed();
  }
  // Must run right after the failing call, before anything else can change errno.
  void Failed() {
    ok = false;
    error = errno;
  }
};

// Checks the arguments, fills and writes the header and the name. The stored dimensions are
// those of the matrix, transposed in binTrans files.
bool PutHeader(AmatPutFile* file, BinOut* out, const char* name, int typeCode, int nrow,
               int ncol) {
  bool trans = file->transposed == binTrans;
  // The name length counts the NUL, so a one-letter name gives 2. A 2 x 3 matrix is stated as 2
  // and 3, or as 3 and 2 in a binTrans file. There header[2] is the number of rows, which row-wise
  // writing counts up.
  int32_t header[5] = {typeCode, trans ? ncol : nrow, trans ? nrow : ncol, 0,
                       static_cast<int32_t>(strlen(name) + 1)};
  // Kept in the record so that amatPutRheadBin can write the same header again with a new row
  // count.
  memcpy(file->header, header, sizeof header);
  out->Write(header, sizeof header, 1);
  out->Write(name, 1, strlen(name) + 1);
  return out->ok;
}

// ferror also catches an error that an earlier call left on the stream. In that case, or when
// errno was 0, the text is that of EIO.
int Finish(AmatPutFile* file, const BinOut& out, const char* name, int nrow, int ncol) {
  if (out.ok && ferror(file->fp) == 0) return amatOk;
  return amatFail(amatFailed, kAmatWriteFailed, name, nrow, ncol, amatPutPath(file),
                  amatErrorText(out.error != 0 ? out.error : EIO));
}

bool NullArguments(const AmatPutFile* file, const char* name) {
  return file == nullptr || file->fp == nullptr || name == nullptr;
}

// Header, name and, when the matrix has elements, writeElements(out, nrow, ncol) of a numeric
// matrix.
template <typename WriteElements>
int PutNumeric(AmatPutFile* file, const char* name, int nrow, int ncol, int typeCode,
               WriteElements writeElements) {
  if (NullArguments(file, name)) return amatFail(amatFailure, "%s", kAmatNullPointer);
  BinOut out{file->fp};
  // The elements are written only when both dimensions are positive, so an empty matrix needs no
  // data pointer and the casts cannot wrap.
  if (PutHeader(file, &out, name, typeCode, nrow, ncol) && nrow > 0 && ncol > 0)
    writeElements(&out, static_cast<size_t>(nrow), static_cast<size_t>(ncol));
  return Finish(file, out, name, nrow, ncol);
}

template <typename T>
int PutBlock(AmatPutFile* file, const char* name, int nrow, int ncol, const T* data,
             int typeCode) {
  return PutNumeric(file, name, nrow, ncol, typeCode, [&](BinOut* out, size_t r, size_t c) {
    if (file->transposed != binTrans) {
      out->Write(data, sizeof(T), r * c);
      return;
    }
    // Neighbours in a row lie r elements apart in memory, so a row cannot go out in one write.
    for (size_t i = 0; i < r; ++i)
      for (size_t j = 0; j < c; ++j) out->Write(&data[i + j * r], sizeof(T), 1);
  });
}

template <typename T>
int PutRows(AmatPutFile* file, const char* name, int nrow, int ncol, const T* const* rows,
            int typeCode) {
  return PutNumeric(file, name, nrow, ncol, typeCode, [&](BinOut* out, size_t r, size_t c) {
    if (file->transposed == binTrans) {
      // Each row is contiguous in memory and forms one stored column here, so a single write
      // covers it.
      for (size_t i = 0; i < r; ++i) out->Write(rows[i], sizeof(T), c);
      return;
    }
    for (size_t j = 0; j < c; ++j)
      for (size_t i = 0; i < r; ++i) out->Write(&rows[i][j], sizeof(T), 1);
  });
}

size_t RowLength(const char* row) { return row != nullptr ? strlen(row) : 0; }

}  // namespace

// ---- Reading --------------------------------------------------------------------------------

int amatGetHeaderBin(AmatGetFile* file, amatrix* header, char* nameBuffer, int nameLength,
                     int* precision) {
  if (file == nullptr || file->fp == nullptr || header == nullptr || nameBuffer == nullptr ||
      precision == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  FILE* fp = file->fp;
  const char* path = amatText(file->path);
  int32_t fields[5];
  // End of file gets its own status, so that a caller can tell the end of the matrices from a
  // failed read. A header cut short by the end of the file gives the same status.
  if (fread(fields, sizeof fields, 1, fp) != 1) {
    int error = errno;
    return amatFail(feof(fp) ? amatEndOfFile : amatFailure, kAmatHeaderReadFailed, path,
                    amatReason(fp, error));
  }
  const int32_t type = fields[0], mrows = fields[1], ncols = fields[2], namlen = fields[4];
  // Codes of four or more digits are turned away before any length in the header is used.
  if (type / 1000 != 0) return amatFail(amatFailure, kIncorrectFormat, path);

  // The name: compared with the required one, or kept in new storage.
  const size_t stored = namlen > 0 ? static_cast<size_t>(namlen) : 0;
  char* copy = nullptr;
  const char* name = nullptr;
  if (header->name != nullptr) {
    size_t limit = nameLength > 0 ? static_cast<size_t>(nameLength) : 0;
    // nameBuffer needs nameLength + 1 bytes, the last for the NUL. Of a longer stored name the
    // rest is read and dropped, so that the stream still ends up at the first element.
    size_t kept = stored < limit ? stored : limit;
    if (fread(nameBuffer, 1, kept, fp) != kept || !SkipBytes(fp, stored - kept)) {
      int error = errno;
      return amatFail(amatFailure, kAmatHeaderReadFailed, path, amatReason(fp, error));
    }
    nameBuffer[kept] = '\0';
    if (strcmp(nameBuffer, header->name) != 0)
      return amatFail(amatNotRequired, kOtherName, nameBuffer, path, header->name);
    // The required name stays the caller's string. copy remains null on this path, so the cleanup
    // further down frees nothing of the caller's.
    name = header->name;
  } else {
    if (namlen < 0)
      return amatFail(amatFailure, kAmatNameStorage, path, static_cast<long long>(namlen),
                      amatErrorText(ENOMEM));
    // Tested before allocating, so that a damaged length cannot request up to 2 GB for a name the
    // file does not hold.
    if (!amatFileHolds(fp, stored))
      return amatFail(amatFailure, kAmatHeaderReadFailed, path, kAmatEndOfFile);
    copy = static_cast<char*>(amatAlloc(stored + 1));
    if (copy == nullptr)
      return amatFail(amatFailure, kAmatNameStorage, path, static_cast<long long>(stored) + 1,
                      amatErrorText(errno));
    if (fread(copy, 1, stored, fp) != stored) {
      int error = errno;
      amatFree(copy);
      return amatFail(amatFailure, kAmatHeaderReadFailed, path, amatReason(fp, error));
    }
    copy[stored] = '\0';
    name = copy;
  }

  // A code of 51 gives p = 5 and t = 1; a code of 10 gives p = 1 and t = 0.
  const int p = type % 1000 % 100 / 10;
  const int t = type % 10;
  int status = amatOk;
  // The precision of a character matrix is not judged here; amatGetCharBin does that when it reads
  // the elements.
  if (t != 0 && t != 1)
    status = amatFail(amatFailure, kWrongTypeFlag, t, name, path);
  else if (t == 0 && p != kPrecisionDouble && p != kPrecisionFloat && p != kPrecisionInt)
    status = amatFail(amatFailure, kWrongNumericPrecision, p, name, path);
  // The message has been formatted by now, so the copy that name may point to can be freed.
  if (status != amatOk) {
    amatFree(copy);
    return status;
  }
  *precision = p;
  header->type = t == 1                     ? charMatrix
                 : p == kPrecisionDouble    ? doubleMatrix
                 : p == kPrecisionFloat     ? realMatrix
                                            : integerMatrix;
  bool trans = Transposed(file);
  // Undoes the exchange made by PutHeader: a stored 3 x 2 in a transposed file is a 2 x 3 matrix.
  header->nrow = trans ? ncols : mrows;
  header->ncol = trans ? mrows : ncols;
  // The new name passes to the header only on success; every failure after its allocation frees it
  // instead.
  if (copy != nullptr) header->name = copy;
  return amatOk;
}

int amatGetDataBin(AmatGetFile* file, amatrix* header, int storedType, int precision,
                   int stripBlanks) {
  if (file == nullptr || file->fp == nullptr || header == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  // storedType is what the file holds, header->type what memory is to hold. Numeric types convert
  // into each other, but a mix of character and numeric falls out of the switch into the failure
  // below.
  bool numericTarget = header->type != charMatrix;
  switch (storedType) {
    case integerMatrix:
      if (numericTarget) return amatGetIntBin(file, header);
      break;
    case realMatrix:
      if (numericTarget) return amatGetFloatBin(file, header);
      break;
    case doubleMatrix:
      if (numericTarget) return amatGetDoubleBin(file, header);
      break;
    case charMatrix:
      if (!numericTarget) return amatGetCharBin(file, header, precision, stripBlanks);
      break;
  }
  return amatFail(amatFailure, kAmatNeverOccurs, amatText(file->path), storedType);
}

int amatGetIntBin(AmatGetFile* file, amatrix* header) {
  return ReadNumeric<int32_t>(file, header);
}
int amatGetFloatBin(AmatGetFile* file, amatrix* header) {
  return ReadNumeric<float>(file, header);
}
int amatGetDoubleBin(AmatGetFile* file, amatrix* header) {
  return ReadNumeric<double>(file, header);
}

// Reads the whole stored block first, then cuts it into rows, each its own allocation without its
// trailing filler. m->data must have room for nrow pointers. On success ncol becomes the length of
// the longest row kept.
int amatGetCharBin(AmatGetFile* file, amatrix* header, int precision, int stripBlanks) {
  if (file == nullptr || file->fp == nullptr || header == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  amatrix* m = header;
  const char* path = amatText(file->path);
  if (precision != kPrecisionDouble && precision != kPrecisionByte)
    return amatFail(amatFailure, kWrongCharPrecision, precision, amatText(m->name), m->nrow,
                    m->ncol, path);
  const size_t storedSize = precision == kPrecisionByte ? 1 : sizeof(double);
  size_t count = 0, storedBytes = 0, scratchBytes = 0;
  // The scratch buffer holds all characters and one more row: 4 x 10 needs 40 + 11 = 51 bytes.
  if (!amatBlockBytes(m->nrow, m->ncol, 1, &count) ||
      !amatBlockBytes(m->nrow, m->ncol, storedSize, &storedBytes) ||
      __builtin_add_overflow(count, static_cast<size_t>(m->ncol) + 1, &scratchBytes))
    return amatFail(amatFailure, kAmatCharStorage, amatText(m->name), m->nrow, m->ncol, path,
                    static_cast<long long>(m->nrow) * m->ncol);
  const size_t nrow = static_cast<size_t>(m->nrow), ncol = static_cast<size_t>(m->ncol);
  if (nrow > 0 && m->data == nullptr) return amatFail(amatFailure, "%s", kAmatNullPointer);
  if (!amatFileHolds(file->fp, storedBytes))
    return amatFail(amatFailure, kAmatCharReadFailed, amatText(m->name), m->nrow, m->ncol, path,
                    kAmatEndOfFile);
  char** rows = static_cast<char**>(m->data);
  // Cleared before anything else can fail, so that from here on a failure or an empty row leaves
  // null pointers, not indeterminate ones.
  for (size_t i = 0; i < nrow; ++i) rows[i] = nullptr;

  // The stored block as bytes, followed by room for one row.
  unsigned char* block = static_cast<unsigned char*>(amatAlloc(scratchBytes));
  if (block == nullptr)
    return amatFail(amatFailure, kAmatCharStorage, amatText(m->name), m->nrow, m->ncol, path,
                    static_cast<long long>(scratchBytes));
  unsigned char* row = block + count;
  bool read = true;
  if (precision == kPrecisionByte) {
    read = fread(block, 1, count, file->fp) == count;
  } else {
    StoredElements<double> in{file->fp, count, {}};
    double x = 0;
    for (size_t k = 0; k < count && read; ++k) {
      read = in.Next(&x);
      block[k] = amatToChar(x);
    }
  }
  if (!read) {
    int error = errno;
    amatFree(block);
    return amatFail(amatFailure, kAmatCharReadFailed, amatText(m->name), m->nrow, m->ncol, path,
                    amatReason(file->fp, error));
  }

  size_t longest = 0;
  for (size_t i = 0; i < nrow; ++i) {
    // In a 2 x 3 matrix, row 1 takes block[3], block[4] and block[5] when transposed, otherwise
    // block[1], block[3] and block[5].
    for (size_t k = 0; k < ncol; ++k)
      row[k] = Transposed(file) ? block[i * ncol + k] : block[i + k * nrow];
    size_t kept = ncol;
    // With stripBlanks trailing white space is removed, without it only trailing NULs. Characters
    // before the last one kept are not touched.
    while (kept > 0 && (stripBlanks != 0 ? CLocaleIsspace(row[kept - 1]) != 0 : row[kept - 1] == 0))
      --kept;
    // A row with nothing left stays a null pointer, which the descriptor defines as an empty row.
    if (kept == 0) continue;
    rows[i] = static_cast<char*>(amatAlloc(kept + 1));
    if (rows[i] == nullptr) {
      // Takes back the rows made so far, so that the caller is left with null pointers and nothing
      // to free.
      for (size_t r = 0; r < i; ++r) {
        amatFree(rows[r]);
        rows[r] = nullptr;
      }
      amatFree(block);
      return amatFail(amatFailure, kAmatCharStorage, amatText(m->name), m->nrow, m->ncol, path,
                      static_cast<long long>(kept) + 1);
    }
    memcpy(rows[i], row, kept);
    rows[i][kept] = '\0';
    if (kept > longest) longest = kept;
  }
  amatFree(block);
  // A stored width of 10 shrinks to 3 when the longest row kept is abc.
  m->ncol = static_cast<int32_t>(longest);
  return amatOk;
}

// ---- Writing --------------------------------------------------------------------------------

int amatPutIntBin(AmatPutFile* file, const char* name, int nrow, int ncol, const int32_t* data) {
  return PutBlock(file, name, nrow, ncol, data, kCodeInt);
}
int amatPutFloatBin(AmatPutFile* file, const char* name, int nrow, int ncol, const float* data) {
  return PutBlock(file, name, nrow, ncol, data, kCodeFloat);
}
int amatPutDoubleBin(AmatPutFile* file, const char* name, int nrow, int ncol,
                     const double* data) {
  return PutBlock(file, name, nrow, ncol, data, kCodeDouble);
}
int amatPutRealRowBin(AmatPutFile* file, const char* name, int nrow, int ncol,
                      const float* const* rows) {
  return PutRows(file, name, nrow, ncol, rows, kCodeFloat);
}
int amatPutDoubleRowBin(AmatPutFile* file, const char* name, int nrow, int ncol,
                        const double* const* rows) {
  return PutRows(file, name, nrow, ncol, rows, kCodeDouble);
}

int amatPutCharBin(AmatPutFile* file, const char* name, int nrow, int ncol,
                   const char* const* rows, int padChar) {
  if (NullArguments(file, name)) return amatFail(amatFailure, "%s", kAmatNullPointer);
  const size_t n = nrow > 0 ? static_cast<size_t>(nrow) : 0;
  auto rowAt = [rows](size_t i) { return rows != nullptr ? rows[i] : nullptr; };
  size_t longest = 0;
  // The stored width comes from measuring the rows, with a null row counting as 0. ncol is used
  // only in the failure message.
  for (size_t i = 0; i < n; ++i)
    if (RowLength(rowAt(i)) > longest) longest = RowLength(rowAt(i));
  BinOut out{file->fp};
  const unsigned char pad = static_cast<unsigned char>(padChar);
  if (PutHeader(file, &out, name, kCodeChar, nrow, static_cast<int>(longest))) {
    if (file->transposed != binTrans) {
      // Character by character across the rows: a shorter row ends with a NUL, then padding.
      for (size_t j = 0; j < longest && out.ok; ++j)
        for (size_t i = 0; i < n; ++i) {
          const char* row = rowAt(i);
          size_t length = RowLength(row);
          // Rows abc and a with a blank as padding go out as a, a, b, NUL, c, blank. The longest
          // row fills its width and gets no NUL.
          out.Put(j < length ? static_cast<unsigned char>(row[j]) : j == length ? 0 : pad);
        }
    } else {
      // The same two rows are stored here as abc, then a and two blanks: the padding starts right
      // after the text.
      for (size_t i = 0; i < n && out.ok; ++i) {
        const char* row = rowAt(i);
        size_t length = RowLength(row);
        for (size_t j = 0; j < longest; ++j)
          out.Put(j < length ? static_cast<unsigned char>(row[j]) : pad);
      }
    }
  }
  return Finish(file, out, name, nrow, nrow != 0 ? ncol : 0);
}

// ---- Row-wise writing -----------------------------------------------------------------------

namespace {

int RowWiseFailed(AmatPutFile* file, const BinOut& out) {
  return amatFail(amatFailed, kAmatRowWiseFailed, amatText(file->rowName), amatPutPath(file),
                  amatErrorText(out.error != 0 ? out.error : EIO));
}

// Doubles of a row written as doubles go out through a buffer of this many.
constexpr size_t kRowChunk = 64;

}  // namespace

int amatPutRinitBin(AmatPutFile* file) {
  if (NullArguments(file, file != nullptr ? file->rowName : nullptr))
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  BinOut out{file->fp};
  // Taken before the header is written, because amatPutRheadBin returns to this place. On a stream
  // without a position ftello fails and nothing is written.
  file->headerPos = ftello(file->fp);
  if (file->headerPos < 0) out.Failed();
  // The matrix starts with 0 rows. In a binTrans file that puts rowNcol into header[1] and 0 into
  // header[2], the count that amatPutRrowBin raises.
  if (out.ok)
    PutHeader(file, &out, file->rowName, file->rowType == doubleMatrix ? kCodeDouble : kCodeFloat,
              0, file->rowNcol);
  if (out.ok && ferror(file->fp) == 0) return amatOk;
  return RowWiseFailed(file, out);
}

int amatPutRrowBin(AmatPutFile* file, const float* row) {
  if (NullArguments(file, file != nullptr ? file->rowName : nullptr) || row == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  BinOut out{file->fp};
  const size_t ncol = file->rowNcol > 0 ? static_cast<size_t>(file->rowNcol) : 0;
  if (file->rowType == doubleMatrix) {
    // The header says 64-bit elements: the row's floats are widened.
    double widened[kRowChunk];
    // A row of 100 columns goes out as 64 and then 36 doubles, without an allocation.
    for (size_t j = 0; j < ncol && out.ok; j += kRowChunk) {
      size_t n = ncol - j < kRowChunk ? ncol - j : kRowChunk;
      for (size_t k = 0; k < n; ++k) widened[k] = row[j + k];
      out.Write(widened, sizeof(double), n);
    }
  } else {
    out.Write(row, sizeof(float), ncol);
  }
  // header[2] still counts the rows before this one, so the failing row is numbered one higher.
  if (!out.ok)
    return amatFail(amatFailed, kAmatRowFailed, file->header[2] + 1, file->rowName,
                    amatPutPath(file), amatErrorText(out.error != 0 ? out.error : EIO));
  // Only the copy in memory changes. The file states the new count after amatPutRheadBin has run.
  ++file->header[2];
  return amatOk;
}

int amatPutRheadBin(AmatPutFile* file) {
  if (file == nullptr || file->fp == nullptr) return amatFail(amatFailure, "%s", kAmatNullPointer);
  BinOut out{file->fp};
  off_t end = ftello(file->fp);
  if (end < 0 || fseeko(file->fp, file->headerPos, SEEK_SET) != 0) out.Failed();
  // Overwrites the same 20 bytes in place, so the name and the rows behind them do not move. After
  // a failed seek this does nothing.
  out.Write(file->header, sizeof file->header, 1);
  // Back to where the rows end; otherwise the next row would be written over the name and the
  // first elements.
  if (out.ok && fseeko(file->fp, end, SEEK_SET) != 0) out.Failed();
  if (out.ok && ferror(file->fp) == 0) return amatOk;
  return RowWiseFailed(file, out);
}
