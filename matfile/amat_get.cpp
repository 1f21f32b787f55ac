// Reading matrix files: opening with the class check, then one matrix after the other under
// the caller's requirement (name, dimensions, type, storage), and reading again a row-block
// matrix that grew on file, its new rows only.
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "matfile/amat_format.h"

namespace {

constexpr int kInitialRowCapacity = 10;  // row pointers of a row-block matrix read whole
constexpr int kClassRows = 3;            // class name, version, description
constexpr int kClassOrderRow = 3;        // binary files: the storage order

constexpr const char* kOpenFailed = "Not possible to open file \"%.400s\": %.400s\n";
constexpr const char* kFirstCharacter =
    "Error reading first character from file \"%.400s\":\n%.400s\n";
constexpr const char* kNotVersionLine =
    "Error reading format and version information in first line of \nfile \"%.400s\": "
    "\"#%.400s\" expected, but \"#%c\" found.\n";
constexpr const char* kPathStorage =
    "Not possible to allocate enough storage in order to open\nfile \"%.400s\" for reading of "
    "matrices:\n%.400s\n";
constexpr const char* kNotClassMatrix =
    "Not possible to read matrices from file \"%.400s\",\nbecause the first matrix on file "
    "(=\"%.400s\")\nhas not the name \"class\" or \"Aclass\".\n";
constexpr const char* kClassTooShort =
    "Not possible to read matrices from file \"%.400s\",\nbecause matrix \"Aclass\" has less than "
    "3 rows.\n(in the first row the class-name, in the second row\nthe version-number and in the "
    "third row the description text\nmust be stored)\n";
constexpr const char* kWrongClass =
    "Not possible to read matrices from file \"%.400s\",\nbecause the class name (= \"%.400s\") "
    "does not correspond to\nthe required class name (= \"%.400s\").\nNote, that the class name "
    "is stored in the first row\nof the first matrix \"Aclass\" on file.\n";
constexpr const char* kWrongVersion =
    "Not possible to read matrices from file \"%.400s\",\nbecause the version number  (= "
    "\"%.400s\") does not correspond to\nthe required version number (= \"%.400s\").\nNote, that "
    "the version number is stored in the second row\nof the first matrix \"Aclass\" on file.\n";
constexpr const char* kWrongFileFormat =
    "Error should never occur when reading file \"%.400s\"\n(FileFormat = %d).\n";
constexpr const char* kWrongRequiredType =
    "Error should never occur when reading matrix \"%.400s(%d,%d)\"\nfrom file \"%.400s\" "
    "(matrix->type = %d)\n";
constexpr const char* kStorageNotDefined =
    "Programming error when reading matrix \"%.400s(%d,%d)\" from file \"%.400s\".\nFunction "
    "amatGetMatrix is called with storage supplied for the\nmatrix data (matrix.data != NULL), "
    "but row dimension, column dimension\nand matrix type are not all predefined\n(matrix.nrow = "
    "%d, matrix.ncol = %d, matrix.type = %.400s)\n";
constexpr const char* kNegativeCapacity =
    "Programming error when reading matrix \"%.400s(%d,%d)\" from file \"%.400s\".\nFunction "
    "amatGetMatrix is called to read the new rows of the matrix\nwith matrix.nrowAlloc = %d "
    "(must be >= 0).\n";
constexpr const char* kNoDataPosition =
    "Error when reading matrix \"%.400s(%d,%d)\" from file \"%.400s\",\nbecause the file cannot "
    "be positioned where its rows not read yet start:\n%.400s\n";

#define AMAT_MATRIX_ON_FILE \
  "Error when reading matrix \"%.400s(%d,%d)\" from file \"%.400s\",\nbecause "
constexpr const char* kNotNumeric = AMAT_MATRIX_ON_FILE
    "matrix should be of type \"integer\", \"real\" or \"double\"\nand not of type \"%.400s\".\n";
constexpr const char* kNotCharacter = AMAT_MATRIX_ON_FILE
    "matrix should be of type \"char\" and not of type \"%.400s\".\n";
constexpr const char* kNoElements = AMAT_MATRIX_ON_FILE "number of matrix elements is zero.\n";
constexpr const char* kRowsRequired = AMAT_MATRIX_ON_FILE "row dimension = %d required.\n";
constexpr const char* kColumnsRequired = AMAT_MATRIX_ON_FILE "column dimension = %d required.\n";
constexpr const char* kAtMostRows = AMAT_MATRIX_ON_FILE "row dimension <= %d required.\n";
constexpr const char* kAtMostColumns = AMAT_MATRIX_ON_FILE "column dimension <= %d required.\n";
constexpr const char* kAtLeastRows = AMAT_MATRIX_ON_FILE "row dimension >= %d required.\n";
#undef AMAT_MATRIX_ON_FILE
constexpr const char* kNegativeRows =
    "Wrong row dimension (= %d) of matrix \"%.400s\" on file \"%.400s\".\nDimension must be >= "
    "0.\n";
constexpr const char* kNegativeColumns =
    "Wrong column dimension (= %d) of matrix \"%.400s\" on file \"%.400s\".\nDimension must be "
    ">= 0.\n";

bool Numeric(int type) {
  return type == integerMatrix || type == realMatrix || type == doubleMatrix;
}
bool RowBlocks(int type) { return type == realRowMatrix || type == doubleRowMatrix; }

// Bytes of one element in memory, by target type.
size_t ElementBytes(int type) {
  return type == doubleMatrix || type == doubleRowMatrix ? sizeof(double) : sizeof(float);
}

// Bytes of one stored element of a binary matrix, by stored type and precision digit.
size_t StoredElementBytes(int storedType, int precision) {
  if (storedType == charMatrix) return precision == 0 ? sizeof(double) : 1;
  return precision == 0 ? sizeof(double) : sizeof(float);
}

// The type the elements are read into; -1 for a required type that does not exist.
int TargetType(int required, int stored, int realType) {
  switch (required) {
    case voidMatrix:
      if ((stored == realMatrix || stored == doubleMatrix) &&
          (realType == realMatrix || realType == doubleMatrix))
        return realType;
      return stored;
    case integerMatrix:
    case realMatrix:
    case charMatrix:
    case realRowMatrix:
      return required;
    case doubleMatrix:
      return stored == realMatrix ? realMatrix : doubleMatrix;
    case doubleRowMatrix:
      return stored == realMatrix ? realRowMatrix : doubleRowMatrix;
    default:
      return -1;
  }
}

const char* StoredTypeWord(int type) {
  switch (type) {
    case integerMatrix: return "integer";
    case realMatrix: return "real";
    case doubleMatrix: return "double";
    case charMatrix: return "char";
    default: return "unknown";
  }
}

// The first two checks of a header: its stored type against the required one, and the signs
// of its dimensions.
int CheckTypeAndSigns(const AmatGetFile* file, const amatrix* h, int required) {
  const char* name = amatText(h->name);
  const char* path = amatText(file->path);
  if ((Numeric(required) || RowBlocks(required)) && !Numeric(h->type))
    return amatFail(amatNotRequired, kNotNumeric, name, h->nrow, h->ncol, path,
                    h->type == charMatrix ? "char" : "unknown");
  if (required == charMatrix && h->type != charMatrix)
    return amatFail(amatNotRequired, kNotCharacter, name, h->nrow, h->ncol, path,
                    StoredTypeWord(h->type));
  if (h->nrow < 0) return amatFail(amatFailure, kNegativeRows, h->nrow, name, path);
  if (h->ncol < 0) return amatFail(amatFailure, kNegativeColumns, h->ncol, name, path);
  return amatOk;
}

// A matrix read again after it grew must have kept its columns and rows.
int CheckGrowth(const AmatGetFile* file, const amatrix* h, const amatrix* m) {
  int status = CheckTypeAndSigns(file, h, m->type);
  if (status != amatOk) return status;
  const char* name = amatText(h->name);
  const char* path = amatText(file->path);
  if (h->ncol != m->ncol)
    return amatFail(amatNotRequired, kColumnsRequired, name, h->nrow, h->ncol, path, m->ncol);
  if (h->nrow < m->nrow)
    return amatFail(amatNotRequired, kAtLeastRows, name, h->nrow, h->ncol, path, m->nrow);
  return amatOk;
}

// Whether the file holds the elements of rows rows still to be read: in binary files their
// stored bytes, in text files at least one character for each number or character row. Else
// the short-read message: storage is never made for more than the file can fill.
int CheckFileHolds(AmatGetFile* file, const amatrix* h, int stored, int precision,
                   long long rows) {
  const bool text = file->format == 0;
  const bool characters = h->type == charMatrix;
  size_t bytes = 0;
  bool counted = text && characters
                     ? amatBlockBytes(rows, 1, 1, &bytes)
                     : amatBlockBytes(rows, h->ncol, text ? 1 : StoredElementBytes(stored, precision),
                                      &bytes);
  if (counted && amatFileHolds(file->fp, bytes)) return amatOk;
  if (characters)
    return amatFail(amatFailure, kAmatCharReadFailed, amatText(h->name), h->nrow, h->ncol,
                    amatText(file->path), kAmatEndOfFile);
  return amatFail(amatFailure, kAmatNumericReadFailed, amatText(h->name), h->nrow, h->ncol,
                  amatText(file->path));
}

// A pointer array of n entries, all NULL.
void** NewPointerArray(size_t n) {
  size_t bytes = 0;
  if (!amatBlockBytes(n, 1, sizeof(void*), &bytes)) return nullptr;
  void** p = static_cast<void**>(amatAlloc(bytes));
  if (p != nullptr) memset(p, 0, bytes);
  return p;
}

void FreeRows(void** rows, int from, int to) {
  for (int i = from; i < to; ++i) {
    amatFree(rows[i]);
    rows[i] = nullptr;
  }
}

// Row blocks of h->ncol elements for rows from to h->nrow - 1 of h's row array, each asked of
// the stop hook first. On failure the blocks made here are freed and their pointers cleared.
int AddRowBlocks(AmatGetFile* file, amatrix* h, int from) {
  void** rows = static_cast<void**>(h->data);
  size_t bytes = 0;
  if (!amatBlockBytes(1, h->ncol, ElementBytes(h->type), &bytes))
    return amatNumericStorageFailed(file, h);
  for (int i = from; i < h->nrow; ++i) {
    if (amatReadStopHook != nullptr && amatReadStopHook() != 0) {
      FreeRows(rows, from, i);
      return amatFail(amatFailure, kAmatStopped, amatText(file->path));
    }
    rows[i] = amatAlloc(bytes);
    if (rows[i] == nullptr) {
      FreeRows(rows, from, i);
      return amatNumericStorageFailed(file, h);
    }
  }
  return amatOk;
}

// Storage of the target type for the header's dimensions, made by the reader.
int AllocateStorage(AmatGetFile* file, amatrix* h) {
  const long long rows = h->nrow == 0 ? 1 : h->nrow;
  h->nrowAlloc = 0;
  h->nrowRead = 0;
  if (h->type == charMatrix) {
    h->data = NewPointerArray(static_cast<size_t>(rows));
    return h->data != nullptr ? amatOk : amatNumericStorageFailed(file, h);
  }
  if (RowBlocks(h->type)) {
    const int capacity = h->nrow > kInitialRowCapacity ? h->nrow : kInitialRowCapacity;
    h->data = NewPointerArray(static_cast<size_t>(capacity));
    if (h->data == nullptr) return amatNumericStorageFailed(file, h);
    int status = AddRowBlocks(file, h, 0);
    if (status != amatOk) {
      amatFree(h->data);
      h->data = nullptr;
      return status;
    }
    h->nrowAlloc = capacity;
    return amatOk;
  }
  size_t bytes = 0;
  if (!amatBlockBytes(rows, h->ncol, h->type == doubleMatrix ? sizeof(double) : 4, &bytes))
    return amatNumericStorageFailed(file, h);
  h->data = amatAlloc(bytes);
  return h->data != nullptr ? amatOk : amatNumericStorageFailed(file, h);
}

// Frees storage that AllocateStorage made, after the element reader failed (a failing
// character reader has freed its rows already).
void FreeStorage(amatrix* h) {
  if (RowBlocks(h->type)) FreeRows(static_cast<void**>(h->data), 0, h->nrow);
  amatFree(h->data);
  h->data = nullptr;
}

// Growth reading: the caller's row array is made large enough for the rows on file (and
// handed to the caller at once), the new rows get blocks, and the stream goes to the rows
// not read yet.
int PrepareGrowth(AmatGetFile* file, amatrix* h, amatrix* m, off_t dataPos, int stored,
                  int precision) {
  const char* name = amatText(h->name);
  const char* path = amatText(file->path);
  if (m->nrowAlloc < 0)
    return amatFail(amatFailure, kNegativeCapacity, name, h->nrow, h->ncol, path, m->nrowAlloc);
  if (fseeko(file->fp, dataPos, SEEK_SET) != 0)
    return amatFail(amatFailure, kNoDataPosition, name, h->nrow, h->ncol, path,
                    amatErrorText(errno));
  const bool wholeMatrix = file->format == 1 && file->transposed == 0;
  const int first = m->nrowRead > 0 && !wholeMatrix ? m->nrowRead : 0;
  int status = CheckFileHolds(file, h, stored, precision,
                              h->nrow > first ? h->nrow - first : 0);
  if (status != amatOk) return status;
  if (h->nrow > m->nrowAlloc) {
    const long long doubled = 2LL * m->nrowAlloc;
    const int capacity = doubled > h->nrow ? (doubled > INT32_MAX ? INT32_MAX : int(doubled))
                                           : h->nrow;
    void** rows = NewPointerArray(static_cast<size_t>(capacity));
    if (rows == nullptr) return amatNumericStorageFailed(file, h);
    if (m->nrow > 0) memcpy(rows, m->data, static_cast<size_t>(m->nrow) * sizeof(void*));
    amatFree(m->data);
    m->data = rows;
    m->nrowAlloc = capacity;
  }
  h->data = m->data;
  h->nrowAlloc = m->nrowAlloc;
  h->nrowRead = m->nrowRead;
  return AddRowBlocks(file, h, m->nrow);
}

// The reader's record after a failure: stream closed, path and class rows freed, cleared.
int CloseFailed(AmatGetFile* file, int status) {
  if (file->fp != nullptr) {
    amatGetClose(file);
  } else {
    amatFree(file->path);
    *file = AmatGetFile{};
  }
  return status;
}

const char* ClassRow(const amatrix& c, int i) {
  return amatText(static_cast<char**>(c.data)[i]);
}

}  // namespace

