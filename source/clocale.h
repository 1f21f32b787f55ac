// The C-locale layer: one process-wide "C" locale object through which every number that the
// runtime formats or scans passes, whatever locale the importer's process has set.
#pragma once

#include <clocale>
#include <cstdarg>
#include <cstddef>
#include <locale.h>

locale_t CLocaleGet();
void CLocaleRelease();

// snprintf and vsnprintf in the "C" locale.
int CLocaleSnprintf(char* buffer, size_t n, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int CLocaleVsnprintf(char* buffer, size_t n, const char* format, va_list args);
