// Subscripted reads and writes of arrays (A[2:3, :], A[{1, 3}], A[i] := b), written once for
// the three families: the list is validated and the sizes computed first, then it is unpacked
// into a table in the operation's frame and one recursive kernel copies the elements.
#include "source/array_family.h"

namespace arrayops {
namespace {

// Number of indices start, start + step, ... not beyond stop (0 when none).
int64_t RangeLength(int start, int step, int stop) {
  // A zero step would divide by zero.
  RuntimeAssert(step != 0, "stride!=0", "range requires non-zero stride");
  const int64_t diff = int64_t{stop} - start;
  int64_t q = diff / step;
  if (diff % step != 0 && (diff < 0) != (step < 0)) --q;  // floor, not truncation
  return q < 0 ? 0 : q + 1;
}

// Reads the arguments of one item of the given kind.
void ReadItemArguments(int kind, va_list* list, IndexSpec* e) {
  e->kind = kind;
  switch (kind) {
    case IndexRange:
      e->start = va_arg(*list, int);
      e->step = 1;
      e->stop = va_arg(*list, int);
      return;
    case IndexRangeStep:
      e->start = va_arg(*list, int);
      e->step = va_arg(*list, int);
      e->stop = va_arg(*list, int);
      return;
    case IndexVector:
      e->vector = va_arg(*list, IntegerArray);
      return;
    case IndexScalar:
      e->index = va_arg(*list, int);
      return;
    default:
      return;
  }
}

// Reads the next item; an unknown kind cannot be skipped and ends the operation.
IndexSpec ReadItem(va_list* list) {
  IndexSpec e{};
  const int kind = va_arg(*list, int);
  RuntimeAssert(kind >= IndexAll && kind <= IndexEnd, "(kind>=IndexAll)&&(kind<=IndexEnd)",
                "Unknown kind of subscript");
  ReadItemArguments(kind, list, &e);
  return e;
}

// The kernel of both directions. The selected side is the array the subscripts apply to (the
// source of a read, the target of an assignment); the packed side holds the selected elements
// contiguously (the result of a read, the value of an assignment). Both indices are row-major
// over the dimensions handled so far; a scalar subscript advances only the selected side.
template <bool toSelected, class A>
void SelectionCopy(const A& sel, int selIndex, int selDim, const A& packed, int packIndex,
                   int packDim, int block, const IndexSpec* e) {
  switch (e->kind) {
    case IndexAll: {
      const int n = sel.dims[selDim];
      for (int k = 0; k < n; ++k)
        SelectionCopy<toSelected>(sel, selIndex * n + k, selDim + 1, packed, packIndex * n + k,
                                  packDim + 1, block, e + 1);
      return;
    }
    case IndexRange:
    case IndexRangeStep: {
      const int n = packed.dims[packDim];
      for (int k = 0; k < n; ++k)
        SelectionCopy<toSelected>(sel, selIndex * sel.dims[selDim] + (e->start - 1) + k * e->step,
                                  selDim + 1, packed, packIndex * n + k, packDim + 1, block, e + 1);
      return;
    }
    case IndexVector: {
      const IntegerArray& v = e->vector;
      for (int k = 0; k < v.dims[0]; ++k)
        SelectionCopy<toSelected>(sel, selIndex * sel.dims[selDim] + v.data[k] - 1, selDim + 1,
                                  packed, packIndex * packed.dims[packDim] + k, packDim + 1, block,
                                  e + 1);
      return;
    }
    case IndexScalar:
      SelectionCopy<toSelected>(sel, selIndex * sel.dims[selDim] + e->index - 1, selDim + 1, packed,
                                packIndex, packDim, block, e + 1);
      return;
    default:  // IndexEnd: the trailing dimensions, one contiguous block
      for (int t = 0; t < block; ++t) {
        if (toSelected)
          sel.data[selIndex * block + t] = packed.data[packIndex * block + t];
        else
          packed.data[packIndex * block + t] = sel.data[selIndex * block + t];
      }
      return;
  }
}

template <class A>
void SubscriptCopy(const A& res, int ri, int rd, const A& a, int si, int sd, int block,
                   const IndexSpec* e) {
  SelectionCopy<false>(a, si, sd, res, ri, rd, block, e);
}

template <class A>
void AssignSubscriptCopy(const A& t, int ti, int td, const A& s, int si, int sd, int block,
                         const IndexSpec* e) {
  SelectionCopy<true>(t, ti, td, s, si, sd, block, e);
}

template <class A>
A Subscript(const A& a, va_list list) {
  // Count pass.
  int nargs = 0;
  int rdims = a.ndims;
  va_list pass;
  va_copy(pass, list);
  for (IndexSpec e = ReadItem(&pass); e.kind != IndexEnd; e = ReadItem(&pass)) {
    ++nargs;
    if (e.kind == IndexScalar) {
      RuntimeAssert(rdims > 0, "ndims>0", "Internal error in subscriptring of array");
      --rdims;
    }
  }
  va_end(pass);
  RuntimeAssert(nargs <= a.ndims, "nargs<=a.ndims", "Too many subscripts for array");

  // Size pass.
  A res = WithSizes<A>(rdims);
  int r = 0;
  int a_dim = 0;
  va_copy(pass, list);
  for (IndexSpec e = ReadItem(&pass); e.kind != IndexEnd; e = ReadItem(&pass), ++a_dim) {
    const int size = a.dims[a_dim];
    switch (e.kind) {
      case IndexAll:
        res.dims[r++] = size;
        break;
      case IndexRange:
      case IndexRangeStep: {
        const int64_t n = RangeLength(e.start, e.step, e.stop);
        if (n > 0) {
          RuntimeAssert(e.start >= 1 && e.start <= size, "(start>=1)&&(start<=a.dims[a_dim])",
                        "Range subscripting: start out of range");
          RuntimeAssert(e.stop >= 1 && e.stop <= size, "(stop >=1)&&(stop <=a.dims[a_dim])",
                        "Range subscripting: end out of range");
        }
        res.dims[r++] = static_cast<int>(n);  // within the dimension's size once tested
        break;
      }
      case IndexVector: {
        const IntegerArray& v = e.vector;
        RuntimeAssert(v.ndims == 1, "v.ndims==1",
                      "Array subscripting: only vectors (and scalars) allowed as indicies");
        res.dims[r++] = v.dims[0];
        for (int i = 0; i < v.dims[0]; ++i)
          RuntimeAssert(v.data[i] >= 1 && v.data[i] <= size,
                        "(v.data[i]>=1)&&(v.data[i]<=a.dims[a_dim])",
                        "Array subscripting: vector index out of range");
        break;
      }
      case IndexScalar:
        RuntimeAssert(e.index >= 1 && e.index <= size, "(i>=1)&&(i<=a.dims[a_dim])",
                      "Array subscripting: scalar index out of range");
        break;
    }
  }
  va_end(pass);

  // Dimensions after the last subscripted one are copied whole, as one block.
  for (int i = nargs; i < a.ndims; ++i) res.dims[r++] = a.dims[i];
  const int block = CheckedCount(a.ndims - nargs, a.dims + nargs);
  TakeElements(res);

  IndexSpec table[IndexSpecCapacity];
  va_copy(pass, list);
  IndexSpecUnpack(pass, table, IndexSpecCapacity);
  va_end(pass);
  SubscriptCopy(res, 0, 0, a, 0, 0, block, table);
  return res;
}

// In the condition texts, out names the target a and a names the copy of the value.
template <class A>
void AssignSubscript(const A& b, const A& a, va_list list) {
  const A src = Duplicate(b);  // b may share storage with the target
  int out_dim = 0;
  int a_dim = 0;
  va_list pass;
  va_copy(pass, list);
  for (IndexSpec e = ReadItem(&pass); e.kind != IndexEnd; e = ReadItem(&pass)) {
    switch (e.kind) {
      case IndexAll:
        RuntimeAssert(out_dim < a.ndims, "out_dim<out.ndims", "Internal error in subscripting (:)");
        RuntimeAssert(a_dim < src.ndims, "a_dim<a.ndims", "Internal error in subscripting (:)");
        RuntimeAssert(a.dims[out_dim] == src.dims[a_dim], "out.dims[out_dim]==a.dims[a_dim]",
                      "Assignment array subscripting: A[:]=B must have identical sizes");
        ++out_dim;
        ++a_dim;
        break;
      case IndexRange:
      case IndexRangeStep: {
        RuntimeAssert(out_dim < a.ndims, "out_dim<out.ndims",
                      "Internal error in subscripting: range");
        RuntimeAssert(a_dim < src.ndims, "a_dim<a.ndims", "Internal error in subscripting: range ");
        const int64_t num = RangeLength(e.start, e.step, e.stop);
        const int size = a.dims[out_dim];
        if (num > 0) {
          RuntimeAssert(e.start >= 1 && e.start <= size, "(start>=1)&&(start<=out.dims[out_dim])",
                        "Assignment array subscripting: start of range out of bounds");
          RuntimeAssert(e.stop >= 1 && e.stop <= size, "(stop>=1)&&(stop<=out.dims[out_dim])",
                        "Assignment array subscripting: end of range out of bounds");
        }
        RuntimeAssert(src.dims[a_dim] == num, "a.dims[a_dim]==num",
                      "Assignment array subscripting: A[a:b]=B must have identical sizes");
        ++out_dim;
        ++a_dim;
        break;
      }
      case IndexVector: {
        const IntegerArray& v = e.vector;
        RuntimeAssert(out_dim < a.ndims, "out_dim<out.ndims",
                      "Internal error in vector subscripting");
        RuntimeAssert(a_dim < src.ndims, "a_dim<a.ndims", "Internal error in vector subscripting");
        RuntimeAssert(v.ndims == 1, "v.ndims==1",
                      "Assignment array subscripting: array index must be a vector");
        RuntimeAssert(src.dims[a_dim] == v.dims[0], "a.dims[a_dim]==v.dims[0]",
                      "Assignment array subscripting: A[vect]=B must have identical sizes");
        for (int i = 0; i < v.dims[0]; ++i)
          RuntimeAssert(v.data[i] >= 1 && v.data[i] <= a.dims[out_dim],
                        "(v.data[i]>=1)&&(v.data[i]<=out.dims[out_dim])",
                        "Assignment array subscripting: vector index out of bounds");
        ++out_dim;
        ++a_dim;
        break;
      }
      case IndexScalar:
        RuntimeAssert(out_dim < a.ndims, "out_dim<out.ndims",
                      "Internal error in scalar subscripting");
        RuntimeAssert(e.index >= 1 && e.index <= a.dims[out_dim], "(i>=1)&&(i<=out.dims[out_dim])",
                      "Assignment array subscripting: scalar index out of bounds");
        ++out_dim;
        break;
    }
  }
  va_end(pass);
  RuntimeAssert(src.ndims - a_dim == a.ndims - out_dim, "a.ndims-a_dim==out.ndims-out_dim",
                "Assignment array subscripting: unequal number of dimensions");
  int block = 1;
  for (int i = a_dim; i < src.ndims; ++i) {
    block *= src.dims[i];
    RuntimeAssert(src.dims[i] == a.dims[(i - a_dim) + out_dim],
                  "a.dims[i]==out.dims[(i-a_dim)+out_dim]", "Internal error in subscripting");
  }

  IndexSpec table[IndexSpecCapacity];
  va_copy(pass, list);
  IndexSpecUnpack(pass, table, IndexSpecCapacity);
  va_end(pass);
  AssignSubscriptCopy(a, 0, 0, src, 0, 0, block, table);
}

}  // namespace
}  // namespace arrayops