// ---- Opening and closing --------------------------------------------------------------------

int amatGetOpen(const char* path, const char* className, const char* version,
                AmatGetFile* file) {
  if (path == nullptr || file == nullptr) return amatFail(amatFailure, "%s", kAmatNullPointer);
  *file = AmatGetFile{};
  amatInitMatrix(&file->classMatrix);
  amatInitMatrix(&file->matrix);

  // The format by the first character: '#' starts the text format's "#1" line.
  FILE* fp = fopen(path, "r");
  if (fp == nullptr) return amatFail(amatNotReadable, kOpenFailed, path, amatErrorText(errno));
  file->fp = fp;
  int c = getc(fp);
  if (c == EOF)
    return CloseFailed(file, amatFail(amatNotReadable, kFirstCharacter, path,
                                      amatReason(fp, errno)));
  if (c == '#') {
    c = getc(fp);
    if (c == EOF) {
      int error = errno;
      bool end = feof(fp) != 0 && ferror(fp) == 0;
      return CloseFailed(file, amatFail(end ? amatFailure : amatNotReadable,
                                        kAmatHeaderReadFailed, path,
                                        end ? kAmatEndOfFile : amatErrorText(error)));
    }
    if (c != '1')
      return CloseFailed(file, amatFail(amatNotReadable, kNotVersionLine, path, "1", c));
    file->format = 0;
  } else {
    fclose(fp);
    file->fp = fp = fopen(path, "rb");
    if (fp == nullptr)
      return CloseFailed(file, amatFail(amatNotReadable, kOpenFailed, path, amatErrorText(errno)));
    file->format = 1;
  }
  const size_t length = strlen(path);
  file->path = static_cast<char*>(amatAlloc(length + 1));
  if (file->path == nullptr)
    return CloseFailed(file, amatFail(amatNotReadable, kPathStorage, path, amatErrorText(errno)));
  memcpy(file->path, path, length + 1);
  if (className != nullptr && strcmp(className, kAmatNoClass) == 0) return amatOk;

  // The class matrix, always stored in normal order.
  amatrix& cls = file->classMatrix;
  amatSetMatrix(nullptr, 0, 0, charMatrix, nullptr, &cls);
  int status = amatGetMatrix(file, &cls, 0, nullptr, 1);
  if (status != amatOk)
    return CloseFailed(file, status == amatNotRequired ? amatFailed
                             : status == amatEndOfFile ? amatFailure
                                                       : amatNotReadable);
  // The name read gives way to a static one.
  const bool newName = strcmp(cls.name, kAmatClassName) == 0;
  const bool oldName = strcmp(cls.name, kAmatOldClassName) == 0;
  if (!newName && !oldName) amatFail(amatNotRequired, kNotClassMatrix, file->path, cls.name);
  amatFree(cls.name);
  cls.name = newName ? const_cast<char*>(kAmatClassName)
             : oldName ? const_cast<char*>(kAmatOldClassName)
                       : nullptr;
  if (cls.name == nullptr) return CloseFailed(file, amatNotRequired);
  if (cls.nrow < kClassRows)
    return CloseFailed(file, amatFail(amatNotReadable, kClassTooShort, file->path));
  if (className == nullptr || strcmp(ClassRow(cls, 0), className) != 0)
    return CloseFailed(file, amatFail(amatNotRequired, kWrongClass, file->path, ClassRow(cls, 0),
                                      amatText(className)));
  if (version != nullptr && strcmp(ClassRow(cls, 1), version) != 0)
    return CloseFailed(file, amatFail(amatEndOfFile, kWrongVersion, file->path, ClassRow(cls, 1),
                                      version));
  if (cls.nrow > kClassOrderRow && strcmp(ClassRow(cls, kClassOrderRow), kAmatBinTransText) == 0)
    file->transposed = 1;
  return amatOk;
}

