// Fixture and helpers of the array tests: a thread whose buffers start at their base, a sink
// that records the runtime's texts, builders of small arrays and readers of their contents.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "source/arrays.h"
#include "source/context.h"
#include "source/messages.h"

namespace arraytest {

inline std::vector<std::string>& Texts() {
  static std::vector<std::string> texts;
  return texts;
}

inline void Record(const char* text, int, int) { Texts().push_back(text); }

// What a failed assert reported: its condition text and the message of the error report.
struct Failure {
  std::string condition;
  std::string message;
  bool operator==(const Failure& o) const {
    return condition == o.condition && message == o.message;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Failure& f) {
  return os << "{\"" << f.condition << "\", \"" << f.message << "\"}";
}

// Runs f, which must end the model call through RuntimeAssert. The assert reports the
// condition first, then the error report writes its time line and the message.
template <typename F>
Failure FailureOf(F f) {
  Texts().clear();
  try {
    f();
  } catch (const ModelError&) {
    const auto& t = Texts();
    if (t.size() >= 3) return {t[0], t[2]};
    return {"(short report)", ""};
  }
  return {"(returned)", ""};
}

class ArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RuntimeSectionReset();
    Texts().clear();
    RuntimeSetMessageSink(&Record);
  }
  void TearDown() override {
    RuntimeSectionReset();
    RuntimeSetMessageSink(nullptr);
  }
};

// Arrays of the given sizes holding the given values in storage order.
template <class A, class T>
A Make(std::initializer_list<int> sizes, std::initializer_list<T> values) {
  A a{};
  a.ndims = static_cast<int>(sizes.size());
  a.dims = SizebufferAlloc(a.ndims);
  int n = 1, i = 0;
  for (int s : sizes) n *= (a.dims[i++] = s);
  if constexpr (std::is_same_v<A, RealArray>) a.data = RealbufferAlloc(n);
  if constexpr (std::is_same_v<A, IntegerArray>) a.data = IntegerbufferAlloc(n);
  if constexpr (std::is_same_v<A, StringArray>) a.data = StringbufferAlloc(n);
  i = 0;
  for (T v : values) a.data[i++] = v;
  return a;
}

inline RealArray Real(std::initializer_list<int> sizes, std::initializer_list<double> values) {
  return Make<RealArray>(sizes, values);
}
inline IntegerArray Int(std::initializer_list<int> sizes, std::initializer_list<int> values) {
  return Make<IntegerArray>(sizes, values);
}
inline StringArray Str(std::initializer_list<int> sizes,
                       std::initializer_list<const char*> values) {
  return Make<StringArray>(sizes, values);
}

template <class A>
std::vector<int> Sizes(const A& a) {
  return std::vector<int>(a.dims, a.dims + a.ndims);
}

template <class A>
auto Values(const A& a) {
  int n = 1;
  for (int i = 0; i < a.ndims; ++i) n *= a.dims[i];
  return std::vector<std::remove_pointer_t<decltype(a.data)>>(a.data, a.data + n);
}

using Reals = std::vector<double>;
using Ints = std::vector<int>;

}  // namespace arraytest
