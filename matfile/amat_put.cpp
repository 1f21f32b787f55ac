// Writing matrix files: opening with the class matrix, whole matrices of every type in either
// format, one matrix written row by row with the file readable after every row, and closing.
#include <cerrno>
#include <cstring>

#include "matfile/amat_format.h"

namespace {

// Strings in these messages are printed with %.400s, so a long path, matrix name or system text is
// cut there. The arguments given to amatFail must follow the order of the conversions, which
// differs between messages: kRowWiseType starts with the number, kRowNameStorage with the path.
constexpr const char* kOpenFailed = "Error opening file \"%.400s\": %.400s\n";
constexpr const char* kPathStorage =
    "Not possible to allocate enough storage in order to open\nfile \"%.400s\" for writing of "
    "matrices:\n%.400s\n";
constexpr const char* kClassFailed =
    "Error writing class description of class \"%.400s\" to\nfile \"%.400s\":\n%.400s\n";
constexpr const char* kVoidType =
    "Error when writing matrix \"%.400s(%d,%d)\" to file \"%.400s\":\nThe datatype of the matrix "
    "is not specified (matrix.type = voidMatrix).\n";
constexpr const char* kUnknownType =
    "Error should never occur when writing matrix \"%.400s(%d,%d)\" to\nfile \"%.400s\" "
    "(matrix.type = %d)\n";
constexpr const char* kCloseFailed = "Error when closing file \"%.400s\":\n%.400s\n";
constexpr const char* kRowWiseToStdout =
    "Not possible to use functions amatPutRxxx, in order to write\nmatrix \"%.400s\" row-wise, "
    "because output stream is no file, but stdout.\n";
constexpr const char* kRowWiseType =
    "Wrong argument \"type\" (= %d) in function amatPutRinit,\nwhen initializing writing of "
    "matrix \"%.400s\" to file \"%.400s\".\n(type = realMatrix or doubleMatrix required).\n";
constexpr const char* kRowWiseColumns =
    "Wrong argument \"ncol\" (= %d) in function amatPutRinit,\nwhen initializing writing of "
    "matrix \"%.400s\" to file \"%.400s\".\n(ncol >= 0 required).\n";
constexpr const char* kRowWiseNormal =
    "In order to write matrix \"%.400s\" row-wise to file \"%.400s\",\nthe file has to be opened "
    "with \"bstruct = binTrans\" and not\nwith \"bstruct = binNormal\" (function amatPutOpen).\n";
constexpr const char* kRowNameStorage =
    "Not possible to allocate enough storage in order to open\nfile \"%.400s\" for writing of "
    "matrix \"%.400s\":\n%.400s\n";
constexpr const char* kRowWiseFormat =
    "Error should never occur when writing matrix \"%.400s\" to\nfile \"%.400s\" (file.format = "
    "%d)\n";
constexpr const char* kNotRowWise =
    "Not possible to use function %.400s on file \"%.400s\",\nbecause no matrix is written "
    "row-wise to it (function amatPutRinit).\n";

// amatPutMatrixFull sends any format other than this one to the binary writers, whereas the
// row-wise functions accept just this value and kBinaryFormat.
constexpr int kTextFormat = 0;
constexpr int kBinaryFormat = 1;

// The error number of a failed write, for its message.
int WriteError() { return errno != 0 ? errno : EIO; }

// Elements the writers would read through a null pointer.
bool MissingData(const amatrix& m) {
  // An empty matrix has no elements to read, so its data pointer may be null. The class matrix of
  // amatPutOpen, declared with 0 columns, also leaves here.
  if (m.nrow <= 0 || m.ncol <= 0) return false;
  switch (m.type) {
    case integerMatrix:
    case realMatrix:
    case doubleMatrix:
      return m.data == nullptr;
    case realRowMatrix:
    case doubleRowMatrix:
      // In row matrices data is an array of row pointers, so each one is tested before anything is
      // written. A null pointer in row 3 would otherwise be met with rows 0 to 2 already in the
      // file.
      if (m.data == nullptr) return true;
      for (int i = 0; i < m.nrow; ++i)
        if (static_cast<void* const*>(m.data)[i] == nullptr) return true;
      return false;
    // Character matrices need no check, because amatPutCharText copes with a null array and writes
    // a null row as an empty line.
    default:
      return false;
  }
}

// amatPutMatrixFull has already limited the type, so default stands for doubleRowMatrix. A new
// matrix type needs its own case, or its data would be cast to double rows.
int WriteBinary(AmatPutFile* file, const amatrix& m, int padChar) {
  switch (m.type) {
    case integerMatrix:
      return amatPutIntBin(file, m.name, m.nrow, m.ncol, static_cast<const int32_t*>(m.data));
    case realMatrix:
      return amatPutFloatBin(file, m.name, m.nrow, m.ncol, static_cast<const float*>(m.data));
    case doubleMatrix:
      return amatPutDoubleBin(file, m.name, m.nrow, m.ncol, static_cast<const double*>(m.data));
    case charMatrix:
      return amatPutCharBin(file, m.name, m.nrow, m.ncol, static_cast<const char* const*>(m.data),
                            padChar);
    case realRowMatrix:
      return amatPutRealRowBin(file, m.name, m.nrow, m.ncol,
                               static_cast<const float* const*>(m.data));
    default:
      return amatPutDoubleRowBin(file, m.name, m.nrow, m.ncol,
                                 static_cast<const double* const*>(m.data));
  }
}

// Unlike WriteBinary this passes on the comment and the row names; a charMatrix gets the comment
// but no row names. The cases must stay in step with WriteBinary.
int WriteText(AmatPutFile* file, const amatrix& m, const char* comment,
              const char* const* rowNames, int rowNameIndent) {
  switch (m.type) {
    case integerMatrix:
      return amatPutIntText(file, m.name, m.nrow, m.ncol, static_cast<const int32_t*>(m.data),
                            comment, rowNames, rowNameIndent);
    case realMatrix:
      return amatPutFloatText(file, m.name, m.nrow, m.ncol, static_cast<const float*>(m.data),
                              comment, rowNames, rowNameIndent);
    case doubleMatrix:
      return amatPutDoubleText(file, m.name, m.nrow, m.ncol, static_cast<const double*>(m.data),
                               comment, rowNames, rowNameIndent);
    case charMatrix:
      return amatPutCharText(file, m.name, m.nrow, m.ncol,
                             static_cast<const char* const*>(m.data), comment);
    case realRowMatrix:
      return amatPutRealRowText(file, m.name, m.nrow, m.ncol,
                                static_cast<const float* const*>(m.data), comment, rowNames,
                                rowNameIndent);
    default:
      return amatPutDoubleRowText(file, m.name, m.nrow, m.ncol,
                                  static_cast<const double* const*>(m.data), comment, rowNames,
                                  rowNameIndent);
  }
}

// Row-wise calls need a file record in the middle of a row-wise matrix.
int NotRowWise(AmatPutFile* file, const char* function) {
  return amatFail(amatFailed, kNotRowWise, function, amatPutPath(file));
}

// Rows of the row-wise matrix written so far.
int32_t& RowsWritten(AmatPutFile* file) {
  // A reference is returned so that amatPutRrow can take a count back. Text files count in
  // rowCount, other formats in the third entry of header.
  return file->format == kTextFormat ? file->rowCount : file->header[2];
}

}  // namespace

