// Inside the array families: one template per operation over the record type, and a small
// traits table per family with its element type, its buffers and the condition texts that
// name the family. The public functions of source/arrays.h are thin wrappers over these.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "source/arrays.h"
#include "source/context.h"
#include "source/messages.h"

// The body of a variadic function that starts its list after `last`, evaluates `body` with the
// list named `args` and returns the value. A failed assert inside leaves by the model error
// exception without va_end, which releases nothing on this platform.
#define ARRAY_WITH_VA_LIST(last, body) \
  va_list args;                        \
  va_start(args, last);                \
  auto result = body;                  \
  va_end(args);                        \
  return result

namespace arrayops {

// The condition texts that carry the family's name; all other texts are the same for every
// family.
struct FamilyTexts {
  const char* matchArguments;    // assign and the elementwise operations: (a,b)
  const char* matchResult;       // elementwise operations: (res,a)
  const char* matchFirstNext;    // array of arrays
  const char* matchRecordField;  // record slice
  const char* scalarCount;       // scalar
  const char* matrixCount;       // matrix view
};

template <class A>
struct Family;

template <>
struct Family<RealArray> {
  using Element = double;
  static constexpr FamilyTexts texts = {
      "RealMatchingSizes(a,b)",        "RealMatchingSizes(res,a)",
      "RealMatchingSizes(first,next)", "RealMatchingSizes(elemi,elem)",
      "RealNrElements(a)==1",          "RealNrElements(a)==RealNrElements(res)"};
  static Element* Alloc(int n) { return RealbufferAlloc(n); }
  static Element* AllocNon(int n) { return RealbufferNonAlloc(n); }
};

template <>
struct Family<IntegerArray> {
  using Element = int;
  static constexpr FamilyTexts texts = {
      "IntegerMatchingSizes(a,b)",        "IntegerMatchingSizes(res,a)",
      "IntegerMatchingSizes(first,next)", "IntegerMatchingSizes(elemi,elem)",
      "IntegerNrElements(a)==1",          "IntegerNrElements(a)==IntegerNrElements(res)"};
  static Element* Alloc(int n) { return IntegerbufferAlloc(n); }
  static Element* AllocNon(int n) { return IntegerbufferNonAlloc(n); }
};

template <>
struct Family<StringArray> {
  using Element = const char*;
  static constexpr FamilyTexts texts = {
      "StringMatchingSizes(a,b)",        "StringMatchingSizes(res,a)",
      "StringMatchingSizes(first,next)", "StringMatchingSizes(elemi,elem)",
      "StringNrElements(a)==1",          "StringNrElements(a)==StringNrElements(res)"};
  static Element* Alloc(int n) { return StringbufferAlloc(n); }
  static Element* AllocNon(int n) { return StringbufferNonAlloc(n); }
};

template <class A>
using ElementOf = typename Family<A>::Element;

// Where a new record takes its storage from.
enum class Storage { Thread, Persistent };

// ---------------------------------------------------------------------------------------------
// Sizes. Counts of existing arrays wrap at 32 bits; every count that storage is taken for is
// checked: a negative size or a count beyond the int range fails through the assert before
// anything is allocated or written.

int WrappedCount(int ndims, const int* dims);
int CheckedCount(int ndims, const int* dims);
int CheckedSum(int x, int y);
bool SameSizes(int ndimsA, const int* dimsA, int ndimsB, const int* dimsB);

template <class A>
int Count(const A& a) {
  return WrappedCount(a.ndims, a.dims);
}

template <class A>
bool Matching(const A& a, const A& b) {
  return SameSizes(a.ndims, a.dims, b.ndims, b.dims);
}

// Size i (0-based) of a, or `missing` when a has no such dimension.
template <class A>
int SizeOr(const A& a, int i, int missing) {
  return i < a.ndims ? a.dims[i] : missing;
}

int* NewSizes(int ndims, Storage storage = Storage::Thread);

// ---------------------------------------------------------------------------------------------
// Construction shared by the operations of all families.

// Record with a new sizes vector of ndims entries (not filled) and no elements.
template <class A>
A WithSizes(int ndims, Storage storage = Storage::Thread) {
  A a{};
  a.ndims = ndims;
  a.dims = NewSizes(ndims, storage);
  return a;
}

template <class A>
void TakeElements(A& a, Storage storage = Storage::Thread) {
  int n = CheckedCount(a.ndims, a.dims);
  a.data = storage == Storage::Persistent ? Family<A>::AllocNon(n) : Family<A>::Alloc(n);
}

// New array of the given sizes (copied), elements not initialised.
template <class A>
A NewArray(int ndims, const int* sizes) {
  A a = WithSizes<A>(ndims);
  for (int i = 0; i < ndims; ++i) a.dims[i] = sizes[i];
  TakeElements(a);
  return a;
}

template <class A>
A Like(const A& a) {
  return NewArray<A>(a.ndims, a.dims);
}

template <class A>
A NewVector(int n) {
  return NewArray<A>(1, &n);
}

template <class A>
A NewMatrix(int n, int m) {
  const int sizes[2] = {n, m};
  return NewArray<A>(2, sizes);
}

template <class A>
A Duplicate(const A& a) {
  A res = Like(a);
  const int n = Count(a);
  for (int i = 0; i < n; ++i) res.data[i] = a.data[i];
  return res;
}

// Record with `count` sizes read from the list; data left unset.
template <class A>
A DimsVa(int count, va_list sizes, Storage storage = Storage::Thread) {
  A a = WithSizes<A>(count, storage);
  for (int i = 0; i < count; ++i) a.dims[i] = va_arg(sizes, int);
  return a;
}

template <class A>
A AllocVa(int count, va_list sizes, Storage storage = Storage::Thread) {
  A a = DimsVa<A>(count, sizes, storage);
  TakeElements(a, storage);
  return a;
}

template <class A>
A Fill(A a, ElementOf<A> x) {
  const int n = Count(a);
  for (int i = 0; i < n; ++i) a.data[i] = x;
  return a;
}

// ---------------------------------------------------------------------------------------------
// 32-bit integers whose arithmetic wraps (done in unsigned: defined for every operand).

inline int WrapAdd(int x, int y) {
  return static_cast<int>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y));
}
inline int WrapSub(int x, int y) {
  return static_cast<int>(static_cast<uint32_t>(x) - static_cast<uint32_t>(y));
}
inline int WrapMul(int x, int y) {
  return static_cast<int>(static_cast<uint32_t>(x) * static_cast<uint32_t>(y));
}

// A double converted to a 32-bit integer by truncation; NaN and values outside the int range
// give INT_MIN, the value the processor's own conversion gives for them.
int TruncateToInteger(double x);

}  // namespace arrayops
