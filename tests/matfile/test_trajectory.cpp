// Trajectory files: creating, resizing and releasing a trajectory, writing it whole or with one
// data matrix row by row, the text file's comment and signal names, and failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "extc/extc_support.h"
#include "matfile/atraj.h"
#include "matfile_files.h"
#include "matio_files.h"

namespace {

using namespace matfiletest;

bool Empty(const amatrix& m) {
  return m.name == nullptr && m.nrow == 0 && m.ncol == 0 && m.type == voidMatrix &&
         m.data == nullptr;
}

// Guards the trajectory operations on records: what each leaves in the trajectory, its result
// and its text (mended: a precision outside 0 to 3 is refused).
TEST(Trajectory, Operations) {
  struct Case {
    const char* what;
    std::function<int(Atraj*)> run;
    int status;
    const char* message;  // nullptr: the message buffer is not looked at
    std::function<void(const Atraj&)> check;
  } cases[] = {
      {"nData 0: the descriptive matrices only", [](Atraj* t) { return atrajInit(t, 0, 0); }, 0,
       nullptr,
       [](const Atraj& t) {
         EXPECT_STREQ(t.name.name, "name");
         EXPECT_EQ(t.name.type, charMatrix);
         EXPECT_STREQ(t.description.name, "description");
         EXPECT_EQ(t.description.type, charMatrix);
         EXPECT_STREQ(t.dataInfo.name, "dataInfo");
         EXPECT_EQ(t.dataInfo.type, integerMatrix);
         EXPECT_EQ(t.dataInfo.ncol, 4);
         EXPECT_EQ(t.nData, 0);
         EXPECT_EQ(t.data, nullptr);
         EXPECT_EQ(t.revision, 201);
       }},
      {"negative nData", [](Atraj* t) { return atrajInit(t, -1, 0); }, 1,
       "Input argument nData=-1 of function atrajInit must be >= 0.\n",
       [](const Atraj& t) {
         EXPECT_TRUE(Empty(t.name) && Empty(t.description) && Empty(t.dataInfo));
         EXPECT_EQ(t.nData, 0);
         EXPECT_EQ(t.data, nullptr);
       }},
      {"the data matrices of each precision",
       [](Atraj* t) {
         int status = 0;
         for (int precision = 0; precision < 4; ++precision) {
           atrajFree(t);
           status |= atrajInit(t, 3, precision);
           constexpr int types[] = {realMatrix, doubleMatrix, realRowMatrix, doubleRowMatrix};
           EXPECT_EQ(t->data[2].type, types[precision]);
         }
         return status;
       },
       0, nullptr,
       [](const Atraj& t) {
         ASSERT_EQ(t.nData, 3);
         for (int k = 0; k < 3; ++k) {
           EXPECT_EQ(t.data[k].name, "data_" + std::to_string(k + 1));
           EXPECT_EQ(t.data[k].data, nullptr);
         }
       }},
      {"a second resize",
       [](Atraj* t) {
         const int init = atrajInit(t, 2, 0);
         return init | (atrajResize(t, 1, 0) << 1);
       },
       2,
       "traj->nData (=2) of function atrajResize must be zero.\n",
       [](const Atraj& t) { EXPECT_EQ(t.nData, 2); }},
      {"a resize to 0 changes nothing",
       [](Atraj* t) {
         const int init = atrajInit(t, 2, 0);
         return init | atrajResize(t, 0, 0);
       },
       0, nullptr,
       [](const Atraj& t) { EXPECT_STREQ(t.data[1].name, "data_2"); }},
      {"a negative resize",
       [](Atraj* t) {
         const int init = atrajInit(t, 0, 0);
         return init | (atrajResize(t, -2, 0) << 1);
       },
       2,
       "Input argument nDataNew=-2 of function atrajResize must be >= 0.\n",
       [](const Atraj& t) { EXPECT_EQ(t.nData, 0); }},
      {"precision 4", [](Atraj* t) { return atrajInit(t, 2, 4); }, 1,
       "Input argument precision=4 of function atrajResize must be 0, 1, 2 or 3.\n",
       [](const Atraj& t) { EXPECT_TRUE(Empty(t.name) && t.nData == 0); }},
      {"a NULL trajectory",
       [](Atraj*) {
         atrajFree(nullptr);
         AmatPutFile file{};
         int status = atrajInit(nullptr, 1, 0);
         status |= atrajResize(nullptr, 1, 0) << 1;
         status |= atrajPutOpen("x", nullptr, 0, 1, &file) << 2;
         return status | (atrajPutClose(&file, nullptr, 0) << 3);
       },
       14, "Unexpected null-pointer", [](const Atraj&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Atraj traj{};
    EXPECT_EQ(c.run(&traj), c.status);
    if (c.message != nullptr) {
      EXPECT_STREQ(amatMessage, c.message);
    }
    c.check(traj);
    atrajFree(&traj);
    EXPECT_EQ(traj.nData, 0);
    EXPECT_EQ(traj.data, nullptr);
  }
}

// A trajectory of two signals, (0, 1, 0, -1) and (1, 2, 0, -1), and three float data matrices
// of two columns: data_k holds rows (k, 10k) and (k + 1, 10k + 10), from malloc as the
// trajectory's own.
struct Fixture {
  const char* names[2] = {"Time", "x"};
  const char* descriptions[2] = {"Time in seconds", "a state"};
  int32_t dataInfo[8] = {0, 1, 1, 2, 0, 0, -1, -1};
  float* values[3];
  Atraj traj{};
  Fixture() {
    EXPECT_EQ(atrajInit(&traj, 3, 0), 0);
    traj.name.nrow = traj.description.nrow = traj.dataInfo.nrow = 2;
    traj.name.data = names;
    traj.description.data = descriptions;
    traj.dataInfo.data = dataInfo;
    for (int k = 0; k < 3; ++k) {
      float* v = values[k] = static_cast<float*>(std::malloc(4 * sizeof(float)));
      v[0] = float(k + 1), v[1] = float(k + 2), v[2] = 10.0f * float(k + 1), v[3] = v[2] + 10;
      traj.data[k].nrow = 2;
      traj.data[k].ncol = 2;
      traj.data[k].data = v;
    }
  }
  ~Fixture() {
    // The descriptive tables are the fixture's own.
    traj.name.data = traj.description.data = traj.dataInfo.data = nullptr;
    atrajFree(&traj);
  }
};

// Guards the layout of trajectory files as an independent reader loads them: the class matrix
// with the storage order, the descriptive matrices, the data matrices whole or row by row
// (stored transposed with binTrans) and, after closing, the matrices up to the row-wise one
// empty but named.
TEST(Trajectory, Files) {
  struct Case {
    int rowIndex;
    const char* order;
    bool open;  // a matrix is written row by row
  } cases[] = {{-1, "binNormal", false}, {3, "binTrans", false}, {1, "binTrans", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rowIndex);
    const int descriptors = OpenDescriptors();
    Fixture f;
    std::string path = TempPath("traj.mat");
    AmatPutFile file;
    ASSERT_EQ(atrajPutOpen(path.c_str(), &f.traj, c.rowIndex, 1, &file), 0) << amatMessage;
    EXPECT_EQ(file.fp != nullptr, c.open);
    if (c.open) {
      const float rows[2][2] = {{7, 70}, {8, 80}};
      for (const float* row : rows) EXPECT_EQ(atrajPutRow(&file, row), 0);
      EXPECT_EQ(atrajPutClose(&file, &f.traj, c.rowIndex), 0) << amatMessage;
      for (int k = 0; k <= c.rowIndex; ++k) {
        EXPECT_STREQ(f.traj.data[k].name, ("data_" + std::to_string(k + 1)).c_str());
        EXPECT_EQ(f.traj.data[k].type, voidMatrix);
        EXPECT_EQ(f.traj.data[k].data, nullptr);
      }
      EXPECT_EQ(f.traj.data[2].data, f.values[2]);
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);

    std::vector<Loaded> loaded = LoadWithMatio(path);
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"Aclass", "name", "description",
                                                       "dataInfo", "data_1", "data_2", "data_3"}));
    EXPECT_EQ(CharRows(LoadedMatrix(loaded, "Aclass")),
              (std::vector<std::string>{"Atrajectory", "1.1", " ", c.order}));
    const bool t = c.rowIndex >= 0;
    // dataInfo (0, 1, 0, -1; 1, 2, 0, -1), column-major as stored.
    const std::vector<double> byRows{0, 1, 0, -1, 1, 2, 0, -1}, byColumns{0, 1, 1, 2, 0, 0, -1, -1};
    EXPECT_EQ(LoadedMatrix(loaded, "dataInfo").values, t ? byRows : byColumns);
    EXPECT_EQ(CharRows(LoadedMatrix(loaded, "name"), t), (std::vector<std::string>{"Time", "x"}));
    for (int k = 0; k < 3; ++k) {
      const Loaded m = LoadedMatrix(loaded, "data_" + std::to_string(k + 1));
      const double v[] = {k + 1.0, k + 2.0, 10.0 * (k + 1), 10.0 * (k + 2)};
      std::vector<double> whole = t ? std::vector<double>{v[0], v[2], v[1], v[3]}
                                    : std::vector<double>{v[0], v[1], v[2], v[3]};
      const std::vector<double> rowWise{7, 70, 8, 80};
      EXPECT_EQ(m.values, c.open && k == 1 ? rowWise : whole);
    }
  }
}

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\n";
  return text;
}

