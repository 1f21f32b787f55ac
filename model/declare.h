// The generated start-value functions behind declare_.
#pragma once

// Fills start states and parameters through three chained parts, each calling the next; a null X
// or DP skips only that array's stores.
void DeclareStartValues(double* X, double* DP, double* U, char** strings, int* QiErr, int mode,
                        void* p);
void dsmodelDeclareValues(double* X, double* DP, double* U, char** strings, int* QiErr, int mode,
                          int i1, int i2, int i3, int i4, int i5, int i6, void* p);
// Parameters 360 to 554 straddle the split at 376, so X[34] and X[35] are written here, not
// earlier.
void dsmodelDeclareValuesPart2(double* X, double* DP, double* U, char** strings, int* QiErr,
                               int mode, int i1, int i2, int i3, int i4, int i5, int i6, void* p);
// Ends the chain, writing X[41] too, since its run 859 to 993 finishes here.
void dsmodelDeclareValuesPart3(double* X, double* DP, double* U, char** strings, int* QiErr,
                               int mode, int i1, int i2, int i3, int i4, int i5, int i6, void* p);
// The declared start value of state k (0-based).
double DeclaredStateStart(int k);
