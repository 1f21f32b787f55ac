// Trajectory files: creating and releasing a trajectory, and writing it with one data matrix
// row by row.
#include "matfile/atraj.h"

#include <cerrno>
#include <cstring>

#include "matfile/amat_format.h"
#include "source/clocale.h"

namespace {

// Builds a trajectory in memory, writes it to a matrix file and releases it. The three descriptive
// matrices go to the file first, then the data matrices in index order. If one data matrix is
// chosen for row-wise output, opening stops inside it, rows are appended one call at a time, and
// the closing call needs the same index to end it and write the rest. Between these calls the
// caller holds the open file and the trajectory, and both must stay unchanged in name and order.
constexpr const char* kClassName = "Atrajectory";
constexpr const char* kVersion = "1.1";
constexpr int kRevision = 201;
constexpr int kDataInfoColumns = 4;
constexpr int kRowNameIndent = 4;  // dataInfo rows of text files: three blanks, "# " and the name

constexpr const char* kNegativeArgument =
    "Input argument %.400s=%d of function %.400s must be >= 0.\n";
constexpr const char* kDataPresent = "traj->nData (=%d) of function %.400s must be zero.\n";
constexpr const char* kStorage =
    "Not possible to allocate enough storage for a trajectory:\n%.400s\n";
constexpr const char* kPrecision =
    "Input argument %.400s=%d of function %.400s must be 0, 1, 2 or 3.\n";
constexpr const char* kNotRowWise =
    "Input argument %.400s=%d of function %.400s does not name the matrix written row-wise to\n"
    "file \"%.400s\".\n";

// The comment before "dataInfo" in text files.
constexpr const char* kDataInfoComment =
    "\n"
    "# Matrix with 4 columns defining the data of the signals:\n"
    "#\n"
    "# dataInfo(i,1)=    j: name i data is stored in matrix \"data_j\".\n"
    "#                      (1,1)=0, means that name(1) is used as abscissa\n"
    "#                      for ALL data matrices!\n"
    "#\n"
    "# dataInfo(i,2)=    k: name i data is stored in column abs(k) of matrix\n"
    "#                      data_j with sign(k) used as sign.\n"
    "#\n"
    "# dataInfo(i,3)=    0: Linear interpolation of the column data\n"
    "#              = 1..4: Piecewise convex hermite spline interpolation\n"
    "#                      of the column data. Curve is differentiable upto\n"
    "#                      order 1..4. The spline is defined by a polygon.\n"
    "#                      It touches the polygon in the middle of every segment\n"
    "#                      and at the beginning and final point. Between such\n"
    "#                      points the spline is convex. The polygon is also the\n"
    "#                      convex envelope of the spline.\n"
    "#\n"
    "# dataInfo(i,4)=   -1: name i is not defined outside of the defined time range\n"
    "#              =    0: Keep first/last value outside of time range\n"
    "#              =    1: Linear interpolation through first/last two points outside\n"
    "#                      of time range.\n"
    "#";

// The type of the data matrices of each precision.
constexpr int kDataTypes[] = {realMatrix, doubleMatrix, realRowMatrix, doubleRowMatrix};

// The reason comes from errno, so call this straight after the failed allocation, before another
// library call can overwrite it.
int StorageFailed() { return amatFail(1, kStorage, amatErrorText(errno)); }

// Whole data matrices from index `from` up to, not including, `to`.
int PutWhole(AmatPutFile* file, const Atraj* traj, int from, int to) {
  // An empty range succeeds without writing: with nData 3 and row-wise index 2, the closing call
  // asks for 3 up to 3.
  for (int k = from; k < to; ++k)
    if (amatPutMatrix(file, traj->data[k]) != amatOk) return 1;
  return 0;
}

// The file is in the middle of data matrix rowIndex, written row by row.
bool WritingRowsOf(const AmatPutFile* file, const Atraj* traj, int rowIndex) {
  if (file == nullptr || file->fp == nullptr || file->rowName == nullptr) return false;
  // The range test must come before data[rowIndex] is touched.
  if (rowIndex < 0 || rowIndex >= traj->nData) return false;
  const char* name = traj->data[rowIndex].name;
  return name != nullptr && strcmp(name, file->rowName) == 0;
}

}  // namespace

