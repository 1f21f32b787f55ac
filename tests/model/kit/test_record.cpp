// The model record, its template, reset and string slots, the generated constants and the
// declared values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "model/data/declare.h"
#include "model/data/parameter_values.h"
#include "model/kit/model_interface.h"
#include "model/kit/model_services.h"
#include "source/messages.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

double* RecordDoubles(ModelInstanceData* data) { return reinterpret_cast<double*>(data); }

// Guards the positions that the analytic Jacobian chains read by index from the record.
TEST(ModelRecord, FixedPositionsOfTheSystemStores) {
  ModelCall call;
  ModelInstanceData* d = call.data.get();
  const double* mid = RecordDoubles(d);
  const NonlinearSystemView init2 = NonlinearSystemOf(d, SystemInitial2);
  const NonlinearSystemView init3 = NonlinearSystemOf(d, SystemInitial3);
  const NonlinearSystemView sim3 = NonlinearSystemOf(d, SystemSimulation3);
  const double* helper = HelperVar(d);
  struct Case {
    const char* what;
    const double* actual;
    const double* expected;
  } cases[] = {
      {"init[2] Jacobian", init2.jacobian, mid + 39},
      {"init[2] Jacobian end", init2.jacobian + 101 * 101, mid + 10240},
      {"init[2] work", init2.work, mid + 10240},
      {"init[2] work end", init2.work + 5878, mid + 16118},
      {"init[2] residuals", init2.residuals, mid + 16118},
      {"init[2] unknowns", init2.unknowns, mid + 16219},
      {"init[2] unknowns end", init2.unknowns + 101, mid + 16320},
      {"HelperVar[0]", helper, mid + 16724},
      {"jacobianTemp[1]", MIDPointer(d, InitialJacobianTempMID), mid + 17076},
      {"init[3] Jacobian", init3.jacobian, helper + 1688},
      {"init[3] work", init3.work, helper + 1713},
      {"init[3] unknowns", init3.unknowns, helper + 1788},
      {"init[3] saved unknowns", init3.savedUnknowns, helper + 1798},
      {"init[3] second spare", init3.spare2, helper + 1808},
      {"sim[3] Jacobian", sim3.jacobian, mid + 19635},
      {"sim[3] work", sim3.work, mid + 21316},
      {"sim[3] residuals", sim3.residuals, mid + 22484},
      {"sim[3] unknowns", sim3.unknowns, mid + 22525},
      {"sim[3] last vector end", sim3.spare2 + 40, mid + 22729},
      {"record temporary 109", helper + RecordTemporaryBaseHelperVar + 10 * 109, mid + 125026},
      {"discreteexpr_15.", DiscreteExpression(d, 15), mid + 126239},
      {"property records of sim[3]", MIDPointer(d, SimulationPropertyRecordsMID), mid + 126250},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
  EXPECT_EQ(sizeof(ModelInstanceData), 1132576u);
  EXPECT_EQ(ModelInstanceDataSize(), 1132576u);
  EXPECT_EQ(sim3.workLength, 1168);
  EXPECT_EQ(init2.workLength, 5878);
  EXPECT_EQ(init2.n, 101);
  // The solver's 121 ints of initialization.nonlinear[2] in the integer area.
  EXPECT_EQ(init2.integerWork, d->named.integerArea + 23);
  EXPECT_EQ(init2.savedForJacobian, init2.integerWork + 121);
}

// Guards that no two system stores share words: writing one system leaves the others alone.
TEST(ModelRecord, SystemStoresAreSeparate) {
  ModelCall call;
  ModelInstanceData* d = call.data.get();
  for (int s = 0; s < ModelSystemCount; ++s) {
    NonlinearSystemView v = NonlinearSystemOf(d, static_cast<ModelSystem>(s));
    for (int i = 0; i < SystemDoubleCount(v.n); ++i) v.jacobian[i] = s + 1;
    for (int i = 0; i < SystemIntCount(v.n); ++i) v.integerWork[i] = s + 1;
  }
  for (int k = 1; k <= LinearSystemCount; ++k) {
    LinearSystemView v = LinearSystemOf(d, k);
    *v.seenEventCount = 100 + k;
  }
  for (int s = 0; s < ModelSystemCount; ++s) {
    NonlinearSystemView v = NonlinearSystemOf(d, static_cast<ModelSystem>(s));
    EXPECT_EQ(v.jacobian[0], s + 1) << s;
    EXPECT_EQ(v.spare2[v.n - 1], s + 1) << s;
    EXPECT_EQ(*v.seenInitCount, s + 1) << s;
  }
  EXPECT_EQ(*LinearSystemOf(d, 1).seenEventCount, 101);
  EXPECT_EQ(*LinearSystemOf(d, 2).seenEventCount, 102);
}

// Guards the template values that every instance starts from and the copy into a record.
TEST(ModelRecord, TemplateAndInit) {
  ModelInstanceData* t = ModelInstanceDataTemplate();
  EXPECT_EQ(t->head.homotopyLambda, 1.0);
  EXPECT_EQ(t->head.homotopyLambdaPrevious, 0.0);
  EXPECT_EQ(t->head.homotopyStep, 0.1);
  EXPECT_EQ(t->named.stepHistoryTime, -1e33);
  EXPECT_EQ(t->named.stepHistoryPreviousTime, -1e33);
  EXPECT_EQ(reinterpret_cast<ModelInstanceHeader*>(t), RuntimeDefaultInstanceData());

  std::unique_ptr<ModelInstanceData> d(new ModelInstanceData);
  std::memset(static_cast<void*>(d.get()), 0x5a, sizeof(ModelInstanceData));
  ModelInstanceDataInit(d.get());
  EXPECT_EQ(std::memcmp(d.get(), t, sizeof(ModelInstanceData)), 0);
  ModelInstanceDataInit(nullptr);  // no record: nothing happens
}

// Guards the reset at termination: the run-time areas are cleared, the history times and the
// rest of the record keep or get their template values, and a second reset changes nothing.
TEST(ModelRecord, ResetClearsTheRunTimeAreas) {
  ModelCall call;
  ModelInstanceData* d = call.data.get();
  ModelNamedAreas& a = d->named;
  a.preValues[98] = 1;
  a.stepHistory[125] = 2;
  a.whenEdgeNext[149] = 1;
  a.relationState[54] = 1;
  a.relationHysteresis[54] = 3;
  a.crossingHistory[3][108] = 4;
  a.integerArea[411] = 5;
  a.heatStepActive = 1;
  a.timeEventReached[36] = 1;
  a.stepHistoryTime = 7;
  MIDAt(d, HelperStoreFirstMID) = 8;
  InitialPreValues(d)[35] = 9;
  NonlinearSystemOf(d, SystemSimulation3).unknowns[40] = 10;
  a.homotopyStepValues[0] = 11;          // not a run-time area
  BlockTemporaries(d, BlockCrossings)[0] = 12;  // not a run-time area
  d->head.homotopyLambda = 0.5;

  for (int round = 0; round < 2; ++round) {
    ModelInstanceDataReset(d);
    EXPECT_EQ(a.preValues[98], 0);
    EXPECT_EQ(a.stepHistory[125], 0);
    EXPECT_EQ(a.whenEdgeNext[149], 0);
    EXPECT_EQ(a.relationState[54], 0);
    EXPECT_EQ(a.relationHysteresis[54], 0);
    EXPECT_EQ(a.crossingHistory[3][108], 0);
    EXPECT_EQ(a.integerArea[411], 0);
    EXPECT_EQ(a.heatStepActive, 0);
    EXPECT_EQ(a.timeEventReached[36], 0);
    EXPECT_EQ(a.stepHistoryTime, -1e33);
    EXPECT_EQ(a.stepHistoryPreviousTime, -1e33);
    EXPECT_EQ(MIDAt(d, HelperStoreFirstMID), 0);
    EXPECT_EQ(InitialPreValues(d)[35], 0);
    EXPECT_EQ(NonlinearSystemOf(d, SystemSimulation3).unknowns[40], 0);
    EXPECT_EQ(a.homotopyStepValues[0], 11);
    EXPECT_EQ(BlockTemporaries(d, BlockCrossings)[0], 12);
    EXPECT_EQ(d->head.homotopyLambda, 0.5);
  }
}

// Guards the string slots: the 499-character limit, the truncation report, refused slots.
TEST(ModelRecord, StringSlots) {
  ModelCall call;
  ModelInstanceData* d = call.data.get();
  MessageCapture messages;
  const std::string fits(499, 'a'), tooLong(500, 'b');
  StringSlotSet(d, fits.c_str(), 0);
  EXPECT_EQ(StringSlotGet(d, 0), fits);
  EXPECT_TRUE(messages.Messages().empty());

  StringSlotSet(d, tooLong.c_str(), 49);
  EXPECT_EQ(StringSlotGet(d, 49), std::string(499, 'b'));
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[0].text, "Truncated string variable to");
  EXPECT_EQ(messages.Messages()[1].text, std::string(499, 'b'));
  EXPECT_EQ(messages.Messages()[1].level, MessageInfo);

  messages.Clear();
  StringSlotSet(d, "x", 50);
  StringSlotSet(d, "x", -1);
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[0].text, "Internal error in String handling.");
  messages.Clear();
  EXPECT_STREQ(StringSlotGet(d, 50), "");
  EXPECT_STREQ(StringSlotGet(d, -1), "");
  EXPECT_TRUE(messages.Messages().empty());

  int dims[1] = {3};
  const char* texts[3] = {"p", "q", "r"};
  StringArraySlotsSet(d, StringArray{1, dims, texts}, 48);
  EXPECT_TRUE(messages.Contains("Internal error in String array handling."));
  EXPECT_STREQ(StringSlotGet(d, 48), "");
  StringArraySlotsSet(d, StringArray{1, dims, texts}, 47);
  EXPECT_STREQ(StringSlotGet(d, 49), "r");
}

