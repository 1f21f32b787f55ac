// The result file writer: the file of a model that declares nothing and of one that declares a
// state, as an independent reader loads them (also while open), and the stages that only
// release or do nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "matfile/result_writer.h"
#include "matfile_files.h"
#include "matio_files.h"

namespace {

using namespace matfiletest;

// Declares the state X[0] as signal "x" in column 2 of "data_2".
void DeclareState(ResultWriter* w, const double* X, const double*) {
  switch (w->stage) {
    case ResultStageCount:
      w->data2Count = 1;
      break;
    case ResultStageDeclare: {
      const int row = w->declaredCount++;
      w->nameRows[row] = const_cast<char*>("x");
      w->descriptionRows[row] = const_cast<char*>("a state");
      const int32_t info[] = {2, 2, 0, -1};
      for (int j = 0; j < 4; ++j) w->dataInfoValues[row + j * w->signalCount] = info[j];
      break;
    }
    case ResultStageSample:
      w->currentRow[1] = static_cast<float>(X[0]);
      break;
  }
}

// Guards the result file: the class matrix, the time signal's rows, "data_1" (t0; 1e-9) and
// one "data_2" row per sample, loadable after every row while the file is open; and, for a
// model that declares a state, its rows and column.
TEST(ResultWriter, Files) {
  struct Case {
    void (*declare)(ResultWriter*, const double*, const double*);
    std::vector<std::string> names, descriptions;
    std::vector<double> dataInfo;  // stored by rows (binTrans)
    size_t columns;                // of "data_2"
  } cases[] = {
      {nullptr, {"Time"}, {"Time in seconds"}, {0, 1, 0, -1}, 1},
      {DeclareState, {"Time", "x"}, {"Time in seconds", "a state"}, {0, 1, 0, -1, 2, 2, 0, -1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    const ResultModel model{1, 0, 0, 0, 0, c.declare};
    const std::string path = TempPath("result.mat");
    ResultWriter writer;
    ASSERT_EQ(ResultFileDeclare(&writer, &model), 0) << amatMessage;
    EXPECT_STREQ(writer.fileName, "dsres.mat");
    writer.fileName = path.c_str();
    double x = 5;
    ASSERT_EQ(ResultFileOpen(&writer, &model, 0.5, 1e-9, nullptr, &x, nullptr, nullptr, nullptr,
                             nullptr), 0)
        << amatMessage;
    std::vector<double> rows;
    for (double t : {1.0, 2.0, 3.0}) {
      x = 10 * t;
      ASSERT_EQ(ResultFileSample(&writer, &model, t, 1e-9, nullptr, &x, nullptr, nullptr, nullptr,
                                 nullptr), 0);
      rows.push_back(t);
      if (c.columns == 2) rows.push_back(x);
      EXPECT_EQ(LoadedMatrix(LoadWithMatio(path), "data_2").values, rows);
    }
    EXPECT_EQ(ResultFileStage(ResultStageClose, &writer, &model, 0, 0, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(writer.stage, 0);

    const std::vector<Loaded> loaded = LoadWithMatio(path);
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"Aclass", "name", "description",
                                                       "dataInfo", "data_1", "data_2"}));
    EXPECT_EQ(CharRows(LoadedMatrix(loaded, "Aclass")),
              (std::vector<std::string>{"Atrajectory", "1.1", " ", "binTrans"}));
    EXPECT_EQ(CharRows(LoadedMatrix(loaded, "name"), true), c.names);
    EXPECT_EQ(CharRows(LoadedMatrix(loaded, "description"), true), c.descriptions);
    EXPECT_EQ(LoadedMatrix(loaded, "dataInfo").values, c.dataInfo);
    const Loaded data1 = LoadedMatrix(loaded, "data_1");
    EXPECT_EQ(data1.nrow * 10 + data1.ncol, 12u);
    EXPECT_EQ(data1.values, AsFloats({0.5, 1e-9}));
    const Loaded data2 = LoadedMatrix(loaded, "data_2");
    EXPECT_EQ(data2.nrow, c.columns);
    EXPECT_EQ(data2.ncol, 3u);
  }
}

// Guards the stages that change nothing but the stage: stage 9 on a writer that never opened
// its file releases everything and writes nothing (released memory is checked by the leak
// checker), a second stage 9, stage 10 and codes outside 1 to 11.
TEST(ResultWriter, StagesThatOnlyRelease) {
  const ResultModel model{2, 1, 1, 3, 4, nullptr};
  ResultWriter writer;
  ASSERT_EQ(ResultFileDeclare(&writer, &model), 0);
  EXPECT_EQ(writer.trajectoryBuilt, 1);
  EXPECT_EQ(ResultFileStage(ResultStageClose, &writer, &model, 0, 0, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(writer.stage, 0);
  EXPECT_EQ(writer.trajectoryBuilt, 0);
  EXPECT_EQ(writer.fileOpen, 0);
  EXPECT_EQ(writer.traj.nData, 0);
  EXPECT_NE(access("dsres.mat", F_OK), 0);
  for (int code : {int(ResultStageClose), int(ResultStageNothing), 0, -1, 12}) {
    SCOPED_TRACE(code);
    ResultWriter before;
    std::memcpy(&before, &writer, sizeof writer);
    before.stage = code == ResultStageClose ? 0 : code;
    EXPECT_EQ(ResultFileStage(code, &writer, &model, 1, 2, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr), 0);
    EXPECT_EQ(std::memcmp(&before, &writer, sizeof writer), 0);
  }
  EXPECT_EQ(ResultFileStage(ResultStageSample, nullptr, &model, 0, 0, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr), 0);
}

}  // namespace