int atrajInit(Atraj* traj, int nData, int precision) {
  if (traj == nullptr) return 0;
  // Every field is set before the first failure return, so atrajFree can run on a half-built
  // trajectory. Earlier contents are overwritten, not released; a trajectory in use must go
  // through atrajFree first.
  traj->revision = kRevision;
  traj->classDescription = nullptr;
  traj->data = nullptr;
  traj->evaluation = nullptr;
  traj->nData = 0;
  amatInitMatrix(&traj->name);
  amatInitMatrix(&traj->description);
  amatInitMatrix(&traj->dataInfo);
  if (nData < 0) return amatFail(1, kNegativeArgument, "nData", nData, "atrajInit");

  traj->name.name = amatCopyText("name");
  traj->name.type = charMatrix;
  traj->description.name = amatCopyText("description");
  traj->description.type = charMatrix;
  traj->dataInfo.name = amatCopyText("dataInfo");
  traj->dataInfo.type = integerMatrix;
  traj->dataInfo.ncol = kDataInfoColumns;
  if (traj->name.name == nullptr || traj->description.name == nullptr ||
      traj->dataInfo.name == nullptr) {
    // The message is made before the release, because freeing could change errno.
    StorageFailed();
    atrajFree(traj);
    return 1;
  }
  if (atrajResize(traj, nData, precision) != 0) {
    atrajFree(traj);
    return 1;
  }
  return 0;
}

int atrajResize(Atraj* traj, int nDataNew, int precision) {
  if (traj == nullptr) return amatFail(1, "%s", kAmatNullPointer);
  // precision indexes the four entries of kDataTypes. It is tested before the zero count, so a bad
  // precision fails even when no matrices are requested.
  if (precision < 0 || precision > 3)
    return amatFail(1, kPrecision, "precision", precision, "atrajResize");
  if (nDataNew == 0) return 0;
  if (nDataNew < 0) return amatFail(1, kNegativeArgument, "nDataNew", nDataNew, "atrajResize");
  // Existing matrices are refused because the new array would replace the only pointer to them.
  if (traj->nData != 0) return amatFail(1, kDataPresent, traj->nData, "atrajResize");

  traj->data = static_cast<amatrix*>(amatAlloc(sizeof(amatrix) * static_cast<size_t>(nDataNew)));
  if (traj->data == nullptr) return StorageFailed();
  traj->nData = nDataNew;
  // All descriptors are initialised before any name is copied. If a copy fails midway, nData
  // already counts the whole array and atrajFree can walk it; this function does not release it
  // itself, atrajInit does.
  for (int k = 0; k < nDataNew; ++k) {
    amatInitMatrix(&traj->data[k]);
    traj->data[k].type = kDataTypes[precision];
  }
  for (int k = 0; k < nDataNew; ++k) {
    char name[32];
    // Names count from 1 while indices count from 0: index 2 becomes "data_3".
    CLocaleSprintf(name, "data_%d", k + 1);
    traj->data[k].name = amatCopyText(name);
    if (traj->data[k].name == nullptr) return StorageFailed();
  }
  return 0;
}

void atrajFree(Atraj* traj) {
  if (traj == nullptr) return;
  amatFree(traj->classDescription);
  traj->classDescription = nullptr;
  amatDelMatrix(&traj->name);
  amatDelMatrix(&traj->description);
  amatDelMatrix(&traj->dataInfo);
  // The matrices are released while nData still holds their number and before the array that
  // contains them.
  if (traj->data != nullptr)
    for (int k = 0; k < traj->nData; ++k) amatDelMatrix(&traj->data[k]);
  if (traj->evaluation != nullptr) {
    amatFree(traj->evaluation->values);
    amatFree(traj->evaluation->times);
    amatFree(traj->evaluation);
  }
  amatFree(traj->data);
  traj->nData = 0;
  traj->data = nullptr;
  traj->evaluation = nullptr;
}

