// The result file writer, stage by stage.
#include "matfile/result_writer.h"

#include <climits>
#include <cstring>
#include <initializer_list>

#include "matfile/amat_format.h"

const char kResultDefaultFileName[] = "dsres.mat";

namespace {

constexpr const char* kOutOfMemory = "Out of memory";
constexpr const char* kInternalError = "Internal error";
constexpr const char* kNoPath = "Result file path is NULL";
constexpr const char* kOpenFailed = "Failed to open result %s";

constexpr int kDataMatrices = 2;
constexpr int kFloatPrecision = 0;
constexpr int kDataRowIndex = 1;  // "data_2" is written row by row
constexpr int kBinaryFormat = 1;
constexpr int kDataInfoColumns = 4;

// The time: the abscissa of both data matrices, column 1, linear, undefined outside.
constexpr const char* kTimeName = "Time";
constexpr const char* kTimeDescription = "Time in seconds";
constexpr int32_t kTimeDataInfo[kDataInfoColumns] = {0, 1, 0, -1};

// count elements of the given size, zero-filled, from the C heap; NULL for a negative count.
template <class T>
T* Allocate(long long count) {
  if (count < 0) return nullptr;
  size_t bytes = 0;
  if (!amatBlockBytes(count, 1, sizeof(T), &bytes)) return nullptr;
  void* p = amatAlloc(bytes);
  if (p != nullptr) memset(p, 0, bytes);
  return static_cast<T*>(p);
}

void ResetCursors(ResultWriter* w) {
  for (int k = 0; k < kResultCategories; ++k) w->cursors[k] = w->indexArrays[k];
  w->cursorTable = w->indexArrays;
}

// A stage out of its order (its tables or row not there yet) is an internal error.
int StartValuePass(ResultWriter* w, float* row, double time, const double* DP, const double* X,
                   const double* XD, const double* Y, const double* U, const double* W) {
  if (row == nullptr) return amatFail(1, "%s", kInternalError);
  ResetCursors(w);
  w->currentRow = row;
  w->currentRow[0] = amatToFloat(time);
  w->column = 0;
  const double* arrays[kResultValueArrays] = {DP, X, XD, Y, U, W};
  memcpy(w->valueArrays, arrays, sizeof arrays);
  return 0;
}

void EndValuePass(ResultWriter* w) {
  for (int*& cursor : w->cursors) cursor = nullptr;
  for (const double*& values : w->valueArrays) values = nullptr;
}

int StageStart(ResultWriter* w, const ResultModel* model) {
  const ResultModel m = model != nullptr ? *model : ResultModel{};
  w->declaredW = Allocate<unsigned char>(m.nw);
  w->declaredX = Allocate<unsigned char>(m.nx);
  w->declaredXD = Allocate<unsigned char>(m.nx);
  w->declaredDP = Allocate<unsigned char>(m.np);
  if (w->declaredW == nullptr || w->declaredX == nullptr || w->declaredXD == nullptr ||
      w->declaredDP == nullptr)
    return amatFail(1, "%s", kOutOfMemory);
  return 0;
}

int StageCount(ResultWriter* w, const ResultModel* model) {
  const ResultModel m = model != nullptr ? *model : ResultModel{};
  w->fileName = kResultDefaultFileName;
  w->data1Count = w->extraCount = w->data2Count = 0;
  const int counts[kResultCategories] = {0, m.np, m.nx, m.nx, m.ny, m.nu, m.nw};
  for (int k = ResultParameters; k < kResultCategories; ++k) {
    w->indexArrays[k] = Allocate<int>(counts[k]);
    if (w->indexArrays[k] == nullptr) return amatFail(1, "%s", kOutOfMemory);
  }
  ResetCursors(w);
  return 0;
}

int StageBuild(ResultWriter* w) {
  if (atrajInit(&w->traj, kDataMatrices, kFloatPrecision) != 0)
    return amatFail(1, "%s", kOutOfMemory);
  const long long n = 1LL + w->data1Count + w->extraCount + w->data2Count;
  const long long data1Columns = 1LL + w->data1Count;
  const long long data2Columns = 1LL + w->data2Count;
  if (n > INT_MAX || data1Columns > INT_MAX / 2 || data2Columns > INT_MAX)
    return amatFail(1, "%s", kOutOfMemory);
  w->signalCount = static_cast<int>(n);
  // Each table goes into its matrix as soon as it exists, so that the trajectory's release
  // finds it whatever failed after it.
  w->nameRows = Allocate<char*>(n);
  w->descriptionRows = Allocate<char*>(n);
  w->dataInfoValues = Allocate<int32_t>(kDataInfoColumns * n);
  w->traj.dataInfo.data = w->dataInfoValues;
  w->data1Values = Allocate<float>(2 * data1Columns);
  w->traj.data[0].data = w->data1Values;
  w->data2Row = Allocate<float>(data2Columns);
  w->traj.data[1].data = w->data2Row;
  if (w->nameRows == nullptr || w->descriptionRows == nullptr || w->dataInfoValues == nullptr ||
      w->data1Values == nullptr || w->data2Row == nullptr)
    return amatFail(1, "%s", kOutOfMemory);
  const int rows = w->signalCount;
  auto shape = [](amatrix* m, int nrow, int ncol, int type, void* data) {
    m->nrow = nrow;
    m->ncol = ncol;
    m->type = type;
    m->data = data;
  };
  shape(&w->traj.name, rows, 0, charMatrix, w->nameRows);
  shape(&w->traj.description, rows, 0, charMatrix, w->descriptionRows);
  shape(&w->traj.dataInfo, rows, kDataInfoColumns, integerMatrix, w->dataInfoValues);
  shape(&w->traj.data[0], 2, static_cast<int>(data1Columns), realMatrix, w->data1Values);
  shape(&w->traj.data[1], 1, static_cast<int>(data2Columns), realMatrix, w->data2Row);
  w->trajectoryBuilt = 1;
  return 0;
}

int StageDeclare(ResultWriter* w) {
  if (w->nameRows == nullptr) return amatFail(1, "%s", kInternalError);
  ResetCursors(w);
  w->nameRows[0] = const_cast<char*>(kTimeName);
  w->descriptionRows[0] = const_cast<char*>(kTimeDescription);
  for (int j = 0; j < kDataInfoColumns; ++j)
    w->dataInfoValues[static_cast<size_t>(j) * w->signalCount] = kTimeDataInfo[j];
  w->declaredCount = 1;
  w->nameCursor = w->nameRows;
  w->descriptionCursor = w->descriptionRows;
  w->dataInfoCursor = w->dataInfoValues;
  return 0;
}

int StageOpen(ResultWriter* w, double secondTime) {
  EndValuePass(w);
  if (w->currentRow == nullptr) return amatFail(1, "%s", kInternalError);
  w->currentRow[1] = amatToFloat(secondTime);
  w->currentRow = nullptr;
  if (w->fileName == nullptr) return amatFail(1, "%s", kNoPath);
  if (atrajPutOpen(w->fileName, &w->traj, kDataRowIndex, kBinaryFormat, &w->file) != 0)
    return amatFail(1, kOpenFailed, w->fileName);
  w->fileOpen = 1;
  return 0;
}

int StageClose(ResultWriter* w) {
  int status = 0;
  if (w->fileOpen) {
    status = atrajPutClose(&w->file, &w->traj, kDataRowIndex);
    w->fileOpen = 0;
  }
  // The row texts are not the writer's: only the tables go, and the trajectory's release must
  // not see them.
  if (w->traj.name.data == w->nameRows) w->traj.name.data = nullptr;
  if (w->traj.description.data == w->descriptionRows) w->traj.description.data = nullptr;
  amatFree(w->nameRows);
  amatFree(w->descriptionRows);
  w->nameRows = w->descriptionRows = nullptr;
  for (int*& index : w->indexArrays) {
    amatFree(index);
    index = nullptr;
  }
  for (unsigned char** flags : {&w->declaredW, &w->declaredX, &w->declaredXD, &w->declaredDP}) {
    amatFree(*flags);
    *flags = nullptr;
  }
  // The data tables belong to their matrices (released with them, or on file already).
  atrajFree(&w->traj);
  w->dataInfoValues = nullptr;
  w->data1Values = nullptr;
  w->data2Row = nullptr;
  ResetCursors(w);
  w->cursorTable = nullptr;
  w->trajectoryBuilt = 0;
  return status;
}

// The model's declaration routine, when it has one.
void Declare(ResultWriter* w, const ResultModel* model, const double* X, const double* DP) {
  if (model != nullptr && model->declare != nullptr) model->declare(w, X, DP);
}

}  // namespace

