// The text matrix format: a first line "#1", then per matrix optional comment lines, a
// declaration "type name(nrow,ncol)", the elements row by row or one line per character row,
// and an empty line. Every number is printed and scanned in the "C" locale.
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "matfile/amat_format.h"
#include "source/clocale.h"

namespace {

constexpr const char* kSkipEndOfFile = "End-of-File reached";
constexpr const char* kBadDeclaration =
    "Error scanning the following declaration on file \"%.400s\":\n%.400s"
    "A matrix declaration has the form\n"
    "   type name(nrow,ncol)\n"
    "where type is \"int\", \"float\", \"double\" or \"char\", followed by the name\n"
    "of the matrix and, in parentheses, its row and column dimensions.\n";
constexpr const char* kWrongName =
    "Error scanning the following declaration on file \"%.400s\":\n%.400sName of matrix is "
    "wrong, should be \"%.400s\".\n";

// Used as the scan width for the type word, so the receiving buffer needs one character more for
// the terminator.
constexpr int kTypeWordLength = 10;
constexpr int kDeclarationLine = 200;  // a declaration line is read into this many characters
// Readers do not depend on these line breaks, because amatGetNumText skips white space, newlines
// included, before each element.
constexpr int kIntPerLine = 7;
constexpr int kFloatPerLine = 5;
constexpr int kDoubleLineFull = 70;     // a double row breaks after more than this many
constexpr int kDoubleElementWidth = 24;  // characters of a double written in either style
constexpr double kIntegralStyleLimit = 100000;  // integral values up to this written as ints
constexpr double kIntegerColumnLimit = 10000000;  // magnitudes of an integer double column
constexpr const char* kContinuation = "\n    ";

struct TypeWord {
  const char* word;
  int type;
};
constexpr TypeWord kTypeWords[] = {
    {"int", integerMatrix}, {"float", realMatrix}, {"double", doubleMatrix}, {"char", charMatrix}};

// Row matrices have no word of their own: they are written as "float" or "double" and come back as
// realMatrix or doubleMatrix. voidMatrix means that the word is unknown.
int TypeOfWord(const char* word) {
  for (const TypeWord& t : kTypeWords)
    if (strcmp(word, t.word) == 0) return t.type;
  return voidMatrix;
}

// End of file or a read error while looking for the next item.
int SkipFailed(AmatGetFile* file, int error) {
  // A read error takes precedence over the end-of-file flag, so amatEndOfFile is returned only
  // when the file simply ran out.
  bool end = feof(file->fp) != 0 && ferror(file->fp) == 0;
  return amatFail(end ? amatEndOfFile : amatFailure, kAmatHeaderReadFailed, amatText(file->path),
                  end ? kSkipEndOfFile : amatErrorText(error));
}

// Reads one line of at most limit characters, its newline included, into buffer (not
// terminated). Returns the count read; *complete tells whether the newline was reached.
size_t ReadLine(FILE* fp, char* buffer, size_t limit, bool* complete) {
  size_t n = 0;
  *complete = false;
  // The newline counts towards limit, so a line of exactly limit characters with its newline is
  // still complete. With limit 5, "abcd" plus newline fits, while "abcde" stops before its
  // newline.
  while (n < limit) {
    int c = getc(fp);
    if (c == EOF) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') {
      *complete = true;
      break;
    }
  }
  return n;
}

// Backslash 'n' becomes a newline, two backslashes one; returns the new length.
size_t Unescape(char* s, size_t n) {
  // Works in place, since out never runs ahead of k. Pairs are consumed from left to right, so two
  // backslashes followed by n give one backslash and the letter n, not a newline. A backslash
  // before any other character, or at the end, is kept.
  size_t out = 0;
  for (size_t k = 0; k < n; ++k) {
    if (s[k] == '\\' && k + 1 < n && (s[k + 1] == 'n' || s[k + 1] == '\\')) {
      s[out++] = s[k + 1] == 'n' ? '\n' : '\\';
      ++k;
    } else {
      s[out++] = s[k];
    }
  }
  return out;
}

// Lets the callers send ordinary strings through a single fputs and keep the slower Escaped for
// those that need it.
bool NeedsEscape(const char* s) { return strpbrk(s, "\\\n") != nullptr; }

// The stream of one matrix being written; the first failing call keeps its error number.
struct TextOut {
  // After a failure Print, Put and Text do nothing, so callers can issue a whole sequence and ask
  // Done once at the end. The stream is borrowed and is not closed here.
  FILE* fp;
  bool ok = true;
  int error = 0;

