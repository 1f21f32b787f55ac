// The process-wide simulator record of the runtime.
#pragma once

// The DUSER and IUSER arrays of the most recently instantiated instance.
void runtimeSetUserArrays(double* DUSER, int* IUSER);
double* runtimeGetDUSER();
int* runtimeGetIUSER();
