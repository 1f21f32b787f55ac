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

/* ---- Reading ----------------------------------------------------------------------------- */

/* Opens a matrix file of either format and checks its class matrix: row 0 must be className,
 * row 1 version (NULL: any). className "NoClass" reads no class matrix. Results 0 opened;
 * 1 first matrix not a character matrix; 2 class name wrong, or first matrix not "class" or
 * "Aclass"; 3 version wrong; 4 null argument, or end of file in the first line or before the
 * class matrix; 5 the file cannot be opened or read, or its class matrix is unusable. Only 0
 * leaves the file open. */
int amatGetOpen(const char* path, const char* className, const char* version,
                AmatGetFile* file);
/* Reads the next matrix into m, which holds the requirement on entry: name (NULL: any), nrow
 * and ncol (0: any; positive: exactly; negative: at most the magnitude), type (voidMatrix:
 * any) and data (NULL: allocated by the reader). realType realMatrix or doubleMatrix turns
 * floating data into that precision when any type is accepted. dataPos, for a row-block
 * matrix that grew on file, points to where its rows not yet read start; else NULL.
 * Results 0 read; 2 not the matrix required; 3 end of file where a header starts, or inside
 * the numbers of a text matrix; 4 any other failure. m changes only on 0. */
int amatGetMatrix(AmatGetFile* file, amatrix* m, int realType, const off_t* dataPos,
                  int stripBlanks);
/* amatGetMatrix with realType 0, no dataPos and stripBlanks 1. */
int amatGetNext(AmatGetFile* file, amatrix* m);
/* Closes the stream and frees what the record holds; matrices read stay with the caller. */
void amatGetClose(AmatGetFile* file);

/* ---- Writing ----------------------------------------------------------------------------- */

/* Opens path for writing (NULL or empty: standard output), format 0 text or 1 binary, and
 * writes the class matrix "Aclass" unless className is NULL or empty. bstruct binTrans
 * stores the matrices that follow transposed. Results 0 opened, 1 failure, 4 null record. */
int amatPutOpen(const char* path, int format, int bstruct, const char* className,
                const char* version, const char* description, AmatPutFile* file);
/* One whole matrix; a character matrix padded with blanks. Results 0, 1 failure, 4 null. */
int amatPutMatrix(AmatPutFile* file, amatrix m);
/* As amatPutMatrix; text files also carry the comment before the matrix and rowNames (NULL:
 * none) after its rows, in a '#' comment when rowNameIndent is above 0. */
int amatPutMatrixComment(AmatPutFile* file, amatrix m, const char* comment,
                         const char* const* rowNames, int rowNameIndent);
/* As amatPutMatrix with the padding character of binary character matrices given. */
int amatPutMatrixPad(AmatPutFile* file, amatrix m, int padChar);
/* A new file holding m alone, without class matrix. Results 0, 1. */
int amatPutFile(const char* path, int format, amatrix m);
/* Starts the matrix name of ncol columns (realMatrix or doubleMatrix; the row-block types
 * stand for them) written row by row; the file must be a file opened binTrans. Results 0, 1,
 * 4 null argument. */
int amatPutRinit(AmatPutFile* file, const char* name, int ncol, int type);
/* Appends one row of ncol floats; the file then states the rows written so far. Results 0,
 * 1, 4. */
int amatPutRrow(AmatPutFile* file, const float* row);
/* Ends the row-wise matrix. Results 0, 1. */
int amatPutRclose(AmatPutFile* file);
/* Closes the file (standard output is flushed and stays open) and frees the record's
 * strings. */
void amatPutClose(AmatPutFile* file);

#ifdef __cplusplus
}
#endif

#endif
