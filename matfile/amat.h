/* The matrix-file library: named two-dimensional matrices stored in MAT version 4 binary files
 * or in the text matrix format, read into and written from matrix descriptors.
 *
 * The interface is plain C. No operation throws or prints: a failing operation formats its
 * text into amatMessage and returns its status. */
#ifndef ZENTRICE_MATFILE_AMAT_H
#define ZENTRICE_MATFILE_AMAT_H

#include <stdint.h>
#include <stdio.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Matrix types; their names stand in messages as written here. */
enum {
  voidMatrix = 0,     /* no data; as a requirement on reading: any type */
  integerMatrix = 1,  /* 32-bit ints, one column-major block: (i, j) at i + j*nrow */
  realMatrix = 2,     /* 32-bit floats, as integerMatrix */
  doubleMatrix = 3,   /* 64-bit doubles, as integerMatrix */
  charMatrix = 4,     /* nrow pointers to NUL-terminated rows; a NULL row is empty */
  realRowMatrix = 5,  /* row pointers (room for nrowAlloc), each to ncol floats */
  doubleRowMatrix = 6 /* as realRowMatrix with doubles */
};

/* Storage order of the matrices of a binary file after its class matrix. */
enum {
  binNormal = 0, /* stored as the matrix, column after column */
  binTrans = 1   /* stored transposed: each row of the matrix one stored column */
};

/* Results of the operations; what each one means for an operation is said at the
 * operation. */
enum {
  amatOk = 0,
  amatFailed = 1,       /* writing failed; on reading: the matrix has no elements */
  amatNotRequired = 2,  /* the matrix on file is not the one required */
  amatEndOfFile = 3,    /* end of file where a matrix starts */
  amatFailure = 4,      /* any other failure, a null argument included */
  amatNotReadable = 5   /* the file cannot be opened or read as a matrix file */
};

/* The matrix descriptor. It owns its name and data when they came from the reader or were
 * allocated with malloc by its user; amatDelMatrix releases them. */
typedef struct amatrix {
  char* name;        /* NUL-terminated; NULL when unknown (on reading: any name) */
  int32_t nrow;      /* rows */
  int32_t ncol;      /* columns; for charMatrix the length of the longest row */
  int32_t type;      /* one of the matrix types */
  void* data;        /* the elements, laid out by type; NULL when none */
  int32_t nrowAlloc; /* row-block types: capacity of the row pointer array */
  int32_t nrowRead;  /* row-block types read in steps: rows already read */
} amatrix;

/* A matrix file open for reading. */
typedef struct AmatGetFile {
  char* path;               /* copy of the file name (malloc) */
  FILE* fp;                 /* NULL when closed */
  int format;               /* 0 text, 1 binary */
  int transposed;           /* 1: the class matrix says binTrans */
  amatrix classMatrix;      /* the class matrix read at opening (a static name) */
  int32_t headerPending;    /* a header has been read and the next read uses it */
  int32_t pendingPrecision; /* precision digit of the pending header */
  amatrix matrix;           /* header of the matrix being read */
} AmatGetFile;

/* A matrix file open for writing. */
typedef struct AmatPutFile {
  char* path;         /* copy of the file name (malloc); NULL for standard output */
  FILE* fp;           /* a file or standard output; NULL when closed */
  int format;         /* 0 text, 1 binary */
  int transposed;     /* binNormal or binTrans */
  int isFile;         /* 1: fp was opened by the library, 0: standard output */
  int32_t header[5];  /* last binary header written: type, mrows, ncols, imagf, namlen */
  char* rowName;      /* copy of the name of the matrix written row-wise, else NULL */
  off_t headerPos;    /* where the row-wise header or dimensions are rewritten */
  int rowType;        /* realMatrix or doubleMatrix: type of the row-wise matrix */
  int32_t rowNcol;    /* columns of the row-wise matrix */
  int32_t rowCount;   /* rows written row-wise to a text file */
} AmatPutFile;

/* Size of amatMessage. */
#define AMAT_MESSAGE_SIZE 1500

/* The text of the last failure of any operation ("No message." until the first); nothing
 * clears it on success. Process-wide: the library serves one thread at a time. */
extern char amatMessage[AMAT_MESSAGE_SIZE];

/* When set, reading calls it before each row block and stops with status 4 when it answers
 * non-zero. NULL at load. */
extern int (*amatReadStopHook)(void);

/* Empties the descriptor: no name, 0 x 0, voidMatrix, no data, row counters 0. */
void amatInitMatrix(amatrix* m);
/* Stores the values and pointers (nothing is copied); both row counters 0. */
void amatSetMatrix(const char* name, int nrow, int ncol, int type, void* data, amatrix* m);
/* Frees the name and data (rows first) with free, then empties the descriptor. */
void amatDelMatrix(amatrix* m);

#ifdef __cplusplus
}
#endif

#endif