  void Print(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (!ok) return;
    va_list args;
    va_start(args, format);
    int n = CLocaleVfprintf(fp, format, args);
    va_end(args);
    if (n < 0) Failed();
  }
  void Put(int c) {
    if (ok && putc(c, fp) == EOF) Failed();
  }
  void Text(const char* s) {
    if (ok && fputs(s, fp) == EOF) Failed();
  }
  // The inverse of Unescape. A newline inside the string becomes two characters, so one row or
  // name stays on one line of the file.
  void Escaped(const char* s) {
    for (; *s != '\0' && ok; ++s) {
      if (*s == '\n') {
        Put('\\');
        Put('n');
      } else {
        if (*s == '\\') Put('\\');
        Put(*s);
      }
    }
  }
  void Failed() {
    ok = false;
    error = errno;
  }
  // Whether everything reached the stream.
  bool Done() {
    // Catches an error flagged on the stream although no call here returned a failure. No error
    // number was kept in that case, so EIO stands in for it.
    if (ok && ferror(fp) != 0) {
      ok = false;
      error = error != 0 ? error : EIO;
    }
    return ok;
  }
};

int WriteFailed(AmatPutFile* file, TextOut* out, const char* name, int nrow, int ncol) {
  // Despite the name this is the common exit of the whole-matrix writers: it returns amatOk when
  // all output reached the stream.
  if (out->Done()) return amatOk;
  return amatFail(amatFailed, kAmatWriteFailed, name, nrow, ncol, amatPutPath(file),
                  amatErrorText(out->error));
}

bool NullArguments(const AmatPutFile* file, const char* name) {
  return file == nullptr || file->fp == nullptr || name == nullptr;
}

void Comment(TextOut* out, const char* comment) {
  if (comment == nullptr || comment[0] == '\0') return;
  // The text is written as given, so the caller has to supply the leading '#'. Without it
  // amatSkipComments would stop here and take the text for a declaration.
  out->Text(comment);
  out->Put('\n');
}

// The name that follows a row: in a comment, escaped where needed, when indented; else
// directly after the elements.
void RowName(TextOut* out, const char* name, int indent) {
  name = amatText(name);
  if (indent <= 0) {
    out->Text(name);
    return;
  }
  // Writes indent - 1 blanks before the '#': indent 3 gives two, indent 1 puts the '#' directly
  // after the last element.
  for (int k = 1; k < indent; ++k) out->Put(' ');
  out->Text("# ");
  // A raw newline in the name would end the comment, and the rest of the name would be read as
  // elements.
  if (NeedsEscape(name))
    out->Escaped(name);
  else
    out->Text(name);
}

// Declaration, rows (each followed by its name) and the closing empty line of a numeric
// matrix; writeRow(out, i) writes the elements of row i.
template <typename WriteRow>
void NumericMatrix(TextOut* out, const char* typeWord, const char* name, int nrow, int ncol,
                   const char* comment, const char* const* rowNames, int rowNameIndent,
                   WriteRow writeRow) {
  Comment(out, comment);
  // The name is followed directly by the parenthesis, because the scan format in amatGetHeaderText
  // allows no blank between them.
  out->Print("%s %s(%d,%d)\n", typeWord, name, nrow, ncol);
  for (int i = 0; i < nrow && out->ok; ++i) {
    writeRow(out, i);
    if (rowNames != nullptr) RowName(out, rowNames[i], rowNameIndent);
    out->Put('\n');
  }
  out->Put('\n');
}

int DecimalDigits(unsigned long long v) {
  // Starts at one, so 0 counts as one digit; 345 is divided down to 34 and 3 and gives three.
  int digits = 1;
  for (; v >= 10; v /= 10) ++digits;
  return digits;
}

// x within plus or minus bound; NaN stays.
double Clamp(double x, double bound) {
  // Both comparisons are false for NaN, which therefore falls through unchanged, while an infinity
  // becomes the bound with its sign.
  if (x > bound) return bound;
  if (x < -bound) return -bound;
  return x;
}

