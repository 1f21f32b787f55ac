// The two routines that LAPACK and BLAS call back into: the unit defines them, so the
// archives' own versions are never linked (theirs would print and stop the process).
#include "source/lapack.h"

#include <cfloat>

#include "source/clocale.h"
#include "source/messages.h"

namespace {

struct MachineConstant {
  char letter;
  double value;
};

// The machine constants of IEEE double precision as the runtime states them; the letter is
// the first letter of the inquiry ("Epsilon", "Safe minimum", ...).
constexpr MachineConstant machineConstants[] = {
    {'B', 2.0},                     // base
    {'E', DBL_EPSILON},             // relative machine precision, 2^-52
    {'L', 308.0},                   // largest exponent
    {'M', -307.0},                  // smallest exponent
    {'N', 53.0},                    // digits of the mantissa
    {'O', DBL_MAX},                 // overflow threshold
    {'P', 2.0 * DBL_EPSILON},       // precision, 2^-51
    {'R', 1.0},                     // rounding
    {'S', DBL_MIN},                 // safe minimum
    {'U', DBL_MIN},                 // underflow threshold
};

constexpr size_t routineNameLimit = 32;

}  // namespace

extern "C" double dlamch_(const char* cmach, size_t cmachLength) {
  if (cmach == nullptr || cmachLength == 0) return 0.0;
  char letter = cmach[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  for (const MachineConstant& constant : machineConstants) {
    if (constant.letter == letter) return constant.value;
  }
  return 0.0;
}

extern "C" void xerbla_(const char* srname, const int* info, size_t srnameLength) {
  // Called from inside LAPACK and BLAS: nothing may leave this function but a return.
  try {
    char name[routineNameLimit + 1];
    size_t n = 0;
    while (srname != nullptr && n < srnameLength && n < routineNameLimit && srname[n] != '\0' &&
           srname[n] != ' ') {
      name[n] = srname[n];
      ++n;
    }
    name[n] = '\0';
    char text[160];
    CLocaleSprintf(text, "On entry to %s parameter number %d had an illegal value", name,
                   info != nullptr ? *info : 0);
    LevelMessage(MessageError, text);
  } catch (...) {
  }
}