// Guards the text file's comment of 24 lines before dataInfo and the signal names after its
// rows, and that binary files carry neither.
TEST(Trajectory, TextCommentAndNames) {
  const std::string dataInfo = Lines({
      "",
      "# Matrix with 4 columns defining the data of the signals:",
      "#",
      "# dataInfo(i,1)=    j: name i data is stored in matrix \"data_j\".",
      "#                      (1,1)=0, means that name(1) is used as abscissa",
      "#                      for ALL data matrices!",
      "#",
      "# dataInfo(i,2)=    k: name i data is stored in column abs(k) of matrix",
      "#                      data_j with sign(k) used as sign.",
      "#",
      "# dataInfo(i,3)=    0: Linear interpolation of the column data",
      "#              = 1..4: Piecewise convex hermite spline interpolation",
      "#                      of the column data. Curve is differentiable upto",
      "#                      order 1..4. The spline is defined by a polygon.",
      "#                      It touches the polygon in the middle of every segment",
      "#                      and at the beginning and final point. Between such",
      "#                      points the spline is convex. The polygon is also the",
      "#                      convex envelope of the spline.",
      "#",
      "# dataInfo(i,4)=   -1: name i is not defined outside of the defined time range",
      "#              =    0: Keep first/last value outside of time range",
      "#              =    1: Linear interpolation through first/last two points outside",
      "#                      of time range.",
      "#",
      "int dataInfo(2,4)",
      "  0  1  0 -1   # Time",
      "  1  2  0 -1   # x",
  });
  for (int format : {0, 1}) {
    SCOPED_TRACE(format);
    Fixture f;
    std::string path = TempPath("traj.txt");
    AmatPutFile file;
    ASSERT_EQ(atrajPutOpen(path.c_str(), &f.traj, -1, format, &file), 0) << amatMessage;
    const std::string bytes = ReadFile(path);
    if (format == 0) {
      EXPECT_NE(bytes.find(dataInfo), std::string::npos) << bytes;
    } else {
      EXPECT_EQ(bytes.find("# Matrix with 4 columns"), std::string::npos);
      EXPECT_EQ(bytes.find("# Time"), std::string::npos);
    }
  }
}