// One float widened: as an integer with 7 blanks after it when integral within the limit,
// else in E style.
void FloatElement(TextOut* out, float f) {
  // Infinities become plus or minus FLT_MAX, which is integral but far above the limit and so is
  // printed in E style. NaN fails the comparison with its floor and takes the same branch. Both
  // styles fill 15 characters, which keeps the columns aligned.
  double x = Clamp(f, FLT_MAX);
  if (x == std::floor(x) && std::fabs(x) <= kIntegralStyleLimit)
    out->Print(" %7d       ", static_cast<int>(x));
  else
    out->Print(" %14.7E", x);
}

// element(i, j) gives the float at row i, column j.
template <typename Element>
int PutFloats(AmatPutFile* file, const char* name, int nrow, int ncol, const char* comment,
              const char* const* rowNames, int rowNameIndent, Element element) {
  if (NullArguments(file, name)) return amatFail(amatFailure, "%s", kAmatNullPointer);
  TextOut out{file->fp};
  NumericMatrix(&out, "float", name, nrow, ncol, comment, rowNames, rowNameIndent,
                [&](TextOut* o, int i) {
                  for (int j = 0; j < ncol; ++j) {
                    // The break comes before elements 5, 10 and so on, so a row of exactly five
                    // gets no empty continuation line.
                    if (j > 0 && j % kFloatPerLine == 0) o->Text(kContinuation);
                    FloatElement(o, element(i, j));
                  }
                });
  return WriteFailed(file, &out, name, nrow, ncol);
}

// element(i, j) gives the double at row i, column j; clamp bounds the values outside integer
// columns to the double range.
template <typename Element>
int PutDoubles(AmatPutFile* file, const char* name, int nrow, int ncol, const char* comment,
               const char* const* rowNames, int rowNameIndent, bool clamp, Element element) {
  if (NullArguments(file, name)) return amatFail(amatFailure, "%s", kAmatNullPointer);
  // Digit count of each integer column; 0 marks the other columns.
  size_t columns = ncol > 0 ? static_cast<size_t>(ncol) : 0;
  // One byte per column is enough, as an integer column has at most seven digits.
  unsigned char* digits = static_cast<unsigned char*>(amatAlloc(columns));
  if (digits == nullptr)
    return amatFail(amatFailed, kAmatWriteFailed, name, nrow, ncol, amatPutPath(file),
                    amatErrorText(errno));
  for (int j = 0; j < ncol; ++j) {
    // A column keeps a positive count only if all of its values are integral and below the limit
    // in magnitude. The values 5, -120 and 33 give 3 digits; a single 0.5, NaN or infinity gives 0
    // and ends the scan of that column.
    int d = 1;
    for (int i = 0; i < nrow && d > 0; ++i) {
      double x = element(i, j);
      if (x == std::floor(x) && std::fabs(x) < kIntegerColumnLimit)
        d = std::max(d, DecimalDigits(static_cast<unsigned long long>(std::fabs(x))));
      else
        d = 0;
    }
    digits[j] = static_cast<unsigned char>(d);
  }
  TextOut out{file->fp};
  NumericMatrix(&out, "double", name, nrow, ncol, comment, rowNames, rowNameIndent,
                [&](TextOut* o, int i) {
                  int written = 0;
                  for (int j = 0; j < ncol; ++j) {
                    // Characters are counted rather than elements, because integer columns are
                    // narrower. Elements of 24 characters reach 72 after three, so the fourth
                    // starts a new line; integer columns of three digits take 5 each and break
                    // after fifteen.
                    if (written > kDoubleLineFull) {
                      o->Put('\n');
                      written = 0;
                    }
                    double x = element(i, j);
                    if (digits[j] > 0) {
                      // The width has one place more than the digits, for a minus sign, and a
                      // blank goes in front. Three digits thus take 5 characters, the amount added
                      // to written.
                      o->Print(" %*d", digits[j] + 1, static_cast<int>(x));
                      written += digits[j] + 2;
                      continue;
                    }
                    // Integer columns have already been handled, so this affects just the other
                    // columns. Without clamp an infinity is printed as such.
                    if (clamp) x = Clamp(x, DBL_MAX);
                    if (x == std::floor(x) && std::fabs(x) <= kIntegralStyleLimit)
                      o->Print(" %7d                ", static_cast<int>(x));
                    else
                      o->Print(" %23.16E", x);
                    written += kDoubleElementWidth;
                  }
                });
  // The lambda reads digits while the rows are written, so the array can be freed only after
  // NumericMatrix has returned.
  amatFree(digits);
  return WriteFailed(file, &out, name, nrow, ncol);
}

}  // namespace