void amatGetClose(AmatGetFile* file) {
  if (file == nullptr || file->fp == nullptr) return;
  fclose(file->fp);
  amatFree(file->path);
  // The class matrix's name is a static text; its rows belong to the record.
  amatrix& cls = file->classMatrix;
  if (cls.data != nullptr) {
    FreeRows(static_cast<void**>(cls.data), 0, cls.nrow);
    amatFree(cls.data);
  }
  *file = AmatGetFile{};
  amatInitMatrix(&file->classMatrix);
  amatInitMatrix(&file->matrix);
}

// ---- Reading one matrix ---------------------------------------------------------------------

int amatCheckMatrix(const AmatGetFile* file, const amatrix* header, amatrix required) {
  if (file == nullptr || header == nullptr) return amatFail(amatFailure, "%s", kAmatNullPointer);
  int status = CheckTypeAndSigns(file, header, required.type);
  if (status != amatOk) return status;
  const char* name = amatText(header->name);
  const char* path = amatText(file->path);
  const int nrow = header->nrow, ncol = header->ncol;
  if (nrow == 0 || ncol == 0) return amatFail(amatFailed, kNoElements, name, nrow, ncol, path);
  const int r = required.nrow, c = required.ncol;
  if (r > 0 && nrow != r) return amatFail(amatNotRequired, kRowsRequired, name, nrow, ncol, path, r);
  if (c > 0 && ncol != c)
    return amatFail(amatNotRequired, kColumnsRequired, name, nrow, ncol, path, c);
  if (r < 0 && nrow > -static_cast<long long>(r))
    return amatFail(amatNotRequired, kAtMostRows, name, nrow, ncol, path, -r);
  if (c < 0 && ncol > -static_cast<long long>(c))
    return amatFail(amatNotRequired, kAtMostColumns, name, nrow, ncol, path, -c);
  return amatOk;
}

