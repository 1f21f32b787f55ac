// Matrix descriptors, the message buffer, allocation, sizes and element conversions.
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "matfile/amat_format.h"
#include "source/clocale.h"

// Holds what the matrix readers and writers share: setting up and releasing descriptors, counted
// allocation, failure texts, size arithmetic and the narrowing of doubles. A failing operation
// formats its text into one process-wide buffer through amatFail, which hands the status back so
// that a caller can return the call itself. Allocations pass through atomic counters, which can
// also make a chosen one fail. The size functions let a reader test dimensions for overflow and
// against the bytes left in the file before it allocates.
char amatMessage[AMAT_MESSAGE_SIZE] = "No message.";
int (*amatReadStopHook)(void) = nullptr;

namespace {

// Atomic: result files of instances on different threads allocate at the same time.
std::atomic<long> allocationsMade{0};
std::atomic<size_t> largestAllocation{0};
std::atomic<long> failingAllocation{0};  // 0: none fails

// Indexed by the matrix type, so the order must follow the enum values 0 to 6.
constexpr const char* kTypeNames[] = {"voidMatrix",  "integerMatrix", "realMatrix",
                                      "doubleMatrix", "charMatrix",   "realRowMatrix",
                                      "doubleRowMatrix"};

// Frees an array of n owned pointers, then the array.
void FreePointerArray(void* array, int n) {
  if (array == nullptr) return;
  void** items = static_cast<void**>(array);
  for (int i = 0; i < n; ++i) free(items[i]);
  free(array);
}

}  // namespace

// ---- Descriptors ----------------------------------------------------------------------------

void amatInitMatrix(amatrix* m) {
  if (m == nullptr) return;
  *m = amatrix{nullptr, 0, 0, voidMatrix, nullptr, 0, 0};
}

// Stores the pointers as given. A descriptor with a literal name or with data not from malloc must
// not reach amatDelMatrix, which frees both.
void amatSetMatrix(const char* name, int nrow, int ncol, int type, void* data, amatrix* m) {
  if (m == nullptr) return;
  *m = amatrix{const_cast<char*>(name), nrow, ncol, type, data, 0, 0};
}

void amatDelMatrix(amatrix* m) {
  if (m == nullptr) return;
  free(m->name);
  // The type and nrow must still be those the data was allocated with: for the row types nrow says
  // how many row pointers are freed.
  switch (m->type) {
    case charMatrix:
    case realRowMatrix:
    case doubleRowMatrix:
      FreePointerArray(m->data, m->nrow);
      break;
    default:
      free(m->data);
  }
  amatInitMatrix(m);
}

// ---- Allocation -----------------------------------------------------------------------------

void* amatAlloc(size_t bytes) {
  ++allocationsMade;
  size_t largest = largestAllocation.load();
  while (bytes > largest && !largestAllocation.compare_exchange_weak(largest, bytes)) {
  }
  // The countdown reaches zero once: armed with 3, two calls succeed, the third fails with ENOMEM
  // and later ones go through again.
  if (failingAllocation.load() > 0 && --failingAllocation == 0) {
    errno = ENOMEM;
    return nullptr;
  }
  // malloc(0) may return a null pointer, which a caller would take for a failure.
  return malloc(bytes > 0 ? bytes : 1);
}

void amatFree(void* p) { free(p); }

// Reports the calls and the largest request since the previous call of this function and restarts
// both counts. n counts from the next allocation; 0 or less disarms the failure.
long amatAllocFailAt(long n, size_t* largest) {
  long made = allocationsMade.exchange(0);
  const size_t largestMade = largestAllocation.exchange(0);
  if (largest != nullptr) *largest = largestMade;
  failingAllocation = n > 0 ? n : 0;
  return made;
}

char* amatCopyText(const char* s) {
  const size_t length = strlen(s);
  char* copy = static_cast<char*>(amatAlloc(length + 1));
  if (copy != nullptr) memcpy(copy, s, length + 1);
  return copy;
}

// ---- Messages -------------------------------------------------------------------------------

int amatFail(int status, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = CLocaleVsnprintf(amatMessage, sizeof amatMessage, format, args);
  va_end(args);
  // A cut text keeps its closing newline in the last place.
  size_t formatLength = strlen(format);
  // With 1500 bytes the newline goes to index 1498, just before the NUL at 1499.
  if (n >= static_cast<int>(sizeof amatMessage) && formatLength > 0 &&
      format[formatLength - 1] == '\n')
    amatMessage[sizeof amatMessage - 2] = '\n';
  return status;
}

const char* amatErrorText(int error) {
  locale_t c = CLocaleGet();
  return c != nullptr ? strerror_l(error, c) : strerror(error);
}

// error must be errno saved right after the failing read, since later calls may change it; end of
// file takes precedence over it.
const char* amatReason(FILE* fp, int error) {
  return fp != nullptr && feof(fp) ? kAmatEndOfFile : amatErrorText(error);
}

const char* amatText(const char* s) { return s != nullptr ? s : ""; }

const char* amatPutPath(const AmatPutFile* file) {
  return file->path != nullptr ? file->path : "stdout";
}

const char* amatTypeName(int type) {
  return type >= 0 && type < static_cast<int>(std::size(kTypeNames)) ? kTypeNames[type]
                                                                      : "unknown";
}

// ---- Sizes ----------------------------------------------------------------------------------

bool amatBlockBytes(long long nrow, long long ncol, size_t size, size_t* bytes) {
  // A negative dimension, as from a damaged header, would become a huge size_t in the casts below.
  // On failure *bytes is left alone.
  if (nrow < 0 || ncol < 0) return false;
  size_t n = 0;
  if (__builtin_mul_overflow(static_cast<size_t>(nrow), static_cast<size_t>(ncol), &n) ||
      __builtin_mul_overflow(n, size, &n))
    return false;
  *bytes = n;
  return true;
}

size_t amatBytesLeft(FILE* fp) {
  struct stat st;
  // SIZE_MAX means unknown, as for a pipe: amatFileHolds then accepts any size and the read itself
  // has to meet the end.
  if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)) return SIZE_MAX;
  off_t position = ftello(fp);
  if (position < 0 || position > st.st_size) return SIZE_MAX;
  return static_cast<size_t>(st.st_size - position);
}

bool amatFileHolds(FILE* fp, size_t bytes) { return bytes <= amatBytesLeft(fp); }

int amatNumericStorageFailed(const AmatGetFile* file, const amatrix* m) {
  long long count = static_cast<long long>(m->nrow == 0 ? 1 : m->nrow) * m->ncol;
  return amatFail(amatFailure, kAmatNumericStorage, amatText(m->name), m->nrow, m->ncol,
                  amatText(file->path), count);
}

// ---- Element conversions --------------------------------------------------------------------

int32_t amatToInt(double x) {
  // Casting a NaN or an out-of-range double to an integer is undefined, so these cases are settled
  // first. The rest truncate toward zero: 2.9 gives 2, -2.9 gives -2.
  if (std::isnan(x)) return 0;
  if (x <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (x >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(x);
}

float amatToFloat(double x) {
  // Halfway between FLT_MAX and the next power of two: from here on the rounding overflows.
  constexpr double kFloatOverflow = 0x1.ffffffp127;
  if (x >= kFloatOverflow) return HUGE_VALF;
  if (x <= -kFloatOverflow) return -HUGE_VALF;
  return static_cast<float>(x);
}

unsigned char amatToChar(double x) {
  if (std::isnan(x) || x <= 0) return 0;
  if (x >= UCHAR_MAX) return UCHAR_MAX;
  return static_cast<unsigned char>(x);
}