int atrajPutOpen(const char* path, Atraj* traj, int rowIndex, int format, AmatPutFile* file) {
  if (traj == nullptr) return amatFail(1, "%s", kAmatNullPointer);
  // Only the sign of rowIndex decides the layout: with 3 data matrices, index 5 still selects
  // binTrans although everything is then written whole.
  const int bstruct = rowIndex >= 0 ? binTrans : binNormal;
  if (amatPutOpen(path, format, bstruct, kClassName, kVersion, traj->classDescription, file) !=
      amatOk)
    return 1;
  // Signal names follow the dataInfo rows only when there is one for every row.
  const char* const* rowNames = nullptr;
  // The row count test keeps a lookup by dataInfo row inside the name array: 5 names for 6 rows
  // leave rowNames null.
  if (traj->name.type == charMatrix && traj->name.data != nullptr &&
      traj->name.nrow >= traj->dataInfo.nrow)
    rowNames = static_cast<const char* const*>(traj->name.data);
  // Number of leading matrices written whole. With nData 3, rowIndex 1 gives 1, so only data_1 is
  // written here; -1 or 3 gives 3.
  const int whole = rowIndex < 0 || rowIndex >= traj->nData ? traj->nData : rowIndex;
  bool written = amatPutMatrix(file, traj->name) == amatOk &&
                 amatPutMatrix(file, traj->description) == amatOk &&
                 amatPutMatrixComment(file, traj->dataInfo, kDataInfoComment, rowNames,
                                      kRowNameIndent) == amatOk &&
                 PutWhole(file, traj, 0, whole) == 0;
  // Here whole equals rowIndex, so the index is in range. Only the name, column count and type of
  // this matrix are used, not its data, and success returns with the file open.
  if (written && whole < traj->nData) {
    const amatrix& rows = traj->data[rowIndex];
    if (amatPutRinit(file, rows.name, rows.ncol, rows.type) == amatOk) return 0;
    written = false;
  }
  if (!written) {
    amatPutClose(file);
    return 1;
  }
  // Everything was written whole: the last bytes reach the file when it is closed.
  return amatPutCloseChecked(file) == amatOk ? 0 : 1;
}

// The library's status is passed on unchanged, so a failure need not be 1.
int atrajPutRow(AmatPutFile* file, const float* row) { return amatPutRrow(file, row); }

int atrajPutClose(AmatPutFile* file, Atraj* traj, int rowIndex) {
  if (traj == nullptr) {
    amatFail(1, "%s", kAmatNullPointer);
    amatPutClose(file);
    return 1;
  }
  // A wrong index would skip or repeat matrices and empty the wrong ones: opened with 0 and closed
  // with 1, data_2 would never be written.
  if (!WritingRowsOf(file, traj, rowIndex)) {
    amatFail(1, kNotRowWise, "rowIndex", rowIndex, "atrajPutClose",
             file != nullptr ? amatPutPath(file) : "");
    amatPutClose(file);
    return 1;
  }
  // The row-wise matrix must be ended before the next one starts. A failure here returns before
  // any data in memory is released.
  if (amatPutRclose(file) != amatOk || PutWhole(file, traj, rowIndex + 1, traj->nData) != 0) {
    amatPutClose(file);
    return 1;
  }
  // The matrices up to the row-wise one are on file: their data go, their names stay.
  for (int k = 0; k <= rowIndex; ++k) {
    // The name is detached so that amatDelMatrix does not release it with the data, then put back.
    char* name = traj->data[k].name;
    traj->data[k].name = nullptr;
    amatDelMatrix(&traj->data[k]);
    traj->data[k].name = name;
  }
  // The data up to rowIndex is already gone at this point, even if this last close fails.
  return amatPutCloseChecked(file) == amatOk ? 0 : 1;
}