int ResultFileStage(int stage, ResultWriter* w, const ResultModel* model, double time,
                    double secondTime, const double* DP, const double* X, const double* XD,
                    const double* Y, const double* U, const double* W) {
  if (w == nullptr) return 0;
  if (stage == ResultStageStart) *w = ResultWriter{};
  w->stage = stage;
  switch (stage) {
    case ResultStageStart:
      return StageStart(w, model);
    case ResultStageCount:
      return StageCount(w, model);
    case ResultStageBuild:
      return StageBuild(w);
    case ResultStageDeclare:
      return StageDeclare(w);
    case ResultStageCheck:
      return w->declaredCount != w->signalCount ? amatFail(1, "%s", kInternalError) : 0;
    case ResultStageFirstValues:
      return StartValuePass(w, w->data1Values, time, DP, X, XD, Y, U, W);
    case ResultStageOpen:
      return StageOpen(w, secondTime);
    case ResultStageSample:
      return StartValuePass(w, w->data2Row, time, DP, X, XD, Y, U, W);
    case ResultStageWriteRow:
      EndValuePass(w);
      w->currentRow = nullptr;
      return atrajPutRow(&w->file, w->data2Row) != 0 ? 1 : 0;
    case ResultStageClose: {
      const int status = StageClose(w);
      w->stage = 0;
      return status;
    }
    default:
      return 0;
  }
}