int amatGetMatrix(AmatGetFile* file, amatrix* m, int realType, const off_t* dataPos,
                  int stripBlanks) {
  if (file == nullptr || file->fp == nullptr || m == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  const char* path = amatText(file->path);

  // The header; its name is the required one, or the reader's copy when none is required.
  amatrix* h = &file->matrix;
  int precision = 0;
  if (file->headerPending != 0) {
    file->headerPending = 0;
    precision = file->pendingPrecision;
    h->name = m->name;
  } else {
    amatSetMatrix(m->name, 0, 0, voidMatrix, nullptr, h);
    char nameBuffer[kAmatNameBufferLength + 1];
    int status = file->format == 1 ? amatGetHeaderBin(file, h, nameBuffer, kAmatNameBufferLength,
                                                      &precision)
                 : file->format == 0
                     ? amatGetHeaderText(file, h, nameBuffer, kAmatNameBufferLength)
                     : amatFail(amatFailure, kWrongFileFormat, path, file->format);
    if (status != amatOk) {
      amatInitMatrix(h);
      return status;
    }
  }
  char* nameCopy = m->name == nullptr ? h->name : nullptr;
  const int stored = h->type;
  const int target = TargetType(m->type, stored, realType);

  // Growth reading: a row-block matrix given with its rows, read on from dataPos. Every other
  // read is checked against the requirement.
  const bool growth = dataPos != nullptr && m->data != nullptr && RowBlocks(m->type) &&
                      target == m->type;
  int status = growth ? CheckGrowth(file, h, m) : amatCheckMatrix(file, h, *m);
  if (status == amatFailed) status = amatOk;
  if (status == amatOk && target < 0)
    status = amatFail(amatFailure, kWrongRequiredType, amatText(h->name), h->nrow, h->ncol, path,
                      m->type);

  // Storage: made here, grown for new rows, or the caller's.
  bool made = false;
  if (status == amatOk) {
    h->type = target;
    if (m->data == nullptr) {
      status = CheckFileHolds(file, h, stored, precision, h->nrow);
      if (status == amatOk) status = AllocateStorage(file, h);
      made = status == amatOk;
    } else if (growth) {
      status = PrepareGrowth(file, h, m, *dataPos, stored, precision);
      if (status != amatOk) h->data = nullptr;
    } else if (m->nrow == 0 || (m->ncol == 0 && m->type != charMatrix) || m->type == voidMatrix) {
      status = amatFail(amatFailure, kStorageNotDefined, amatText(h->name), h->nrow, h->ncol, path,
                        m->nrow, m->ncol, amatTypeName(m->type));
    } else {
      h->data = m->data;
      h->nrowAlloc = m->nrowAlloc;
      h->nrowRead = m->nrowRead;
    }
  }

  if (status == amatOk)
    status = file->format == 1 ? amatGetDataBin(file, h, stored, precision, stripBlanks)
                               : amatGetDataText(file, h);
  if (status == amatOk) {
    m->name = h->name;
    m->nrow = h->nrow;
    m->ncol = h->ncol;
    m->type = h->type;
    m->data = h->data;
    m->nrowAlloc = h->nrowAlloc;
    m->nrowRead = h->nrowRead;
    amatInitMatrix(h);
    return amatOk;
  }

  // Everything made by this call goes; new rows of a grown matrix leave no stale pointers.
  if (made) FreeStorage(h);
  if (growth && h->data != nullptr) FreeRows(static_cast<void**>(m->data), m->nrow, h->nrow);
  amatFree(nameCopy);
  amatInitMatrix(h);
  return status == amatNotRequired || status == amatEndOfFile ? status : amatFailure;
}

int amatGetNext(AmatGetFile* file, amatrix* m) {
  return amatGetMatrix(file, m, voidMatrix, nullptr, 1);
}
