// Matrix files for model code: a scan for the matrix of a name, the copies between the
// library's column-major descriptors and the runtime's row-major arrays, and the writers.
#include "matfile/matrix_functions.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "matfile/amat_format.h"
#include "source/context.h"
#include "source/messages.h"
#include "source/strings.h"

namespace {

// Conditions and messages of the assertions.
constexpr const char* kOpenCondition = "ret==0";
constexpr const char* kReadCondition = "ret<=1";
constexpr const char* kFoundCondition = "found";
constexpr const char* kNotFound = "Read of matrix failed";
constexpr const char* kSizeCondition = "rows==amatrix.nrow && cols==amatrix.ncol";
constexpr const char* kSizeMessage = "Matrix dimension incorrect";
constexpr const char* kNumericCondition =
    "amatrix.type==doubleMatrix || amatrix.type==realMatrix || amatrix.type==integerMatrix";
constexpr const char* kNumericMessage = "No string matrices allowed";
constexpr const char* kIntegerCondition = "amatrix.type==integerMatrix";
constexpr const char* kIntegerMessage = "Integer matrix required";
constexpr const char* kCharacterCondition = "amatrix.type==charMatrix";
constexpr const char* kCharacterMessage = "Only string matrices allowed";
constexpr const char* kMatrixCondition = "mat.ndims==2";
constexpr const char* kMatrixMessage = "Only writing of matrices";
constexpr const char* kArrayDimsCondition = "(ndims<=2)&&(ndims>=1)";
constexpr const char* kArrayDimsMessage =
    "Current version can only read scalars, vectors, and matrices";
constexpr const char* kStringDimsCondition = "(ndims<=1)&&(ndims>=1)";
constexpr const char* kStringDimsMessage = "Current version can only read scalars and vectors";
constexpr const char* kOutputCondition = "false";
constexpr const char* kOutputMessage = "failed to open output file";
constexpr const char* kWriteDimsCondition = "ndims>=0 && ndims<=2";
constexpr const char* kWriteDimsMessage =
    "Current version can only write scalars, vectors and matrices";
constexpr const char* kWriteCondition = "ret==0";
constexpr const char* kWriteMessage = "Write of matrix must succeed";

constexpr const char* kKeepStorage =
    "Not possible to allocate enough storage in order to append matrix \"%.400s\"\nto file "
    "\"%.400s\":\n%.400s\n";

constexpr int kBinaryFormat = 1;

bool Numeric(int type) {
  return type == integerMatrix || type == realMatrix || type == doubleMatrix;
}

bool SameName(const char* a, const char* b) { return a != nullptr && b != nullptr && strcmp(a, b) == 0; }

// A matrix file open for reading and the matrix read last. Both are released before one of
// its assertions fails and, whatever else ends the call, when the scan goes out of scope.
class MatrixScan {
 public:
  MatrixScan() { amatInitMatrix(&matrix_); }
  ~MatrixScan() { Close(); }
  MatrixScan(const MatrixScan&) = delete;
  MatrixScan& operator=(const MatrixScan&) = delete;

  int Open(const char* fileName) {
    return amatGetOpen(fileName, kAmatNoClass, nullptr, &file_);
  }
  void OpenOrFail(const char* fileName) {
    Assert(Open(fileName) == amatOk, kOpenCondition, amatMessage);
  }
  // The next matrix; the one before is released.
  int Next(int stripBlanks) {
    amatDelMatrix(&matrix_);
    return amatGetMatrix(&file_, &matrix_, voidMatrix, nullptr, stripBlanks);
  }
  // The first matrix named name from here on; the end of the file ends the call.
  const amatrix& Find(const char* name, int stripBlanks) {
    for (;;) {
      int ret = Next(stripBlanks);
      Assert(ret <= 1, kReadCondition, amatMessage);
      if (SameName(matrix_.name, name)) return matrix_;
    }
  }
  void Assert(bool condition, const char* conditionText, const char* message) {
    if (condition) return;
    Close();
    RuntimeAssert(0, conditionText, message);
  }
  void Close() {
    amatDelMatrix(&matrix_);
    amatGetClose(&file_);
  }
  const amatrix& matrix() const { return matrix_; }