int ResultFileDeclare(ResultWriter* w, const ResultModel* model) {
  if (ResultFileStage(ResultStageStart, w, model, 0, 0, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr) != 0)
    return 1;
  Declare(w, model, nullptr, nullptr);
  if (ResultFileStage(ResultStageCount, w, model, 0, 0, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr) != 0)
    return 1;
  Declare(w, model, nullptr, nullptr);
  return ResultFileStage(ResultStageBuild, w, model, 0, 0, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr);
}

int ResultFileOpen(ResultWriter* w, const ResultModel* model, double time, double secondTime,
                   const double* DP, const double* X, const double* XD, const double* Y,
                   const double* U, const double* W) {
  for (int stage :
       {ResultStageDeclare, ResultStageCheck, ResultStageFirstValues, ResultStageOpen}) {
    if (ResultFileStage(stage, w, model, time, secondTime, DP, X, XD, Y, U, W) != 0) return 1;
    if (stage == ResultStageDeclare || stage == ResultStageFirstValues) Declare(w, model, X, DP);
  }
  return 0;
}

int ResultFileSample(ResultWriter* w, const ResultModel* model, double time, double secondTime,
                     const double* DP, const double* X, const double* XD, const double* Y,
                     const double* U, const double* W) {
  if (ResultFileStage(ResultStageSample, w, model, time, secondTime, DP, X, XD, Y, U, W) != 0)
    return 1;
  Declare(w, model, X, DP);
  return ResultFileStage(ResultStageWriteRow, w, model, time, secondTime, DP, X, XD, Y, U, W);
}