using namespace arrayops;

IndexSpec* IndexSpecUnpack(va_list list, IndexSpec* table, int capacity) {
  va_list items;
  va_copy(items, list);
  for (int i = 0; i < capacity; ++i) {
    const int kind = va_arg(items, int);
    RuntimeAssert(i + 4 < capacity, "i+4<num_VA_handler", "Out of memory for va_list");
    ReadItemArguments(kind, &items, &table[i]);
    if (kind == IndexEnd) break;
  }
  va_end(items);
  return table;
}

RealArray RealSubscript(RealArray a, ...) { ARRAY_WITH_VA_LIST(a, Subscript(a, args)); }
IntegerArray IntegerSubscript(IntegerArray a, ...) { ARRAY_WITH_VA_LIST(a, Subscript(a, args)); }
StringArray StringSubscript(StringArray a, ...) { ARRAY_WITH_VA_LIST(a, Subscript(a, args)); }

void RealAssignSubscript(RealArray b, RealArray a, ...) {
  va_list args;
  va_start(args, a);
  AssignSubscript(b, a, args);
  va_end(args);
}
void IntegerAssignSubscript(IntegerArray b, IntegerArray a, ...) {
  va_list args;
  va_start(args, a);
  AssignSubscript(b, a, args);
  va_end(args);
}
void StringAssignSubscript(StringArray b, StringArray a, ...) {
  va_list args;
  va_start(args, a);
  AssignSubscript(b, a, args);
  va_end(args);
}