 private:
  AmatGetFile file_{};
  amatrix matrix_;
};

// A matrix file open for writing, closed before one of its assertions fails and at the end
// of its scope whatever ends the call.
struct MatrixOutput {
  AmatPutFile file{};
  ~MatrixOutput() { amatPutClose(&file); }
  void Assert(bool condition, const char* conditionText, const char* message) {
    if (condition) return;
    amatPutClose(&file);
    RuntimeAssert(0, conditionText, message);
  }
};

// The matrices of a file other than the one being written, kept to be written back.
class KeptMatrices {
 public:
  KeptMatrices() = default;
  ~KeptMatrices() {
    for (int i = 0; i < count_; ++i) amatDelMatrix(&items_[i]);
    amatFree(items_);
  }
  KeptMatrices(const KeptMatrices&) = delete;
  KeptMatrices& operator=(const KeptMatrices&) = delete;

  // Reads every matrix of the file except those named name. A file that cannot be opened
  // holds nothing to keep; false when the file could not be read to its end (the reason in
  // amatMessage), so that writing it anew would lose matrices.
  bool Read(const char* fileName, const char* name) {
    AmatGetFile file;
    if (amatGetOpen(fileName, kAmatNoClass, nullptr, &file) != amatOk) return true;
    amatrix m;
    amatInitMatrix(&m);
    int ret;
    bool kept = true;
    while (kept && (ret = amatGetNext(&file, &m)) == amatOk) {
      if (SameName(m.name, name)) {
        amatDelMatrix(&m);
        continue;
      }
      kept = Add(m, fileName, name);
      if (!kept) amatDelMatrix(&m);
      amatInitMatrix(&m);
    }
    amatGetClose(&file);
    return kept && ret == amatEndOfFile;
  }
  int count() const { return count_; }
  const amatrix& operator[](int i) const { return items_[i]; }

 private:
  bool Add(const amatrix& m, const char* fileName, const char* name) {
    if (count_ == capacity_) {
      const int capacity = capacity_ > 0 ? 2 * capacity_ : 16;
      auto* items = static_cast<amatrix*>(amatAlloc(sizeof(amatrix) * static_cast<size_t>(capacity)));
      if (items == nullptr) {
        amatFail(amatFailure, kKeepStorage, amatText(name), amatText(fileName),
                 amatErrorText(errno));
        return false;
      }
      if (count_ > 0) memcpy(items, items_, sizeof(amatrix) * static_cast<size_t>(count_));
      amatFree(items_);
      items_ = items;
      capacity_ = capacity;
    }
    items_[count_++] = m;
    return true;
  }

