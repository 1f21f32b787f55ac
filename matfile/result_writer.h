// The result file writer: the model's variables and a sequence of samples as a binary
// trajectory file with two data matrices, "data_1" (two rows, written when the file is opened)
// and "data_2" (one row per sample, written row by row). It is driven in numbered stages;
// between stages the model's declaration routine declares its variables to the writer and
// enters their values.
#pragma once

#include <cstdint>

#include "matfile/atraj.h"

struct ResultWriter;

// What the writer knows of the model: its dimensions, and its declaration routine, called with
// the states and parameters of the values concerned (both NULL in the declaration passes).
struct ResultModel {
  int nx, nu, ny, nw, np;
  // NULL: the model declares no variables, and a result file holds the time alone.
  void (*declare)(ResultWriter* writer, const double* X, const double* DP);
};

// Index of each variable category in indexArrays and cursors (0 is unused).
enum ResultCategory {
  ResultParameters = 1,
  ResultStates = 2,
  ResultDerivatives = 3,
  ResultOutputs = 4,
  ResultInputs = 5,
  ResultAuxiliaries = 6,
};
constexpr int kResultCategories = 7;
constexpr int kResultValueArrays = 6;  // DP, X, XD, Y, U, W

// The stages. Every stage call stores its code in `stage`; 9 leaves 0.
enum ResultStage {
  ResultStageCount = 1,        // index arrays; the declaration pass that counts follows
  ResultStageBuild = 2,        // the trajectory and its tables
  ResultStageDeclare = 3,      // the time row; the declaration pass that names follows
  ResultStageCheck = 4,        // every counted signal declared
  ResultStageFirstValues = 5,  // "data_1" row 1; its value pass follows
  ResultStageOpen = 6,         // "data_1" row 2, the file opened
  ResultStageSample = 7,       // a row of "data_2"; its value pass follows
  ResultStageWriteRow = 8,     // the row written
  ResultStageClose = 9,        // the file completed and closed, everything released
  ResultStageNothing = 10,
  ResultStageStart = 11,       // the record cleared, the declaration flags
};

// The path a writer names after its declaration; its user gives it its own.
extern const char kResultDefaultFileName[];

struct ResultWriter {
  Atraj traj;  // "name", "description", "dataInfo", "data_1", "data_2"
  char** nameRows;
  char** descriptionRows;
  int32_t* dataInfoValues;  // 4n, column by column
  float* data1Values;       // 2 (data1Count + 1), column by column
  float* data2Row;          // data2Count + 1
  int signalCount;          // n = data1Count + extraCount + data2Count + 1
  int* indexArrays[kResultCategories];
  const char* fileName;
  AmatPutFile file;
  int fileOpen;         // 1 between stages 6 and 9
  int trajectoryBuilt;  // 1 between stages 2 and 9
  int stage;
  int data1Count;  // declared signals with a column in "data_1"
  int extraCount;  // declared signals without a column of their own
  int data2Count;  // declared signals with a column in "data_2"
  int* cursors[kResultCategories];
  int* const* cursorTable;
  float* currentRow;  // the row a value pass fills, else NULL
  int64_t column;
  const double* valueArrays[kResultValueArrays];  // during a value pass: DP, X, XD, Y, U, W
  char** nameCursor;
  char** descriptionCursor;
  int32_t* dataInfoCursor;
  int declaredCount;  // rows of "name", "description" and "dataInfo" filled
  unsigned char* declaredW;
  unsigned char* declaredX;
  unsigned char* declaredXD;
  unsigned char* declaredDP;
};

// One stage. model is read by stages 11 and 1 (NULL elsewhere is fine); the time and arrays by
// stages 5 to 8. Results 0; 1 failure, its text in amatMessage. A NULL writer does nothing.
int ResultFileStage(int stage, ResultWriter* writer, const ResultModel* model, double time,
                    double secondTime, const double* DP, const double* X, const double* XD,
                    const double* Y, const double* U, const double* W);
// Stage 11, the declaration routine without arrays, stage 1, the routine again, stage 2.
int ResultFileDeclare(ResultWriter* writer, const ResultModel* model);
// Stage 3, the routine with X and DP, stage 4, stage 5, the routine with X and DP, stage 6.
int ResultFileOpen(ResultWriter* writer, const ResultModel* model, double time,
                   double secondTime, const double* DP, const double* X, const double* XD,
                   const double* Y, const double* U, const double* W);
// One sample: stage 7, the routine with the sample's X and DP, stage 8.
int ResultFileSample(ResultWriter* writer, const ResultModel* model, double time,
                     double secondTime, const double* DP, const double* X, const double* XD,
                     const double* Y, const double* U, const double* W);
