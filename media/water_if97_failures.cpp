// The failure side of the water and steam functions: messages, the function-name chain and the
// model-error texts of the checked operations.
#include <cstdio>
#include <cstring>

#include "media/water_if97_internal.h"
#include "source/clocale.h"
#include "source/context.h"
#include "source/messages.h"

namespace if97 {

namespace {

// The deepest chain of these functions is far below this; deeper frames are left out.
constexpr int kMaxChain = 32;

// Puts the frame chain on the thread's function-name stack for the report and, should the
// report leave it there (a quiet run reports nothing), takes it off again while the error
// unwinds, so that no entry outlives the C++ frames it lives in.
class ChainOnStack {
 public:
  explicit ChainOnStack(const Frame& at) : context_(RuntimeContextGet()) {
    previous_ = context_->functionStack;
    const Frame* frames[kMaxChain];
    for (const Frame* f = &at; f != nullptr && count_ < kMaxChain; f = f->caller)
      frames[count_++] = f;
    FunctionStackEntry* head = previous_;
    for (int k = count_ - 1; k >= 0; --k) {
      entries_[k].name = frames[k]->name;
      entries_[k].next = head;
      head = &entries_[k];
    }
    context_->functionStack = head;
  }
  ~ChainOnStack() {
    for (int k = 0; k < count_; ++k)
      if (context_->functionStack == &entries_[k]) context_->functionStack = previous_;
  }
  ChainOnStack(const ChainOnStack&) = delete;
  ChainOnStack& operator=(const ChainOnStack&) = delete;

 private:
  RuntimeContext* context_;
  FunctionStackEntry* previous_ = nullptr;
  FunctionStackEntry entries_[kMaxChain] = {};
  int count_ = 0;
};

}  // namespace

char* FormatG(double x, int digits, char* buffer, std::size_t size) {
  char raw[64];
  CLocaleSnprintf(raw, sizeof raw, "%.*g", digits, x);
  // Widen the exponent to three digits: 1e+08 becomes 1e+008.
  const char* e = std::strchr(raw, 'e');
  if (e == nullptr || (e[1] != '+' && e[1] != '-')) {
    CLocaleSnprintf(buffer, size, "%s", raw);
    return buffer;
  }
  const char* digitsStart = e + 2;
  const std::size_t exponentDigits = std::strlen(digitsStart);
  CLocaleSnprintf(buffer, size, "%.*s%s%s", static_cast<int>(digitsStart - raw), raw,
                  exponentDigits == 1 ? "00" : exponentDigits == 2 ? "0" : "", digitsStart);
  return buffer;
}

Message& Message::operator<<(const char* piece) {
  const std::size_t room = sizeof text_ - 1 - used_;
  std::size_t n = std::strlen(piece);
  if (n > room) n = room;
  std::memcpy(text_ + used_, piece, n);
  used_ += n;
  text_[used_] = '\0';
  return *this;
}

Message& Message::operator<<(double value) {
  char buffer[64];
  return *this << FormatG(value, 6, buffer, sizeof buffer);
}

Message& Message::operator<<(int value) {
  char buffer[24];
  CLocaleSnprintf(buffer, sizeof buffer, "%d", value);
  return *this << buffer;
}

void FailAssert(const Frame& at, const char* condition, const Message& message) {
  ChainOnStack chain(at);
  RuntimeAssert(0, condition, message.text());
  throw ModelError{1};  // not reached: the failed assert reports and throws
}

void FailError(const Frame& at, const char* message) {
  ChainOnStack chain(at);
  RuntimeError(message);
}

void FailDivisionByZero(const Frame& at, const char* numeratorText, double numerator,
                        const char* denominatorText, double denominator) {
  char a[64], b[64], text[1000];
  CLocaleSnprintf(text, sizeof text, "\nModel error - division by zero: (%.400s) / (%.400s) = (%s) / (%s)\n",
                  numeratorText, denominatorText, FormatG(numerator, 6, a, sizeof a),
                  FormatG(denominator, 6, b, sizeof b));
  FailError(at, text);
}

void FailPower(const Frame& at, const char* baseText, double base, const char* exponentText,
               double exponent) {
  char a[64], b[64], text[1000];
  CLocaleSnprintf(text, sizeof text, "\nModel error - power: (%.400s) ^ (%.400s) = (%s) ^ (%s)\n",
                  baseText, exponentText, FormatG(base, 6, a, sizeof a),
                  FormatG(exponent, 6, b, sizeof b));
  FailError(at, text);
}

void FailDomain(const Frame& at, const char* argumentText, double x, const char* function) {
  char a[64], text[1000];
  CLocaleSnprintf(text, sizeof text, "\nModel error - %s (%.400s) = %s (%s)\n", function,
                  argumentText, function, FormatG(x, 6, a, sizeof a));
  FailError(at, text);
}

}  // namespace if97