void RealSubscriptCopy(RealArray res, int resIndex, int resDim, RealArray a, int srcIndex,
                       int srcDim, int block, const IndexSpec* entry) {
  SubscriptCopy(res, resIndex, resDim, a, srcIndex, srcDim, block, entry);
}
void IntegerSubscriptCopy(IntegerArray res, int resIndex, int resDim, IntegerArray a, int srcIndex,
                          int srcDim, int block, const IndexSpec* entry) {
  SubscriptCopy(res, resIndex, resDim, a, srcIndex, srcDim, block, entry);
}
void StringSubscriptCopy(StringArray res, int resIndex, int resDim, StringArray a, int srcIndex,
                         int srcDim, int block, const IndexSpec* entry) {
  SubscriptCopy(res, resIndex, resDim, a, srcIndex, srcDim, block, entry);
}
void RealAssignSubscriptCopy(RealArray target, int targetIndex, int targetDim, RealArray src,
                             int srcIndex, int srcDim, int block, const IndexSpec* entry) {
  AssignSubscriptCopy(target, targetIndex, targetDim, src, srcIndex, srcDim, block, entry);
}
void IntegerAssignSubscriptCopy(IntegerArray target, int targetIndex, int targetDim,
                                IntegerArray src, int srcIndex, int srcDim, int block,
                                const IndexSpec* entry) {
  AssignSubscriptCopy(target, targetIndex, targetDim, src, srcIndex, srcDim, block, entry);
}
void StringAssignSubscriptCopy(StringArray target, int targetIndex, int targetDim, StringArray src,
                               int srcIndex, int srcDim, int block, const IndexSpec* entry) {
  AssignSubscriptCopy(target, targetIndex, targetDim, src, srcIndex, srcDim, block, entry);
}
