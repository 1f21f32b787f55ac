// Layout helpers shared by the families: reversed dimension order, sub-array views, records
// over existing storage, the Boolean operations and the edge detection of vector when clauses.
#include <cmath>

#include "source/array_family.h"

namespace arrayops {
namespace {

// One recursion level per dimension; the innermost loop runs over the result's last dimension.
template <class A>
void ReverseDimsCopy(const A& res, int r, const A& a, int s, int stride, int depth) {
  const int n = res.dims[depth];
  if (depth < a.ndims - 1) {
    for (int k = 0; k < n; ++k, s += stride)
      ReverseDimsCopy(res, r * n + k, a, s, stride * n, depth + 1);
  } else {
    for (int k = 0; k < n; ++k) res.data[r * n + k] = a.data[s + k * stride];
  }
}

template <class A>
void ReverseDimsInto(const A& res, const A& a) {
  ReverseDimsCopy(res, 0, a, 0, 1, 0);
}

template <class A>
A ReverseDims(const A& a) {
  if (a.ndims <= 1) return a;
  A res = Like(a);
  for (int i = 0; i < a.ndims; ++i) res.dims[i] = a.dims[a.ndims - 1 - i];
  ReverseDimsInto(res, a);
  return res;
}

template <class A>
A SubArrayView(int k, int b, const A& a) {
  A res{};
  res.ndims = a.ndims - k;
  res.dims = a.dims + k;
  res.data = a.data + int64_t{b} * Count(res);
  return res;
}

template <class A>
A OnData(ElementOf<A>* p, int ndims, va_list sizes) {
  A a = DimsVa<A>(ndims, sizes);
  a.data = p;
  return a;
}

// Elementwise and/or of two Boolean arrays; the result is taken before the size test.
template <class Op>
IntegerArray BooleanBinary(const IntegerArray& a, const IntegerArray& b, const char* message,
                           Op op) {
  IntegerArray res = Like(a);
  RuntimeAssert(Matching(a, b), "IntegerMatchingSizes(a,b)", message);
  const int n = Count(a);
  for (int i = 0; i < n; ++i) res.data[i] = op(a.data[i] != 0, b.data[i] != 0) ? 1 : 0;
  return res;
}

}  // namespace
}  // namespace arrayops

using namespace arrayops;

RealArray RealReverseDims(RealArray a) { return ReverseDims(a); }
IntegerArray IntegerReverseDims(IntegerArray a) { return ReverseDims(a); }
StringArray StringReverseDims(StringArray a) { return ReverseDims(a); }
void RealReverseDimsInto(RealArray res, RealArray a) { ReverseDimsInto(res, a); }
void IntegerReverseDimsInto(IntegerArray res, IntegerArray a) { ReverseDimsInto(res, a); }
void StringReverseDimsInto(StringArray res, StringArray a) { ReverseDimsInto(res, a); }
void RealReverseDimsCopy(RealArray res, int resIndex, RealArray a, int srcOffset, int srcStride,
                         int depth) {
  ReverseDimsCopy(res, resIndex, a, srcOffset, srcStride, depth);
}
void IntegerReverseDimsCopy(IntegerArray res, int resIndex, IntegerArray a, int srcOffset,
                            int srcStride, int depth) {
  ReverseDimsCopy(res, resIndex, a, srcOffset, srcStride, depth);
}
void StringReverseDimsCopy(StringArray res, int resIndex, StringArray a, int srcOffset,
                           int srcStride, int depth) {
  ReverseDimsCopy(res, resIndex, a, srcOffset, srcStride, depth);
}

RealArray RealSubArrayView(int k, int b, RealArray a) { return SubArrayView(k, b, a); }
IntegerArray IntegerSubArrayView(int k, int b, IntegerArray a) { return SubArrayView(k, b, a); }
StringArray StringSubArrayView(int k, int b, StringArray a) { return SubArrayView(k, b, a); }

RealArray RealArrayOnData(double* p, int ndims, ...) {
  ARRAY_WITH_VA_LIST(ndims, OnData<RealArray>(p, ndims, args));
}
IntegerArray IntegerArrayOnData(int* p, int ndims, ...) {
  ARRAY_WITH_VA_LIST(ndims, OnData<IntegerArray>(p, ndims, args));
}
StringArray StringArrayOnData(const char** p, int ndims, ...) {
  ARRAY_WITH_VA_LIST(ndims, OnData<StringArray>(p, ndims, args));
}

IntegerArray IntegerArrayFromRealData(const double* p, int ndims, ...) {
  va_list args;
  va_start(args, ndims);
  IntegerArray res = IntegerArrayAllocVa(ndims, args);
  va_end(args);
  const int n = Count(res);
  for (int i = 0; i < n; ++i) res.data[i] = TruncateToInteger(p[i]);
  return res;
}

void StringArrayFlatten(const char** t, StringArray a) {
  const int n = Count(a);
  for (int i = 0; i < n; ++i) t[i] = a.data[i];
}

IntegerArray BooleanNot(IntegerArray a) {
  IntegerArray res = Like(a);
  const int n = Count(a);
  for (int i = 0; i < n; ++i) res.data[i] = a.data[i] == 0 ? 1 : 0;
  return res;
}

IntegerArray BooleanAnd(IntegerArray a, IntegerArray b) {
  return BooleanBinary(a, b, "and of arrays require arguments of matching size",
                       [](bool x, bool y) { return x && y; });
}

IntegerArray BooleanOr(IntegerArray a, IntegerArray b) {
  return BooleanBinary(a, b, "or of arrays require arguments of matching size",
                       [](bool x, bool y) { return x || y; });
}

int FloorToInteger(double x) { return TruncateToInteger(std::floor(x)); }

int ArrayWhenEdges(IntegerArray cond, IntegerArray eval, IntegerArray update, int fire,
                   int* event) {
  RuntimeAssert(Matching(cond, eval), "IntegerMatchingSizes(cond,eval)",
                "Internal error in array when.");
  int result = 0;
  const int n = Count(cond);
  for (int i = 0; i < n; ++i) {
    if (cond.data[i] == 0) {
      update.data[i] = 1;  // armed again
    } else if (fire != 0 && eval.data[i] != 0) {
      *event = 1;
      update.data[i] = 0;  // fired and disarmed
      result = 1;
    }
  }
  return result;
}
