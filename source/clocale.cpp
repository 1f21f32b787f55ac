#include "source/clocale.h"

#include <cstdio>

namespace {
locale_t cLocale = nullptr;
}

locale_t CLocaleGet() {
  if (cLocale == nullptr) cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return cLocale;
}

void CLocaleRelease() {
  if (cLocale != nullptr) freelocale(cLocale);
  cLocale = nullptr;
}

int CLocaleVsnprintf(char* buffer, size_t n, const char* format, va_list args) {
  locale_t c = CLocaleGet();
  locale_t previous = c != nullptr ? uselocale(c) : nullptr;
  int result = std::vsnprintf(buffer, n, format, args);
  if (previous != nullptr) uselocale(previous);
  return result;
}

int CLocaleSnprintf(char* buffer, size_t n, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = CLocaleVsnprintf(buffer, n, format, args);
  va_end(args);
  return result;
}