// Guards against slot pointers that a byte copy of a record carries into another record:
// the copy must use its own storage, not the storage of the record it was copied from.
TEST(ModelRecord, CopiedRecordUsesItsOwnStringStorage) {
  ModelCall a, b;
  StringSlotSet(a.data.get(), "first", 3);
  std::memcpy(static_cast<void*>(b.data.get()), a.data.get(), sizeof(ModelInstanceData));
  StringSlotSet(b.data.get(), "second", 3);
  EXPECT_STREQ(StringSlotGet(a.data.get(), 3), "first");
  EXPECT_STREQ(StringSlotGet(b.data.get(), 3), "second");
}

// Guards the dimension functions (by output position) and the identity constants.
TEST(GeneratedConstants, DimensionsAndIdentity) {
  int o[13];
  for (int& v : o) v = -7;
  ModelDimensions(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8]);
  const int dims[9] = {47, 175, 0, 0, 2364, 1033, 54, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(o[i], dims[i]) << "output " << i + 1;
  ModelDimensionsExtended(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9],
                          &o[10], &o[11], &o[12]);
  const int extended[13] = {47, 175, 0, 0, 2364, 1033, 0, 54, 54, 0, 0, 0, 0};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(o[i], extended[i]) << "output " << i + 1;
  ModelDimensions(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr);  // null outputs are skipped
  ModelDataDimensions(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9]);
  const int data[10] = {54, 35, 0, 0, 150, 24193, 2027, 10, 99, 126};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(o[i], data[i]) << "record output " << i + 1;

  const std::string guid = ModelGUID;
  ASSERT_EQ(guid.size(), 38u);
  EXPECT_EQ(guid.front(), '{');
  EXPECT_EQ(guid.back(), '}');
  EXPECT_EQ(externalLibraries[0], nullptr);
  EXPECT_EQ(savedBooleanCount, 0);
}