  amatrix* items_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
};

// Element k of a numeric matrix read, as a double or as an int.
double ElementAsReal(const amatrix& m, size_t k) {
  switch (m.type) {
    case integerMatrix: return static_cast<const int32_t*>(m.data)[k];
    case realMatrix: return static_cast<const float*>(m.data)[k];
    default: return static_cast<const double*>(m.data)[k];
  }
}
int ElementAsInteger(const amatrix& m, size_t k) { return static_cast<const int32_t*>(m.data)[k]; }

// The column-major elements of m into row-major storage.
template <typename T, typename Element>
void CopyRowMajor(const amatrix& m, T* out, Element element) {
  const size_t nrow = static_cast<size_t>(m.nrow), ncol = static_cast<size_t>(m.ncol);
  for (size_t i = 0; i < nrow; ++i)
    for (size_t j = 0; j < ncol; ++j) out[i * ncol + j] = element(m, i + j * nrow);
}

// The numeric matrix of the name as an array of ndims 2, or its vector view for ndims 1.
template <typename A, typename Element>
A ReadNumericArray(const char* fileName, const char* matrixName, int ndims, bool integerOnly,
                   A (*matrixAlloc)(int, int), A (*vectorView)(A), Element element) {
  MatrixScan scan;
  scan.OpenOrFail(fileName);
  scan.Assert(ndims <= 2 && ndims >= 1, kArrayDimsCondition, kArrayDimsMessage);
  const amatrix& m = scan.Find(matrixName, 1);
  if (integerOnly)
    scan.Assert(m.type == integerMatrix, kIntegerCondition, kIntegerMessage);
  else
    scan.Assert(Numeric(m.type), kNumericCondition, kNumericMessage);
  A result = matrixAlloc(m.nrow, m.ncol);
  CopyRowMajor(m, result.data, element);
  scan.Close();
  return ndims == 1 ? vectorView(result) : result;
}

// A copy of the text in the calling thread's simple-string buffer.
const char* RuntimeCopy(const char* s) {
  const size_t length = strlen(s);
  char* copy = SimpleStringAlloc(static_cast<int>(length));
  memcpy(copy, s, length + 1);
  return copy;
}

const char* Kind(int type) {
  switch (type) {
    case integerMatrix: return "Integer";
    case realMatrix:
    case doubleMatrix: return "Real";
    default: return "Unknown";
  }
}

// One value of WriteMatrices, its value read from the list by its type and ndims. A String
// array of more than one column fails: a character matrix holds one text per row.
int WriteValue(AmatPutFile* file, const char* name, int type, int ndims, va_list& values) {
  amatrix m;
  if (ndims == 0) {
    int32_t i;
    double x;
    const char* text;
    switch (type) {
      case integerMatrix:
        i = va_arg(values, int);
        amatSetMatrix(name, 1, 1, integerMatrix, &i, &m);
        return amatPutMatrix(file, m);
      case doubleMatrix:
        x = va_arg(values, double);
        amatSetMatrix(name, 1, 1, doubleMatrix, &x, &m);
        return amatPutMatrix(file, m);
      default:
        text = va_arg(values, const char*);
        amatSetMatrix(name, 1, 1, charMatrix, const_cast<char**>(&text), &m);
        return amatPutMatrixPad(file, m, '\0');
    }
  }
  Mark mark;
  MarkGet(&mark);
  int status = amatFailed;
  switch (type) {
    case integerMatrix: {
      IntegerArray a = IntegerMatrix(*va_arg(values, IntegerArray*));
      amatSetMatrix(name, a.dims[0], a.dims[1], integerMatrix, IntegerReverseDims(a).data, &m);
      status = amatPutMatrix(file, m);
      break;
    }
    case doubleMatrix: {
      RealArray a = RealMatrix(*va_arg(values, RealArray*));
      amatSetMatrix(name, a.dims[0], a.dims[1], doubleMatrix, RealReverseDims(a).data, &m);
      status = amatPutMatrix(file, m);
      break;
    }
    default: {
      StringArray a = StringMatrix(*va_arg(values, StringArray*));
      if (a.dims[1] > 1) break;
      amatSetMatrix(name, a.dims[0], a.dims[1], charMatrix, StringReverseDims(a).data, &m);
      status = amatPutMatrix(file, m);
    }
  }
  MarkSet(&mark);
  return status;
}

}  // namespace

RealArray ReadRealMatrix(const char* fileName, const char* matrixName, int rows, int cols) {
  // Made first; negative sizes are refused here, before the file is opened.
  RealArray result = RealMatrixAlloc(rows, cols);
  MatrixScan scan;
  scan.OpenOrFail(fileName);
  const amatrix& m = scan.Find(matrixName, 1);
  scan.Assert(rows == m.nrow && cols == m.ncol, kSizeCondition, kSizeMessage);
  scan.Assert(Numeric(m.type), kNumericCondition, kNumericMessage);
  CopyRowMajor(m, result.data, ElementAsReal);
  return result;
}

IntegerArray ReadMatrixSize(const char* fileName, const char* matrixName) {
  IntegerArray result = IntegerVectorAlloc(2);
  MatrixScan scan;
  scan.OpenOrFail(fileName);
  const amatrix& m = scan.Find(matrixName, 1);
  result.data[0] = m.nrow;
  result.data[1] = m.ncol;
  return result;
}

StringArray ReadMatrixInventory(const char* fileName) {
  MatrixScan scan;
  scan.OpenOrFail(fileName);
  int count = 0;
  while (scan.Next(1) == amatOk) ++count;
  scan.Close();

  StringArray result = StringFill(StringMatrixAlloc(count, 2), "");
  // Read again for the names; a file that grew in between adds no rows.
  if (scan.Open(fileName) != amatOk) return result;
  for (int r = 0; r < count && scan.Next(1) == amatOk; ++r) {
    result.data[2 * r] = RuntimeCopy(scan.matrix().name);
    result.data[2 * r + 1] = Kind(scan.matrix().type);
  }
  scan.Close();
  return result;
}

