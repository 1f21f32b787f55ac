/* Trajectory files: the names, descriptions and storage places of a set of signals and the data
 * matrices "data_1", "data_2", ... that hold their values, written to a matrix file of class
 * "Atrajectory", version "1.1". One data matrix may be written row by row, the file complete
 * after every row.
 *
 * Like the matrix-file library, no operation throws or prints: a failing operation leaves its
 * text in amatMessage and returns a non-zero status. */
#ifndef ZENTRICE_MATFILE_ATRAJ_H
#define ZENTRICE_MATFILE_ATRAJ_H

#include "matfile/amat.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Buffers used to evaluate a trajectory; nothing here creates them, atrajFree releases them. */
typedef struct AtrajEvaluation {
  void* values;
  void* times;
} AtrajEvaluation;

typedef struct Atraj {
  char* classDescription;      /* description row of the class matrix (malloc); NULL: none */
  int nData;                   /* number of data matrices */
  amatrix name;                /* charMatrix, one row per signal: its name */
  amatrix description;         /* charMatrix, one row per signal: its description */
  amatrix dataInfo;            /* integerMatrix n x 4: data matrix, column with sign,
                                  interpolation, extrapolation of each signal */
  amatrix* data;               /* nData matrices "data_1" ...; owned */
  AtrajEvaluation* evaluation; /* owned; NULL */
  int revision;                /* 201 after atrajInit */
} Atraj;

/* Empties traj and gives it the three descriptive matrices and nData data matrices of the
 * precision's type (0 realMatrix, 1 doubleMatrix, 2 realRowMatrix, 3 doubleRowMatrix).
 * Results 0; 1 failure, traj then released. A NULL traj: nothing is done, 0. */
int atrajInit(Atraj* traj, int nData, int precision);
/* Gives a trajectory without data matrices nDataNew of them, named "data_1" onwards. nDataNew
 * 0 changes nothing. Results 0, 1. */
int atrajResize(Atraj* traj, int nDataNew, int precision);
/* Releases everything the trajectory owns; it may be initialised again. NULL is ignored. */
void atrajFree(Atraj* traj);
/* Writes the trajectory to path (format 0 text, 1 binary). rowIndex, 0-based, names the data
 * matrix written row by row: the matrices before it are written whole and the file stays open
 * for atrajPutRow. A negative rowIndex, or one of nData or more, writes every data matrix whole
 * and closes the file. Results 0; 1 failure, no file left open. */
int atrajPutOpen(const char* path, Atraj* traj, int rowIndex, int format, AmatPutFile* file);
/* One row of the matrix written row by row (as many floats as it has columns). Results 0;
 * 1 failure; 4 no file. */
int atrajPutRow(AmatPutFile* file, const float* row);
/* Ends the matrix written row by row (rowIndex as given to atrajPutOpen), writes the data
 * matrices after it, empties the matrices up to it (keeping their names) and closes the file.
 * Results 0; 1 failure. The file is closed in both cases. */
int atrajPutClose(AmatPutFile* file, Atraj* traj, int rowIndex);

#ifdef __cplusplus
}
#endif

#endif