// Guards the Jacobian column groups: a partition of the 47 states, and a row table that names
// only columns of its own group, with the rows the model's structure gives.
TEST(GeneratedConstants, JacobianGroups) {
  const int groups = jacGroupTable[0];
  ASSERT_EQ(groups, 31);
  std::set<int> seen;
  int pos = 1;
  for (int g = 0; g < groups; ++g) {
    const int n = jacGroupTable[pos];
    std::set<int> columns(jacGroupTable + pos + 1, jacGroupTable + pos + 1 + n);
    for (int c : columns) EXPECT_TRUE(seen.insert(c).second) << "column " << c << " twice";
    for (int k = 0; k < ModelStateCount; ++k) {
      const int c = jacRowTable[g * ModelStateCount + k];
      EXPECT_TRUE(c == 0 || columns.count(c) == 1) << "group " << g + 1 << " row " << k + 1;
    }
    pos += n + 1;
  }
  EXPECT_EQ(seen.size(), 47u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 47);
  auto row = [](int group, int derivative) {
    return jacRowTable[(group - 1) * ModelStateCount + derivative - 1];
  };
  struct Entry {
    int group, derivative, column;
  } stated[] = {{1, 1, 1},   {1, 4, 1},   {1, 28, 1},  {1, 47, 1},  {1, 2, 3},   {1, 3, 3},
                {1, 29, 30}, {1, 32, 32}, {1, 39, 0},  {1, 43, 0},  {1, 45, 0},  {12, 7, 14},
                {12, 16, 14}, {12, 17, 24}, {12, 26, 24}, {12, 1, 0}, {12, 27, 0}};
  for (const Entry& e : stated)
    EXPECT_EQ(row(e.group, e.derivative), e.column) << e.group << "/" << e.derivative;
}