// ---- Opening and closing --------------------------------------------------------------------

int amatPutOpen(const char* path, int format, int bstruct, const char* className,
                const char* version, const char* description, AmatPutFile* file) {
  // The record is reset without closing what it held, so a file still open in it has to be closed
  // before this call.
  if (file == nullptr) return amatFail(amatFailure, "%s", kAmatNullPointer);
  *file = AmatPutFile{};
  file->format = format;
  // A null or empty path selects standard output. isFile is set to 1 just for a named file; it
  // later decides between fclose and fflush and whether row-wise writing is allowed.
  const bool named = path != nullptr && path[0] != '\0';
  if (named) {
    file->fp = fopen(path, format == kBinaryFormat ? "wb" : "w");
    if (file->fp == nullptr) return amatFail(amatFailed, kOpenFailed, path, amatErrorText(errno));
    file->isFile = 1;
    file->path = amatCopyText(path);
    if (file->path == nullptr) {
      // The error number is saved first because closing may change errno.
      int error = errno;
      amatPutClose(file);
      return amatFail(amatFailed, kPathStorage, path, amatErrorText(error));
    }
  } else {
    file->fp = stdout;
  }

  bool written = true;
  if (format == kTextFormat) written = fputs("#1\n", file->fp) != EOF;
  // Without a class name no class matrix is written, which is what amatPutFile relies on when it
  // passes empty strings.
  if (written && className != nullptr && className[0] != '\0') {
    // The class matrix, in normal order whatever follows it; binary files add the order.
    const char* rows[] = {className, version != nullptr ? version : " ",
                          description != nullptr ? description : " ",
                          bstruct != 0 ? kAmatBinTransText : kAmatBinNormalText};
    amatrix cls;
    // With 0 columns the text writer declares the length of the longest string as the width. Text
    // files get the first three rows, others also the fourth with the order. The requested order
    // is stored in transposed only after this write, so it does not affect the class matrix.
    amatSetMatrix(kAmatClassName, format == kTextFormat ? 3 : 4, 0, charMatrix,
                  const_cast<char**>(rows), &cls);
    written = amatPutMatrixFull(file, cls, nullptr, nullptr, 0, ' ') == amatOk;
  }
  if (!written) {
    // The error number and the message are taken before the close, which may change errno and
    // frees the path stored in the record.
    int error = WriteError();
    const char* shownPath = amatPutPath(file);
    amatFail(amatFailed, kClassFailed, amatText(className), shownPath, amatErrorText(error));
    amatPutClose(file);
    return amatFailed;
  }
  // Any order other than binNormal is binTrans, as the class matrix says.
  file->transposed = bstruct != 0 ? binTrans : binNormal;
  return amatOk;
}