// ---- Reading --------------------------------------------------------------------------------

int amatSkipComments(AmatGetFile* file) {
  if (file == nullptr || file->fp == nullptr) return amatFail(amatFailure, "%s", kAmatNullPointer);
  FILE* fp = file->fp;
  for (;;) {
    int c = getc(fp);
    // A '#' starts a comment wherever an item could begin, so this passes over the "#1" line,
    // comments before a declaration and indented row names after the elements of a row.
    if (c == '#') {
      do c = getc(fp);
      while (c != EOF && c != '\n');
    }
    if (c == EOF) return SkipFailed(file, errno);
    if (c == '\n' || CLocaleIsspace(c) != 0) continue;
    // The first character of the next item is put back, so the caller's scan or fgets starts
    // exactly on it.
    if (ungetc(c, fp) == EOF) return SkipFailed(file, errno);
    return amatOk;
  }
}

int amatGetHeaderText(AmatGetFile* file, amatrix* header, char* nameBuffer, int nameLength) {
  if (file == nullptr || file->fp == nullptr || header == nullptr || nameBuffer == nullptr ||
      nameLength <= 0)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  const char* path = amatText(file->path);
  char format[64];
  // With nameLength 40 this builds a format that reads a word of up to 10 characters, then a name
  // of up to 40 that ends at a blank, tab or parenthesis. nameBuffer must therefore have room for
  // nameLength + 1 characters.
  CLocaleSprintf(format, "%%%ds %%%d[^( \t](%%d,%%d)", kTypeWordLength, nameLength);
  int status = amatSkipComments(file);
  if (status != amatOk) return status;

  char line[kDeclarationLine];
  // Consuming the rest of the line matters for character matrices, whose first row starts directly
  // on the next line.
  if (fgets(line, sizeof line, file->fp) == nullptr) {
    int error = errno;
    bool end = feof(file->fp) != 0;
    return amatFail(end ? amatEndOfFile : amatFailure, kAmatHeaderReadFailed, path,
                    end ? kAmatEndOfFile : amatErrorText(error));
  }
  char word[kTypeWordLength + 1] = "";
  int nrow = 0, ncol = 0;
  int items = CLocaleSscanf4(line, format, word, nameBuffer, &nrow, &ncol);
  // All four items must be scanned. A line that breaks off after the name is reported in the same
  // way as an unknown type word.
  int type = items == 4 ? TypeOfWord(word) : voidMatrix;
  if (type == voidMatrix) return amatFail(amatFailure, kBadDeclaration, path, line);

  if (header->name != nullptr) {
    // A name already in the header is a request for that matrix. A different name gives
    // amatNotRequired, with the declaration consumed and the type and dimensions of the header
    // left as they were.
    if (strcmp(header->name, nameBuffer) != 0)
      return amatFail(amatNotRequired, kWrongName, path, line, header->name);
  } else {
    size_t length = strlen(nameBuffer);
    char* copy = static_cast<char*>(amatAlloc(length + 1));
    if (copy == nullptr)
      return amatFail(amatFailure, kAmatNameStorage, path, static_cast<long long>(length) + 1,
                      amatErrorText(errno));
    memcpy(copy, nameBuffer, length + 1);
    // The header takes over the allocated copy, so the name outlives nameBuffer. It also becomes
    // the required name if the same header is passed in again.
    header->name = copy;
  }
  header->type = type;
  header->nrow = nrow;
  header->ncol = ncol;
  return amatOk;
}