// Guards the declared values that an importer reads right after instantiation.
TEST(DeclaredValues, StatesAndParameters) {
  std::vector<double> X(48, std::nan("")), DP(1034, std::nan(""));
  int qi = 0;
  declare_(X.data(), DP.data(), nullptr, nullptr, &qi);
  EXPECT_EQ(qi, 0);
  for (int k = 0; k < 47; ++k) EXPECT_FALSE(std::isnan(X[k])) << "X[" << k << "] not written";
  for (int i = 0; i < 1033; ++i) EXPECT_FALSE(std::isnan(DP[i])) << "DP[" << i << "]";
  EXPECT_TRUE(std::isnan(X[47]) && std::isnan(DP[1033])) << "written past the end";
  EXPECT_EQ(X[46], 100000.0);
  EXPECT_EQ(X[31], -1.2125704024831297e-30);
  EXPECT_EQ(X[0], 72077.35256495453);
  EXPECT_EQ(DP[1001], 25000000.0);
  EXPECT_EQ(DP[1000], -1e7);
  struct Stated {
    int i;
    double v;
  } checks[] = {{1, 1.0},   {21, 1400.0}, {23, 380.0}, {38, 1.0},  {42, 1.0},  {68, 1.0},
                {132, 1.0}, {136, 1.0},   {797, 1.0},  {843, 1.0}, {844, 0.05}, {848, 0.6},
                {849, 0.0}, {990, 1.0}};
  for (const Stated& s : checks) EXPECT_EQ(DP[s.i], s.v) << "DP[" << s.i << "]";
}

// Guards that each array is skipped on its own when it is null, and that the table keeps the
// stated values apart from the chosen ones.
TEST(DeclaredValues, NullArraysAndOrigins) {
  std::vector<double> X(48, -1), DP(1034, -1);
  int qi = 0;
  declare_(nullptr, nullptr, nullptr, nullptr, &qi);
  declare_(nullptr, DP.data(), nullptr, nullptr, &qi);
  EXPECT_EQ(DP[1001], 25000000.0);
  declare_(X.data(), nullptr, nullptr, nullptr, &qi);
  EXPECT_EQ(X[46], 100000.0);
  int stated = 0;
  for (const ParameterValue& p : ModelParameters) stated += p.origin == Stated;
  EXPECT_EQ(stated, 232);
  EXPECT_EQ(ModelParameters[1001].origin, Stated);
  EXPECT_EQ(ModelParameters[1011].origin, Chosen);
  // Every published value is carried unchanged and marked Stated; every other one is Chosen.
  std::ifstream published(ZENTRICE_STATED_PARAMETERS);
  ASSERT_TRUE(published) << ZENTRICE_STATED_PARAMETERS;
  std::map<int, double> values;
  std::string index, value;
  std::getline(published, index);  // header
  while (std::getline(published, index, '\t') && std::getline(published, value))
    values[std::stoi(index)] = std::strtod(value.c_str(), nullptr);
  ASSERT_EQ(values.size(), 232u);
  for (int i = 0; i < ModelParameterCount; ++i) {
    const auto at = values.find(i);
    if (at == values.end()) {
      EXPECT_EQ(ModelParameters[i].origin, Chosen) << "DP[" << i << "] has no published value";
      continue;
    }
    EXPECT_EQ(ModelParameters[i].origin, Stated) << "DP[" << i << "]";
    EXPECT_EQ(ModelParameters[i].value, at->second) << "DP[" << i << "]";
    EXPECT_EQ(DP[i], at->second) << "DP[" << i << "] as declared";
  }
}

}  // namespace