// Guards the failures: each single failing allocation of initialising and of writing, a file
// that cannot be completed, and a close that names another matrix than the one written row by
// row (mended: it would have written to the closed stream). No allocation and no open file is
// left behind.
TEST(Trajectory, Failures) {
  const int descriptors = OpenDescriptors();
  for (long n = 1;; ++n) {
    Atraj traj{};
    amatAllocFailAt(n);
    const int status = atrajInit(&traj, 3, 1);
    const long made = amatAllocFailAt(0);
    if (n > made) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(made, 7);  // three names, and the array with its three names
      atrajFree(&traj);
      break;
    }
    EXPECT_EQ(status, 1);
    EXPECT_STREQ(amatMessage, "Not possible to allocate enough storage for a trajectory:\nCannot "
                              "allocate memory\n");
    EXPECT_TRUE(Empty(traj.name) && traj.data == nullptr);
  }
  for (long n = 1;; ++n) {
    Fixture f;
    AmatPutFile file;
    amatAllocFailAt(n);
    const int status = atrajPutOpen(TempPath("failing.mat").c_str(), &f.traj, 1, 1, &file);
    const long made = amatAllocFailAt(0);
    if (n > made) {
      ASSERT_EQ(status, 0);
      EXPECT_EQ(atrajPutClose(&file, &f.traj, 1), 0);
      EXPECT_EQ(OpenDescriptors(), descriptors);
      break;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(file.fp, nullptr);
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }

  Fixture full;
  AmatPutFile file;
  EXPECT_EQ(atrajPutOpen("/dev/full", &full.traj, -1, 1, &file), 1);
  EXPECT_STREQ(amatMessage, "Error when closing file \"/dev/full\":\nNo space left on device\n");

  Fixture f;
  ASSERT_EQ(atrajPutOpen(TempPath("mismatch.mat").c_str(), &f.traj, 1, 1, &file), 0);
  EXPECT_EQ(atrajPutClose(&file, &f.traj, 0), 1);
  EXPECT_EQ(amatMessage, WithPath("Input argument rowIndex=0 of function atrajPutClose does not "
                                  "name the matrix written row-wise to\nfile \"$\".\n",
                                  TempPath("mismatch.mat")));
  EXPECT_EQ(file.fp, nullptr);
  EXPECT_EQ(f.traj.data[0].data, f.values[0]);  // not released
  EXPECT_EQ(atrajPutClose(&file, &f.traj, 1), 1);  // nothing is written row by row any more
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

}  // namespace