int amatPutCloseChecked(AmatPutFile* file) {
  // A closed record has a null fp, so closing it again does nothing and succeeds.
  if (file == nullptr || file->fp == nullptr) return amatOk;
  // Standard output belongs to the process: flushed, never closed.
  int failed = file->isFile != 0 ? fclose(file->fp) : fflush(file->fp);
  int status = amatOk;
  if (failed != 0) status = amatFail(amatFailed, kCloseFailed, amatPutPath(file), amatErrorText(WriteError()));
  // The record is emptied even when closing failed, since a stream must not be used after fclose
  // whatever it returned. Freeing rowName also ends a row-wise matrix that is still open, without
  // the empty line that amatPutRclose adds to a text file.
  amatFree(file->path);
  amatFree(file->rowName);
  file->fp = nullptr;
  file->path = nullptr;
  file->rowName = nullptr;
  return status;
}

// Drops the status, for paths such as those in amatPutOpen that already have a failure to return.
void amatPutClose(AmatPutFile* file) { amatPutCloseChecked(file); }

// ---- Whole matrices -------------------------------------------------------------------------

int amatPutMatrixFull(AmatPutFile* file, amatrix m, const char* comment,
                      const char* const* rowNames, int rowNameIndent, int padChar) {
  if (file == nullptr || MissingData(m)) return amatFail(amatFailure, "%s", kAmatNullPointer);
  if (m.type == voidMatrix)
    return amatFail(amatFailed, kVoidType, amatText(m.name), m.nrow, m.ncol, amatPutPath(file));
  // The range test depends on the numeric order of the type constants, with integerMatrix lowest
  // and doubleRowMatrix highest.
  if (m.type < integerMatrix || m.type > doubleRowMatrix)
    return amatFail(amatFailed, kUnknownType, amatText(m.name), m.nrow, m.ncol,
                    amatPutPath(file), m.type);
  if (file->format != kTextFormat) return WriteBinary(file, m, padChar);
  return WriteText(file, m, comment, rowNames, rowNameIndent);
}

int amatPutMatrix(AmatPutFile* file, amatrix m) {
  return amatPutMatrixFull(file, m, nullptr, nullptr, 0, ' ');
}

int amatPutMatrixComment(AmatPutFile* file, amatrix m, const char* comment,
                         const char* const* rowNames, int rowNameIndent) {
  return amatPutMatrixFull(file, m, comment, rowNames, rowNameIndent, ' ');
}

int amatPutMatrixPad(AmatPutFile* file, amatrix m, int padChar) {
  return amatPutMatrixFull(file, m, nullptr, nullptr, 0, padChar);
}

int amatPutFile(const char* path, int format, amatrix m) {
  AmatPutFile file;
  // On failure amatPutOpen leaves nothing open, so returning without a close loses no stream.
  if (amatPutOpen(path, format, binNormal, "", "", "", &file) != amatOk) return amatFailed;
  bool written = amatPutMatrixFull(&file, m, nullptr, nullptr, 0, ' ') == amatOk;
  // The last bytes reach the file only when it is closed.
  if (amatPutCloseChecked(&file) != amatOk) written = false;
  return written ? amatOk : amatFailed;
}

// ---- Row-wise writing -----------------------------------------------------------------------