int WriteRealMatrix(const char* fileName, const char* matrixName, RealArray matrix, int append) {
  RuntimeAssert(matrix.ndims == 2, kMatrixCondition, kMatrixMessage);
  KeptMatrices kept;
  if (append != 0 && !kept.Read(fileName, matrixName)) return 0;

  Mark mark;
  MarkGet(&mark);
  amatrix m;
  amatSetMatrix(matrixName, matrix.dims[0], matrix.dims[1], doubleMatrix,
                RealReverseDims(matrix).data, &m);
  int status;
  if (append != 0) {
    AmatPutFile file;
    status = amatPutOpen(fileName, kBinaryFormat, binNormal, "", "", "", &file);
    for (int i = 0; i < kept.count() && status == amatOk; ++i) status = amatPutMatrix(&file, kept[i]);
    if (status == amatOk) status = amatPutMatrix(&file, m);
    if (amatPutCloseChecked(&file) != amatOk) status = amatFailed;
  } else {
    status = amatPutFile(fileName, kBinaryFormat, m);
  }
  MarkSet(&mark);
  return status == amatOk ? 1 : 0;
}

RealArray ReadRealArray(const char* fileName, const char* matrixName, int ndims) {
  return ReadNumericArray(fileName, matrixName, ndims, false, RealMatrixAlloc, RealVector,
                          ElementAsReal);
}

double ReadRealScalar(const char* fileName, const char* matrixName) {
  return RealScalar(ReadRealArray(fileName, matrixName, 2));
}

IntegerArray ReadIntegerArray(const char* fileName, const char* matrixName, int ndims) {
  return ReadNumericArray(fileName, matrixName, ndims, true, IntegerMatrixAlloc, IntegerVector,
                          ElementAsInteger);
}

int ReadIntegerScalar(const char* fileName, const char* matrixName) {
  return IntegerScalar(ReadIntegerArray(fileName, matrixName, 2));
}

StringArray ReadStringArray(const char* fileName, const char* matrixName, int ndims) {
  MatrixScan scan;
  StringArray result{};
  bool found = false;
  if (scan.Open(fileName) == amatOk) {
    scan.Assert(ndims <= 1 && ndims >= 1, kStringDimsCondition, kStringDimsMessage);
    // Blanks at the ends of the rows are kept.
    const amatrix& m = scan.Find(matrixName, 0);
    scan.Assert(m.type == charMatrix, kCharacterCondition, kCharacterMessage);
    result = StringVectorAlloc(m.nrow);
    const char* const* rows = static_cast<const char* const*>(m.data);
    for (int i = 0; i < m.nrow; ++i) result.data[i] = rows[i] != nullptr ? RuntimeCopy(rows[i]) : "";
    found = true;
  }
  scan.Close();
  RuntimeAssert(found, kFoundCondition, kNotFound);
  return StringVector(result);
}

const char* ReadStringScalar(const char* fileName, const char* matrixName) {
  return StringScalar(ReadStringArray(fileName, matrixName, 1));
}

void WriteMatrices(const char* fileName, int count, ...) {
  va_list values;
  va_start(values, count);
  MatrixOutput out;
  out.Assert(amatPutOpen(fileName, kBinaryFormat, binNormal, "", "", "", &out.file) == amatOk,
             kOutputCondition, kOutputMessage);
  for (int g = 0; g < count; ++g) {
    const char* name = va_arg(values, const char*);
    const int type = va_arg(values, int);
    const int ndims = va_arg(values, int);
    out.Assert(ndims >= 0 && ndims <= 2, kWriteDimsCondition, kWriteDimsMessage);
    // An unknown type fails before its value would be read as something it is not.
    const bool known = type == integerMatrix || type == doubleMatrix || type == charMatrix;
    out.Assert(known && WriteValue(&out.file, name, type, ndims, values) == amatOk,
               kWriteCondition, kWriteMessage);
  }
  out.Assert(amatPutCloseChecked(&out.file) == amatOk, kWriteCondition, kWriteMessage);
  va_end(values);
}