int amatGetDataText(AmatGetFile* file, amatrix* header) {
  if (file == nullptr || file->fp == nullptr || header == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  // Declarations yield only the plain types, so a caller that wants row pointers has to change
  // header->type before this call.
  switch (header->type) {
    case integerMatrix:
    case realMatrix:
    case doubleMatrix:
    case realRowMatrix:
    case doubleRowMatrix:
      return amatGetNumText(file, header);
    case charMatrix:
      return amatGetCharText(file, header);
    default:
      return amatFail(amatFailure, kAmatNeverOccurs, amatText(file->path), header->type);
  }
}

int amatGetNumText(AmatGetFile* file, amatrix* header) {
  if (file == nullptr || file->fp == nullptr || header == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  amatrix* m = header;
  size_t bytes = 0;
  if (!amatBlockBytes(m->nrow, m->ncol, sizeof(double), &bytes))
    return amatNumericStorageFailed(file, m);
  // The caller provides the storage: one block for the plain types, or an array of row pointers
  // with their rows allocated for the row types.
  if (bytes > 0 && m->data == nullptr) return amatFail(amatFailure, "%s", kAmatNullPointer);
  const size_t nrow = static_cast<size_t>(m->nrow), ncol = static_cast<size_t>(m->ncol);
  const int type = m->type;
  if (type != integerMatrix && type != realMatrix && type != doubleMatrix &&
      type != realRowMatrix && type != doubleRowMatrix)
    return amatFail(amatFailure, kAmatNeverOccurs, amatText(file->path), type);
  const bool rowBlocks = type == realRowMatrix || type == doubleRowMatrix;
  // Row matrices continue after the rows already read: with nrowRead 4 and nrow 10, rows 4 to 9
  // are read. The plain types always start at row 0.
  const size_t first = rowBlocks && m->nrowRead > 0 ? static_cast<size_t>(m->nrowRead) : 0;

  for (size_t i = first; i < nrow; ++i)
    for (size_t j = 0; j < ncol; ++j) {
      // Needed before each element, since line breaks, blanks and row names behind a '#' may stand
      // between two numbers.
      if (amatSkipComments(file) != amatOk) return amatFailure;
      // The file holds the elements row by row, but a plain block stores them column by column.
      // With 3 rows, the element in row 1 and column 2 goes to index 1 + 2 * 3 = 7.
      const size_t k = i + j * nrow;
      int items;
      if (type == realMatrix) {
        items = CLocaleFscanfFloat(file->fp, &static_cast<float*>(m->data)[k]);
      } else {
        // Preset because the value is converted and stored before items is checked; a failed scan
        // would otherwise use an uninitialized number.
        double x = 0;
        items = CLocaleFscanfDouble(file->fp, &x);
        switch (type) {
          case integerMatrix: static_cast<int32_t*>(m->data)[k] = amatToInt(x); break;
          case doubleMatrix: static_cast<double*>(m->data)[k] = x; break;
          case realRowMatrix: static_cast<float**>(m->data)[i][j] = amatToFloat(x); break;
          case doubleRowMatrix: static_cast<double**>(m->data)[i][j] = x; break;
        }
      }
      if (items != 1)
        return amatFail(feof(file->fp) ? amatEndOfFile : amatFailure, kAmatNumericReadFailed,
                        amatText(m->name), m->nrow, m->ncol, amatText(file->path));
    }
  if (rowBlocks) m->nrowRead = m->nrow;
  return amatOk;
}

int amatGetCharText(AmatGetFile* file, amatrix* header) {
  if (file == nullptr || file->fp == nullptr || header == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  amatrix* m = header;
  const char* path = amatText(file->path);
  if (m->nrow < 0 || m->ncol < 0)
    return amatFail(amatFailure, kAmatCharStorage, amatText(m->name), m->nrow, m->ncol, path,
                    2 * static_cast<long long>(m->ncol) + 2);
  // A line holds up to 2*ncol + 1 characters (every character escaped, and the newline); no
  // line is longer than what is left of the file.
  size_t limit = 2 * static_cast<size_t>(m->ncol) + 1;
  size_t left = amatBytesLeft(file->fp);
  // A large declared ncol thus does not cause a large allocation for a short file. SIZE_MAX is
  // excluded because adding 1 to it would wrap to 0.
  if (left != SIZE_MAX && left + 1 < limit) limit = left + 1;
  const size_t nrow = static_cast<size_t>(m->nrow);
  if (nrow > 0 && m->data == nullptr) return amatFail(amatFailure, "%s", kAmatNullPointer);
  char** rows = static_cast<char**>(m->data);
  // All slots are cleared first, so that the cleanup after a failure meets either an allocated row
  // or null.
  for (size_t i = 0; i < nrow; ++i) rows[i] = nullptr;

  char* line = static_cast<char*>(amatAlloc(limit + 1));
  int status = amatOk;
  size_t longest = 0;
  if (line == nullptr)
    status = amatFail(amatFailure, kAmatCharStorage, amatText(m->name), m->nrow, m->ncol, path,
                      static_cast<long long>(limit) + 1);
  for (size_t i = 0; i < nrow && status == amatOk; ++i) {
    bool complete = false;
    // Comments are not skipped here: a row may be empty or begin with '#', and both are data.
    size_t n = ReadLine(file->fp, line, limit, &complete);
    if (n == 0 && !complete) {
      int error = errno;
      status = amatFail(amatFailure, kAmatCharReadFailed, amatText(m->name), m->nrow, m->ncol,
                        path, amatReason(file->fp, error));
      break;
    }
    if (complete)
      --n;  // the newline
    else
      for (int c = 0; c != EOF && c != '\n';) c = getc(file->fp);  // a longer row is cut
    n = Unescape(line, n);
    rows[i] = static_cast<char*>(amatAlloc(n + 1));
    if (rows[i] == nullptr) {
      status = amatFail(amatFailure, kAmatCharStorage, amatText(m->name), m->nrow, m->ncol, path,
                        static_cast<long long>(n) + 1);
      break;
    }
    // n is the length after unescaping, so each row gets just the space it needs plus the
    // terminator.
    memcpy(rows[i], line, n);
    rows[i][n] = '\0';
    if (n > longest) longest = n;
  }
  amatFree(line);
  if (status != amatOk) {
    // On failure no rows are left to the caller; the array of pointers itself remains the
    // caller's.
    for (size_t i = 0; i < nrow; ++i) {
      amatFree(rows[i]);
      rows[i] = nullptr;
    }
    return status;
  }
  // The declared width is replaced by the longest row actually read: rows of 3 and 8 characters
  // under a declared 20 give 8.
  m->ncol = static_cast<int32_t>(longest);
  return amatOk;
}

// ---- Writing --------------------------------------------------------------------------------

int amatPutIntText(AmatPutFile* file, const char* name, int nrow, int ncol, const int32_t* data,
                   const char* comment, const char* const* rowNames, int rowNameIndent) {
  if (NullArguments(file, name)) return amatFail(amatFailure, "%s", kAmatNullPointer);
  const size_t r = nrow > 0 ? static_cast<size_t>(nrow) : 0;
  const size_t count = ncol > 0 ? r * static_cast<size_t>(ncol) : 0;
  unsigned long long largest = 0;
  bool negative = false;
  for (size_t k = 0; k < count; ++k) {
    // Widened before the sign is changed, because the magnitude of the smallest int32_t does not
    // fit into 32 bits.
    long long v = data[k];
    negative = negative || v < 0;
    largest = std::max(largest, static_cast<unsigned long long>(v < 0 ? -v : v));
  }
  // The values 345 and -12 give three digits plus one place for the sign, so each element is
  // printed 4 wide after a blank.
  const int width = DecimalDigits(largest) + (negative ? 1 : 0);
  TextOut out{file->fp};
  NumericMatrix(&out, "int", name, nrow, ncol, comment, rowNames, rowNameIndent,
                [&](TextOut* o, int i) {
                  for (int j = 0; j < ncol; ++j) {
                    if (j > 0 && j % kIntPerLine == 0) o->Text(kContinuation);
                    o->Print(" %*d", width, data[i + j * r]);
                  }
                });
  return WriteFailed(file, &out, name, nrow, ncol);
}

int amatPutFloatText(AmatPutFile* file, const char* name, int nrow, int ncol, const float* data,
                     const char* comment, const char* const* rowNames, int rowNameIndent) {
  const size_t r = nrow > 0 ? static_cast<size_t>(nrow) : 0;
  // The null check on file and name happens in PutFloats. The lambda is called only for existing
  // elements, so data may be null for an empty matrix.
  return PutFloats(file, name, nrow, ncol, comment, rowNames, rowNameIndent,
                   [=](int i, int j) { return data[i + j * r]; });
}

int amatPutRealRowText(AmatPutFile* file, const char* name, int nrow, int ncol,
                       const float* const* rows, const char* comment,
                       const char* const* rowNames, int rowNameIndent) {
  return PutFloats(file, name, nrow, ncol, comment, rowNames, rowNameIndent,
                   [=](int i, int j) { return rows[i][j]; });
}

int amatPutDoubleText(AmatPutFile* file, const char* name, int nrow, int ncol,
                      const double* data, const char* comment, const char* const* rowNames,
                      int rowNameIndent) {
  const size_t r = nrow > 0 ? static_cast<size_t>(nrow) : 0;
  // Here infinities are clamped to the double range, whereas amatPutDoubleRowText passes false and
  // leaves them.
  return PutDoubles(file, name, nrow, ncol, comment, rowNames, rowNameIndent, true,
                    [=](int i, int j) { return data[i + j * r]; });
}

int amatPutDoubleRowText(AmatPutFile* file, const char* name, int nrow, int ncol,
                         const double* const* rows, const char* comment,
                         const char* const* rowNames, int rowNameIndent) {
  return PutDoubles(file, name, nrow, ncol, comment, rowNames, rowNameIndent, false,
                    [=](int i, int j) { return rows[i][j]; });
}

int amatPutCharText(AmatPutFile* file, const char* name, int nrow, int ncol,
                    const char* const* rows, const char* comment) {
  if (NullArguments(file, name)) return amatFail(amatFailure, "%s", kAmatNullPointer);
  const int n = rows != nullptr && nrow > 0 ? nrow : 0;
  size_t longest = 0;
  for (int i = 0; i < n; ++i)
    if (rows[i] != nullptr) longest = std::max(longest, strlen(rows[i]));
  // If either dimension is 0 the width is taken from the data: the rows "ab" and "wxyz" declare 4
  // columns. Otherwise ncol is declared as given, and longer rows are still written in full.
  const int declared = nrow != 0 && ncol != 0 ? ncol : static_cast<int>(longest);
  TextOut out{file->fp};
  Comment(&out, comment);
  out.Print("char %s(%d,%d)\n", name, nrow, declared);
  for (int i = 0; i < n && out.ok; ++i) {
    if (rows[i] != nullptr) {
      if (NeedsEscape(rows[i]))
        out.Escaped(rows[i]);
      else
        out.Text(rows[i]);
    }
    out.Put('\n');
  }
  out.Put('\n');
  return WriteFailed(file, &out, name, nrow, declared);
}

int amatPutRinitText(AmatPutFile* file) {
  if (file == nullptr || file->fp == nullptr || file->rowName == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  TextOut out{file->fp};
  out.Text(file->rowType == doubleMatrix ? "double " : "float ");
  out.Text(file->rowName);
  if (out.Done()) {
    // Remembers the place directly after the name, where amatPutRheadText later writes the
    // dimensions over the first ones.
    file->headerPos = ftello(file->fp);
    if (file->headerPos < 0) out.Failed();
  }
  // The blanks leave room for the digits of the row count when the dimensions are rewritten.
  out.Print(" (0,%d)                             \n", file->rowNcol);
  if (out.Done()) return amatOk;
  return amatFail(amatFailed, kAmatRowWiseFailed, file->rowName, amatPutPath(file),
                  amatErrorText(out.error));
}

int amatPutRrowText(AmatPutFile* file, const float* row) {
  if (file == nullptr || file->fp == nullptr || row == nullptr)
    return amatFail(amatFailure, "%s", kAmatNullPointer);
  TextOut out{file->fp};
  // Elements are always in E style here, and a row can be written before the next one is known.
  // Unlike FloatElement this neither clamps nor uses the integer style.
  for (int j = 0; j < file->rowNcol && out.ok; ++j) {
    if (j > 0 && j % kFloatPerLine == 0) out.Text(kContinuation);
    out.Print(" %14.7E", static_cast<double>(row[j]));
  }
  out.Put('\n');
  // A failed row is not counted, so the message adds 1 to name the row that was being written.
  if (!out.Done())
    return amatFail(amatFailed, kAmatRowFailed, file->rowCount + 1, amatText(file->rowName),
                    amatPutPath(file), amatErrorText(out.error));
  ++file->rowCount;
  return amatOk;
}

int amatPutRheadText(AmatPutFile* file) {
  if (file == nullptr || file->fp == nullptr) return amatFail(amatFailure, "%s", kAmatNullPointer);
  TextOut out{file->fp};
  // The current end is kept so that the next row is appended there after the detour to the
  // declaration.
  off_t end = ftello(file->fp);
  if (end < 0 || fseeko(file->fp, file->headerPos, SEEK_SET) != 0) out.Failed();
  // The text starts on the blank that followed the name, so the parenthesis now touches the name
  // as the scan requires. For 1 row and 5 columns "(1,5) " covers " (0,5)" exactly, its last blank
  // replacing the old closing parenthesis.
  out.Print("(%d,%d) ", file->rowCount, file->rowNcol);
  if (out.ok && fseeko(file->fp, end, SEEK_SET) != 0) out.Failed();
  if (out.Done()) return amatOk;
  return amatFail(amatFailed, kAmatRowWiseFailed, amatText(file->rowName), amatPutPath(file),
                  amatErrorText(out.error));
}