int amatPutRinit(AmatPutFile* file, const char* name, int ncol, int type) {
  if (file == nullptr || file->fp == nullptr || name == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  const char* path = amatPutPath(file);
  // The dimensions are rewritten by seeking back after each row, which needs a file.
  if (file->isFile == 0) return amatFail(amatFailed, kRowWiseToStdout, name);
  // Both row matrix types are accepted as names for their element type, so rowType holds
  // realMatrix or doubleMatrix and nothing else.
  const int rowType = type == realRowMatrix ? realMatrix : type == doubleRowMatrix ? doubleMatrix : type;
  if (rowType != realMatrix && rowType != doubleMatrix)
    return amatFail(amatFailed, kRowWiseType, type, name, path);
  if (ncol < 0) return amatFail(amatFailed, kRowWiseColumns, ncol, name, path);
  // This applies to text files too: they also have to be opened with a nonzero bstruct before rows
  // can be added.
  if (file->transposed != binTrans) return amatFail(amatFailed, kRowWiseNormal, name, path);
  if (file->format != kTextFormat && file->format != kBinaryFormat)
    return amatFail(amatFailed, kRowWiseFormat, name, path, file->format);

  // Frees the name left by a row-wise matrix that was not ended. Call amatPutRclose first, because
  // in a text file only that writes the separating empty line.
  amatFree(file->rowName);
  file->rowName = amatCopyText(name);
  if (file->rowName == nullptr)
    return amatFail(amatFailed, kRowNameStorage, path, name, amatErrorText(errno));
  file->rowType = rowType;
  file->rowNcol = ncol;
  file->rowCount = 0;
  // The name, type, column count and zeroed row count must be set before this call, as
  // amatPutRinitText builds the declaration from them.
  int status = file->format == kTextFormat ? amatPutRinitText(file) : amatPutRinitBin(file);
  if (status != amatOk) {
    // Nothing usable was started: further rows are refused.
    amatFree(file->rowName);
    file->rowName = nullptr;
  }
  return status;
}

int amatPutRrow(AmatPutFile* file, const float* row) {
  if (file == nullptr || file->fp == nullptr || row == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  // A non-null rowName is the mark of an open row-wise matrix: amatPutRinit sets it, amatPutRclose
  // and the file's close clear it.
  if (file->rowName == nullptr) return NotRowWise(file, "amatPutRrow");
  int status;
  if (file->format == kTextFormat) {
    status = amatPutRrowText(file, row);
    // The row goes first and raises the count, then the declaration is rewritten with the new
    // count. In the other order the file would announce a row it does not hold yet.
    if (status == amatOk) amatPutRheadText(file);
  } else if (file->format == kBinaryFormat) {
    status = amatPutRrowBin(file, row);
    if (status == amatOk) amatPutRheadBin(file);
  } else {
    return amatFail(amatFailed, kRowWiseFormat, file->rowName, amatPutPath(file), file->format);
  }
  if (status != amatOk) return status;
  // A failed rewrite of the dimensions alone leaves its message; a row that did not reach the
  // file fails.
  if (fflush(file->fp) != 0 || ferror(file->fp) != 0) {
    int error = WriteError();
    // The writer has already counted this row, so the count is taken back. If it stood at 5, the
    // message names row 5 and the count returns to 4.
    int row = RowsWritten(file)--;
    return amatFail(amatFailed, kAmatRowFailed, row, file->rowName, amatPutPath(file),
                    amatErrorText(error));
  }
  return amatOk;
}

int amatPutRclose(AmatPutFile* file) {
  if (file == nullptr || file->fp == nullptr) return amatOk;
  if (file->rowName == nullptr) return NotRowWise(file, "amatPutRclose");
  int status;
  if (file->format == kTextFormat) {
    // This newline is the empty line that ends a text matrix. If it cannot be written, rowName
    // stays set and the matrix remains open.
    if (putc('\n', file->fp) == EOF)
      return amatFail(amatFailed, kAmatRowWiseFailed, file->rowName, amatPutPath(file),
                      amatErrorText(WriteError()));
    status = amatPutRheadText(file);
  } else if (file->format == kBinaryFormat) {
    status = amatPutRheadBin(file);
  } else {
    return amatFail(amatFailed, kRowWiseFormat, file->rowName, amatPutPath(file), file->format);
  }
  // From here on the matrix is ended, even if the last rewrite of the dimensions failed; that
  // failure is still returned.
  amatFree(file->rowName);
  file->rowName = nullptr;
  return status;
}
