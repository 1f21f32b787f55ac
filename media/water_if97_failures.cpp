// The failure side of the water and steam functions: messages and the function-name chain that
// the runtime's error reports list.
#include <cstring>

#include "media/water_if97_internal.h"
#include "source/checked.h"
#include "source/context.h"
#include "source/messages.h"
#include "source/strings.h"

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

Message& Message::operator<<(const char* piece) {
  const std::size_t room = sizeof text_ - 1 - used_;
  std::size_t n = std::strlen(piece);
  if (n > room) n = room;
  std::memcpy(text_ + used_, piece, n);
  used_ += n;
  text_[used_] = '\0';
  return *this;
}

namespace {

// A number piece as the runtime converts it, inside a string mark so that the simple-string
// buffer is left as it was found.
template <typename Convert>
Message& AppendConverted(Message& message, Convert convert) {
  char* const mark = StringMarkGet();
  message << convert();
  StringMarkSet(mark);
  return message;
}

}  // namespace

Message& Message::operator<<(double value) {
  return AppendConverted(*this, [value] { return StringOfRealSixDigits(value, 1, 0); });
}

Message& Message::operator<<(int value) {
  return AppendConverted(*this, [value] { return StringOfInteger(value, 1, 0); });
}

void FailAssert(const Frame& at, const char* condition, const Message& message) {
  ChainOnStack chain(at);
  RuntimeAssert(0, condition, message.text());
  throw ModelError{1};  // not reached: the failed assert reports and throws
}

void FailNotANumber(const Frame& at, const char* prefix, const char* symbol, const char* quantity,
                    const char* unit, double x) {
  const char* name = std::strrchr(at.name, '.');
  FailAssert(at, (Message() << symbol << " == " << symbol).text(),
             Message() << prefix << (name != nullptr ? name + 1 : at.name) << " called with a "
                       << quantity << " that is not a number\n"
                       << symbol << " = " << x << " " << unit);
}

void FailError(const Frame& at, const char* message) {
  ChainOnStack chain(at);
  RuntimeError(message);
}

void FailDivisionByZero(const Frame& at, const char* numeratorText, double numerator,
                        const char* denominatorText, double denominator) {
  ChainOnStack chain(at);
  ModelErrorDivisionByZero(numeratorText, numerator, denominatorText, denominator);
}

void FailPower(const Frame& at, const char* baseText, double base, const char* exponentText,
               double exponent) {
  ChainOnStack chain(at);
  ModelErrorPower(baseText, base, exponentText, exponent);
}

void FailDomain(const Frame& at, const char* argumentText, double x, const char* function) {
  ChainOnStack chain(at);
  ModelErrorDomain(argumentText, x, function);
}

}  // namespace if97
