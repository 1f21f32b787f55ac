// The section guards, the block frame, the relation pattern, and the first-call,
// parameters-changed and start-value sections driven through the model function.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/data/start_values.h"
#include "model/kit/model_blocks.h"
#include "model/kit/model_interface.h"
#include "model/kit/model_services.h"
#include "model/simulation/system1.h"
#include "model/simulation/system3.h"
#include "source/messages.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

const double NaN = std::nan("");

enum Kind { Initial, InitialHomotopy, InitialEquation, InitialUpdate, Parameters, Level };

struct GuardCase {
  const char* what;
  Kind kind;
  int level;  // for Level
  int initPhase, initialCall, modelCallMode;
  int homotopyActive;
  double lambda;
  int newEvent, eventActive, demand, callStatus, iuser10;
  bool holds;
  int iterateAgain;        // after the test
  int callStatusAfter;
};

constexpr GuardCase kGuards[] = {
    {"initial call", Initial, 0, 0, 1, 0, 0, 1, 0, 0, 0, 2, 0, true, 1, 0},
    {"initial call, mode 3: no section, but the iteration request", Initial, 0, 0, 1, 3, 0, 1,
     0, 0, 0, 2, 0, false, 1, 2},
    {"not initial", Initial, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, false, 0, 2},
    {"initPhase set, not initial call", Initial, 0, 1, 0, 2, 0, 1, 0, 0, 0, 2, 0, true, 0, 0},
    {"initialCall 2 is not the initial call", Initial, 0, 0, 2, 0, 0, 1, 0, 0, 0, 2, 0, false, 0,
     2},
    {"homotopy running at lambda 0.5", InitialHomotopy, 0, 0, 1, 0, 1, 0.5, 0, 0, 0, 2, 0, false,
     1, 2},
    {"homotopy running at lambda 0", InitialHomotopy, 0, 0, 1, 0, 1, 0.0, 0, 0, 0, 2, 0, true, 1,
     0},
    {"homotopy with a NaN lambda", InitialHomotopy, 0, 0, 1, 0, 1, NaN, 0, 0, 0, 2, 0, false, 1,
     2},
    {"initial equations, mode 3", InitialEquation, 0, 0, 1, 3, 0, 1, 0, 0, 0, 2, 0, true, 1, 0},
    {"initial equations, IUSER[10] set", InitialEquation, 0, 0, 1, 0, 0, 1, 0, 0, 0, 2, 1, false,
     0, 2},
    {"initial equations, phase 1", InitialEquation, 0, 1, 1, 0, 0, 1, 0, 0, 0, 2, 0, false, 0, 2},
    {"initial equations, phase 2", InitialEquation, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, true, 0, 0},
    {"initial update, IUSER[10] set", InitialUpdate, 0, 0, 1, 0, 0, 1, 0, 0, 0, 2, 1, true, 1, 0},
    {"parameters changed", Parameters, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2, 0, true, 0, 2},
    {"parameters changed, homotopy at lambda 0", Parameters, 0, 0, 0, 0, 1, 0.0, 1, 0, 0, 2, 0,
     true, 0, 2},
    {"parameters changed, homotopy at lambda 0.5", Parameters, 0, 0, 0, 0, 1, 0.5, 1, 0, 0, 2, 0,
     false, 0, 2},
    {"parameters unchanged", Parameters, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, false, 0, 2},
    {"level 2 asked, level 1 computed", Level, 2, 0, 0, 0, 0, 1, 0, 0, 2, 1, 0, true, 0, 2},
    {"level 2 asked, level 2 computed", Level, 2, 0, 0, 0, 0, 1, 0, 0, 2, 2, 0, false, 0, 2},
    {"demand 4 runs every level", Level, 3, 0, 0, 0, 0, 1, 0, 0, 4, 4, 0, true, 0, 3},
    {"an event runs every level", Level, 3, 0, 0, 0, 0, 1, 0, 1, 1, 3, 0, true, 0, 3},
    {"mode -1 switches levels 1 to 3 off", Level, 1, 0, 0, -1, 0, 1, 0, 1, 4, 0, 0, false, 0, 0},
    {"mode -1 leaves level 4 on", Level, 4, 0, 0, -1, 0, 1, 0, 1, 4, 0, 0, true, 0, 4},
    {"level 4 asked below demand 4", Level, 4, 0, 0, 0, 0, 1, 0, 0, 3, 0, 0, false, 0, 0},
};

// Guards the guard of every section kind, its iteration request and its entry action.
TEST(SectionGuards, TruthTable) {
  for (const GuardCase& c : kGuards) {
    ModelCall call;
    ModelInstanceHeader& h = call.head();
    h.initPhase = c.initPhase;
    h.initialCall = c.initialCall;
    h.modelCallMode = c.modelCallMode;
    h.homotopyActive = c.homotopyActive;
    h.homotopyLambda = c.lambda;
    h.newEvent = c.newEvent;
    h.eventActive = c.eventActive;
    h.iterateAgain = 0;
    call.IUSER[10] = c.iuser10;
    int demand = c.demand, callStatus = c.callStatus;
    bool holds = false;
    ModelInstanceData* d = call.data.get();
    switch (c.kind) {
      case Initial: holds = InitialSection(d, &callStatus); break;
      case InitialHomotopy: holds = InitialHomotopySection(d, &callStatus); break;
      case InitialEquation:
        holds = InitialEquationSection(d, &callStatus, call.IUSER.data());
        break;
      case InitialUpdate:
        holds = InitialUpdateSection(d, &callStatus, call.IUSER.data());
        break;
      case Parameters: holds = ParametersChangedSection(d); break;
      case Level: holds = LevelSection(d, c.level, &demand, &callStatus); break;
    }
    EXPECT_EQ(holds, c.holds) << c.what;
    EXPECT_EQ(SectionActive(), c.holds ? 1 : 0) << c.what;
    EXPECT_EQ(h.iterateAgain, c.iterateAgain) << c.what;
    EXPECT_EQ(callStatus, c.callStatusAfter) << c.what;
  }
}

// Guards the scale rule and the difference of the residual helper.
TEST(SectionGuards, ResidualScale) {
  struct Case {
    double lhs, rhs, result, scale;
  } cases[] = {{2.5, 1, 1.5, 2.5}, {-3, 0, -3, 3}, {0.5, 0, 0.5, 1}, {1, 0, 1, 1}, {-1, 0, -1, 1}};
  for (const Case& c : cases) {
    double scale = -1;
    EXPECT_EQ(dsmodelResidual(c.lhs, c.rhs, 1.0, &scale), c.result) << c.lhs;
    EXPECT_EQ(scale, c.scale) << c.lhs;
  }
  double scale = -1;
  EXPECT_TRUE(std::isnan(dsmodelResidual(NaN, 0, 1.0, &scale)));
  EXPECT_EQ(scale, 1.0);
}

// Guards the relation pattern: evaluated only at events, indicators net of the hysteresis,
// the active flag, the scale from the left side.
TEST(RelationPattern, EventsAndIndicators) {
  ModelCall call;
  ModelInstanceData* d = call.data.get();
  d->head.eventEpsilonBase = 1e-10;
  d->head.initialCall = 1;
  d->head.eventActive = 1;
  int v = EvaluateRelation(d, call.Z.data(), call.IUSER.data(), 13, 3.0, 2.0,
                           RelationOperator::Greater, "a > b", "(a)-(b)");
  EXPECT_EQ(v, 1);
  EXPECT_EQ(d->named.relationScale[13], 3.0);
  EXPECT_EQ(d->named.relationActive[13], 1);
  EXPECT_EQ(call.Z[24], 1.0 - d->named.relationHysteresis[13]);
  EXPECT_EQ(call.Z[25], call.Z[24]);

  // Outside events the value is kept even when the sides cross.
  d->head.initialCall = 0;
  d->head.eventActive = 0;
  v = EvaluateRelation(d, call.Z.data(), call.IUSER.data(), 13, 1.0, 2.0,
                       RelationOperator::Greater, "a > b", "(a)-(b)");
  EXPECT_EQ(v, 1);
  EXPECT_EQ(d->head.iterateAgain, 0);
  EXPECT_LT(call.Z[24], 0);

  // At the next event the change is found and asks for another iteration.
  d->head.eventActive = 1;
  v = EvaluateRelation(d, call.Z.data(), call.IUSER.data(), 13, 1.0, 2.0,
                       RelationOperator::Greater, "a > b", "(a)-(b)");
  EXPECT_EQ(v, 0);
  EXPECT_EQ(d->head.iterateAgain, 1);
  EXPECT_EQ(d->head.relationChanged, 1);
}

// Guards the block frame: a restart request stops every block, QiErr -999 lets them run,
// any other QiErr stops them, and the model status always reaches QiErr.
TEST(BlockFrame, EntryTestAndStatus) {
  struct Case {
    const char* what;
    int restartPass, qiErr;
    bool blocksRun;
  } cases[] = {{"restart", 1, 0, false}, {"terminate asked", 0, -999, true},
               {"failed before", 0, 3, false}, {"clean", 0, 0, true}};
  for (const Case& c : cases) {
    ModelCall call;
    call.PrepareInitialCall(0);
    call.head().restartPass = c.restartPass;
    call.QiErr = c.qiErr;
    call.W[1702] = -1;
    ASSERT_TRUE(call.Pass()) << c.what;
    EXPECT_EQ(call.W[44], 9.80665) << c.what;  // the first-call section runs before any test
    EXPECT_EQ(call.W[1702] != -1, c.blocksRun) << c.what;  // a level-switch signal
    EXPECT_EQ(call.QiErr, c.qiErr) << c.what;
  }
  ModelCall call;
  call.PrepareInitialCall(0);
  call.head().modelStatus = -998;
  ASSERT_TRUE(call.Pass());
  EXPECT_EQ(call.QiErr, -998);
}

// Guards the first-call section: constants, string slots and the homotopy start values.
TEST(FirstCall, ConstantsStringsAndHomotopyStart) {
  ModelCall call;
  call.PrepareInitialCall(2);
  call.X[25] = 50654.5;
  ASSERT_TRUE(call.Pass());
  struct Case {
    int w;
    double v;
  } constants[] = {{44, 9.80665}, {2340, 3.141592653589793}, {686, 5.0}, {1201, 2.0},
                   {2282, 1e-06}, {2334, 1.0},              {2336, 0.0}, {2353, 1.0},
                   {2312, 0.0},   {2255, 100000.0}};
  for (const Case& c : constants) EXPECT_EQ(call.W[c.w], c.v) << "W[" << c.w << "]";
  EXPECT_STREQ(StringSlotGet(call.data.get(), 0), "End of simulation");
  EXPECT_STREQ(StringSlotGet(call.data.get(), 20), "perte KRV par niv. min3 KRV1201BA");
  EXPECT_STREQ(StringSlotGet(call.data.get(), 45), "D");
  EXPECT_STREQ(StringSlotGet(call.data.get(), 49), "");
  EXPECT_EQ(call.named().homotopyStartValues[1], 50654.5);  // slot 1 is X[25]
}

// Guards the parameter checks: the condition text at error level, then the message, and
// nothing of the section computed after the failed check.
TEST(ParameterChecks, FailuresEndTheCall) {
  struct Case {
    const char* what;
    int dp;
    double value;
    const char* condition;
    const char* message;
  } cases[] = {
      {"zero volume", 1, 0.0, "VolumeA1.V > 0", "Volume non-positive"},
      {"negative volume", 990, -1.0, "VolumeA2.V > 0", "Volume non-positive"},
      {"NaN volume", 797, NaN, "VolumeC3.V > 0", "Volume non-positive"},
      {"equal limiter bounds", 844, 1.0,
       "ReguTemperature1.Limiteur1.maxval > ReguTemperature1.Limiteur1.minval",
       "Limiteur : Le param\xc3\xa8tre maxval doit \xc3\xaatre sup\xc3\xa9rieur au "
       "param\xc3\xa8tre minval"},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    call.PrepareInitialCall(2);
    call.DP[c.dp] = c.value;
    EXPECT_FALSE(call.Pass()) << c.what;
    ASSERT_FALSE(messages.Messages().empty()) << c.what;
    EXPECT_EQ(messages.Messages()[0].text, c.condition) << c.what;
    EXPECT_EQ(messages.Messages()[0].level, MessageError) << c.what;
    EXPECT_TRUE(messages.Contains(c.message)) << c.what;
    EXPECT_EQ(call.W[1510], 0.0) << c.what;  // the bound copies come after the checks
    EXPECT_EQ(call.W[104], 0.0) << c.what;   // so do the motor constants
  }
}

// Guards the checked divisions of the derived parameters: the operand texts, and the values
// already stored before the failing division.
TEST(ParameterChecks, DivisionByZero) {
  struct Case {
    const char* what;
    int dp;
    const char* numerator;
    const char* denominator;
  } cases[] = {
      {"motor speed", 21, "30*Moteur2.Ualim", "3.141592653589793*Moteur2.Vrot"},
      {"pipe diameter", 803, "PerteDP7.lambda*PerteDP7.L", "PerteDP7.D"},
      {"pump head coefficient", 353,
       "0.25*(PompeCentrifugeDyn1.hn_coef[1]*PompeCentrifugeDyn1.rh_coef[2]^2)",
       "PompeCentrifugeDyn1.hn_coef[2]"},
      {"regulator gain", 826, "1", "ReguTemperature1.PIsat1.k"},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    call.PrepareInitialCall(2);
    call.DP[c.dp] = 0.0;
    EXPECT_FALSE(call.Pass()) << c.what;
    const std::string expected = std::string("division by zero: (") + c.numerator + ") / (" +
                                 c.denominator + ")";
    EXPECT_TRUE(messages.Contains(expected)) << c.what;
  }
  // Pump 1 fails at its third statement, after its speed and flow are stored.
  ModelCall call;
  call.PrepareInitialCall(2);
  call.DP[353] = 0.0;
  EXPECT_FALSE(call.Pass());
  EXPECT_EQ(call.W[1100], 0.10471975511965977 * 1400.0);
  EXPECT_EQ(call.W[1101], -(0.5 * 3.61 / -3.7751));
  EXPECT_EQ(call.W[1118], 0.0);
}

// Guards the derived parameters of a clean initial call: roughness limits, pump and motor
// constants, bound parameters and the Boolean parameter logic.
TEST(ParametersChanged, DerivedValues) {
  struct Roughness {
    double rugosrel, limit;
  } roughness[] = {{5e-05, 4000}, {0.01, 200000}, {0.001, 560000}, {0.0001, 5600000}};
  for (const Roughness& r : roughness) {
    ModelCall call;
    call.PrepareInitialCall(2);
    call.DP[806] = r.rugosrel;  // PerteDP7
    ASSERT_TRUE(call.Pass());
    EXPECT_DOUBLE_EQ(call.W[1450], r.limit) << r.rugosrel;
  }
  ModelCall call;
  call.PrepareInitialCall(2);
  call.W[8] = 7.0;  // bound to the first-call constant W[1], 0
  call.DP[131] = 3.0;
  ASSERT_TRUE(call.Pass());
  EXPECT_DOUBLE_EQ(call.W[1048], 2.591951930353724);   // Moteur1.Km
  EXPECT_DOUBLE_EQ(call.W[1118], 1.886005258961121);   // PompeCentrifugeDyn1.c
  EXPECT_DOUBLE_EQ(call.W[1102], 22.879045429474864);  // hn_nom
  EXPECT_DOUBLE_EQ(call.W[1101], 0.47813302958862014);  // Qv_nom
  EXPECT_DOUBLE_EQ(call.W[1104], 0.8630301184074594);  // rh_nom
  EXPECT_DOUBLE_EQ(call.W[1100], 146.60765716752368);  // w_nom
  EXPECT_DOUBLE_EQ(call.W[48], 0.005 * 1.0 / 0.2);     // PerteDP1.khi
  EXPECT_DOUBLE_EQ(call.W[46], 0.7853981633974483 * 0.2 * 0.2);
  EXPECT_EQ(call.W[1510], call.DP[826]);
  EXPECT_EQ(call.W[974], 3.0);
  EXPECT_EQ(call.W[973], 3.0);
  EXPECT_EQ(call.W[8], 0.0);
  EXPECT_EQ(call.W[478], 249.0);
  EXPECT_DOUBLE_EQ(call.W[437], 198.8);
  EXPECT_EQ(call.W[1505], 1.0);  // both open flags are 1
  EXPECT_EQ(call.W[1538], call.DP[850]);
  EXPECT_EQ(call.W[1535], call.DP[845]);
  EXPECT_EQ(call.W[1940], 1.0);  // negation of a variable that is 0
}

// Guards that the parameters-changed section runs again only when parameters changed.
TEST(ParametersChanged, OnlyAfterAChange) {
  ModelCall call;
  call.PrepareInitialCall(2);
  ASSERT_TRUE(call.Pass());
  ModelInstanceHeader& h = call.head();
  h.initialCall = 0;
  h.eventActive = 0;
  h.newEvent = 0;
  call.demand = 1;
  call.DP[826] = 2.0;
  ASSERT_TRUE(call.Pass());
  EXPECT_NE(call.W[1510], 2.0);
  h.newEvent = 1;
  ASSERT_TRUE(call.Pass());
  EXPECT_EQ(call.W[1510], 2.0);
  EXPECT_EQ(call.W[1518], 0.5);
}

// Guards the start-value sections: the start values, the pre-value snapshot, the opening of
// the initial equations; with mode 3 only the unconditional and equation sections run. (The
// derivative blocks of the same pass overwrite the start values of the variables they compute.)
TEST(StartValues, InitialCall) {
  ModelCall call;
  call.PrepareInitialCall(2);
  call.F[44] = 5;
  call.F[45] = 6;
  ASSERT_TRUE(call.Pass());
  struct Case {
    int w;
    double v;
  } starts[] = {{1559, 1e60}, {129, 200650.0}};
  for (const Case& c : starts) EXPECT_EQ(call.W[c.w], c.v) << "W[" << c.w << "]";
  // VolumeA1.Ce2.Q, an unknown of initialization.nonlinear[2]: solved, within the solver's
  // tolerance of its start, the declared converged point.
  EXPECT_NEAR(call.W[17], -6.92802050277794, 1e-9 * 6.92802050277794);
  // VolumeA1.P, VolumeA1.Ce1.Q, EchangeurAPlaques1D1.muc[1] and its cell values W[493] and
  // W[498] (start values 538486.0, 901.0, 0.001, 0.602698 and 0.597928) are computed by the
  // residual chain of the initial equations. The tank pressure
  // and density (start values 100000.0 and 997.3453137072643) are solved again by the
  // derivative section of the same pass.
  EXPECT_EQ(call.W[2283], call.DP[1003] + ((0.5 * call.W[2299]) * call.DP[1018]) * call.X[45]);
  EXPECT_NEAR(call.W[2299], 997.3453137072643, 1.0);
  const double* slots = InitialPreValues(call.data.get());
  EXPECT_EQ(slots[10], 1e60);  // W[2155]
  EXPECT_EQ(call.W[2245], slots[9]);
  EXPECT_EQ(call.F[44], 0.0);
  // F[45] is not cleared: it is der(Bache1.z) of the tank balance, which the derivative section
  // computes again from the density it solved.
  EXPECT_EQ(call.F[45], call.W[2284] / (call.DP[1004] * call.W[2299]));
  EXPECT_EQ(call.X[45], call.DP[1011]);

  ModelCall late;
  // The record and values that the blocks before the initial equations leave in an initial
  // call, from which the initial equations' systems start consistently; W[44] as before them.
  late.PrepareInitialCall(2);
  ASSERT_TRUE(late.RunBlocksBeforeInitialEquations());
  late.W[44] = 0.0;
  late.PrepareInitialCall(3);
  late.W[1559] = -1;  // an on-delay's trans, which no block of this call computes
  late.F[44] = 7;  // a derivative that no block of the pass computes
  // What the derivative section reads and the sections skipped in this mode would supply:
  // the pumps' nominal speeds, the tank density's start, pump 3's density, the pressure of
  // VolumeC2, the cold cells' start temperatures and densities of EchangeurAPlaques1D1, the
  // start of the f side of EchangeurAPlaques1D2 (its unknowns, from which its history
  // entries are taken, and M) and the network's start values.
  for (int w : {1100, 1155, 1210}) late.W[w] = 1.0;
  late.W[2299] = 998.0;
  late.W[1239] = 998.0;
  late.W[182] = 321992.853371121;
  for (int w = 559; w <= 589; w += 10) {
    late.W[w] = 290.0;
    late.W[w + 1] = 999.0;
  }
  // Block 6 reads the hot cells' records of EchangeurAPlaques1D1 and pump 2's density.
  for (int w = 509; w <= 549; w += 10) {
    late.W[w] = 300.0;
    late.W[w + 1] = 999.0;
  }
  late.W[1184] = 998.0;
  for (int w : {149, 98, 202}) late.W[w] = AuxiliaryStartValue(w);  // VolumeD2.P, VanneUtil.C2.P
                                                                    // and VolumeC2.Cs.h
  for (const SystemUnknown& u : Simulation1System.unknowns)
    late.W[u.slot.index] = AuxiliaryStartValue(u.slot.index);
  late.W[Echangeur2FSide.m] = 249.0;
  for (const NetworkUnknown& u : kNetworkUnknowns) late.W[u.slot] = AuxiliaryStartValue(u.slot);
  ASSERT_TRUE(late.Pass());
  EXPECT_EQ(late.W[1559], -1);  // no start values
  EXPECT_EQ(late.W[44], 0.0);    // no first-call constants
  EXPECT_EQ(late.F[44], 0.0);    // the initial equations still open
  EXPECT_EQ(late.W[1702], late.X[45]);
}

// Guards the level switches: the reported relation follows the direction flag, the output is
// the pulse value only while the switch reports true, the fixed value replaces the level.
TEST(StartValues, LevelSwitches) {
  struct Case {
    const char* what;
    double direction, fixedFlag, fixedValue, level;
    double detected, output;
  } cases[] = {
      {"below, reports <", 0, 0, 0, 0.5, 1, 0.1},
      {"above, reports <", 0, 0, 0, 2.0, 0, 0.0},
      {"above, reports >", 1, 0, 0, 2.0, 1, 0.1},
      {"below, reports >", 1, 0, 0, 0.5, 0, 0.0},
      {"fixed value above, level below", 1, 1, 3.0, 0.5, 1, 0.1},
  };
  for (const Case& c : cases) {
    ModelCall call;
    call.PrepareInitialCall(2);
    call.DP[915] = c.direction;  // STCapteurNiveauMin4, threshold DP[863] = 1.0
    call.DP[914] = c.fixedFlag;
    call.DP[921] = c.fixedValue;
    call.DP[1011] = c.level;
    ASSERT_TRUE(call.Pass()) << c.what;
    EXPECT_EQ(call.W[1702], c.fixedFlag != 0 ? c.fixedValue : c.level) << c.what;
    EXPECT_EQ(call.W[1686], 1.0) << c.what;
    EXPECT_EQ(call.W[1687], c.detected) << c.what;
    EXPECT_EQ(call.W[1698], c.output) << c.what;
    EXPECT_EQ(call.named().relationActive[1], 1) << c.what;
  }
}

// Guards the discrete logic of the start relations: from the level switches and the restored
// pre values it sets the inputs of the initial command logic, whose motor supplies follow. At
// the default data (level 3.11, pumps 1 and 2 running before, pump 3 stopped) the two running
// motors are supplied; a low level trips the pumps, a high level reports its pulse, a backup
// request standing at the start is held off by STPO3's TPL pulse (its routing flag sends it to
// the stop path), and the routing, start-up pulse and STPO2 parameters act.
TEST(StartValues, StartRelationsLogic) {
  using Slots = std::vector<std::pair<int, double>>;
  struct Case {
    const char* what;
    Slots parameters;  // DP
    Slots pre;         // initial pre-value slots
    Slots expected;    // W
  } cases[] = {
      {"default data", {}, {},
       {{1709, 0}, {1703, 0}, {1625, 0}, {1644, 0}, {1590, 0}, {1781, 1}, {1782, 0}, {1890, 0},
        {1745, 1}, {1751, 0}, {2168, 0}, {2196, 0}, {2081, 1}, {2086, 0}, {2140, 0}, {1986, 1},
        {1051, 380}, {107, 380}, {1070, 0}}},
      {"low level", {{1011, 0.5}, {29, 101300.0}}, {},
       {{1701, 1}, {1698, 0.1}, {1709, 1}, {1703, 1}, {1625, 1}, {1644, 0}, {1781, 1},
        {1051, 0}, {107, 0}, {1070, 0}}},
      {"high level", {{1011, 4.5}}, {}, {{1709, 0}, {1644, 1}, {1051, 380}, {107, 380}}},
      {"backup requested", {}, {{9, 1}},
       {{2245, 1}, {2168, 1}, {1751, 0}, {1754, 1}, {2029, 1}, {1051, 380}, {107, 380},
        {1070, 0}}},
      {"pump 2 not running before", {}, {{16, 0}}, {{1745, 0}, {107, 380}}},
      {"pump 2 signal behind its Pre element", {}, {{24, 1}}, {{1928, 1}, {1986, 0}, {107, 0}}},
      {"TPL pulses to the stop path", {{935, 0}}, {},
       {{1781, 0}, {1782, 1}, {1051, 0}, {107, 380}}},
      {"start-up pulse", {{955, 1}}, {}, {{1890, 1}, {1887, 0.1}, {1051, 0}}},
      {"STPO2 TPL pulses to the stop path", {{937, 0}}, {}, {{1986, 0}, {107, 0}, {1051, 380}}},
  };
  for (const Case& c : cases) {
    ModelCall call;
    call.PrepareInitialCall(2);
    call.DUSER[2] = 1e100;  // no time event
    for (const auto& p : c.parameters) call.DP[p.first] = p.second;
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      dsmodelParameters(MODEL_BLOCK_ARGS);
      dsmodelParametersPart2(MODEL_BLOCK_ARGS);
      dsmodelStartValues(MODEL_BLOCK_ARGS);
      for (const auto& p : c.pre) InitialPreValues(modelData)[p.first] = p.second;
      dsmodelStartRelations(MODEL_BLOCK_ARGS);
      dsmodelInitialEquations(MODEL_BLOCK_ARGS);
    })) << c.what;
    for (const auto& e : c.expected)
      EXPECT_EQ(call.W[e.first], e.second) << c.what << ": W[" << e.first << "]";
  }
}

}  // namespace

namespace {

// Guards the boundary conditions: the enthalpy of each source from its pressure and
// temperature, its fluid state in ten consecutive variables, and a failed property call
// reported under its call text.
TEST(ParametersChanged, BoundaryStates) {
  ModelCall call;
  call.PrepareInitialCall(2);
  ASSERT_TRUE(call.Pass());
  // SourceP1 at 300000 Pa and 285 K: the cold inlet enthalpy of the converged start point.
  EXPECT_NEAR(call.W[652], 50070.1783008091, 1e-6);
  EXPECT_NEAR(call.W[661], 285.0, 0.05);   // T of the state, from the backward equation
  EXPECT_GT(call.W[662], 999.0);           // d of compressed liquid water near 12 degC
  EXPECT_EQ(call.W[670], 0.0);             // x of a liquid
  EXPECT_EQ(call.W[948], call.W[661]);     // SourceP2 runs at the point of SourceP1

  MessageCapture messages;
  ModelCall bad;
  bad.PrepareInitialCall(2);
  bad.DP[107] = 9;  // SourceP1.mode: no such region
  EXPECT_FALSE(bad.Pass());
  EXPECT_TRUE(messages.Contains("Water_Ph: Incorrect region number (9)"));
  ASSERT_FALSE(messages.Messages().empty());
  EXPECT_EQ(messages.Messages().back().text,
            "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(SourceP1.P0, "
            "EchangeurAPlaques1D1.Ef.h_vol, SourceP1.mode)")
      << "the call text is the bottom of the function stack";
}

}  // namespace

namespace {

// Guards the inputs that only parameters give (timer delays, pulse lengths and inputs, latch
// inputs of the three pump sequences and the valve command; the volumes' medium modes): none
// keeps what the record held before the initial call (an importer's NaN here), and each
// sequence's command/run discrepancy timer outlasts its start delay, so a start does not trip.
TEST(StartValues, ParameterInputsAreBound) {
  const int inputs[] = {
      148, 181, 303, 978, 1009, 1411, 2249,                  // modes of the volumes but VolumeA1
      1558, 1588, 1589, 1594,                                // ReguNiveau1.STVanneTOR1
      1788, 1870, 1822, 1884,                                // CmdPompes.STPO1
      1913, 1995, 1947, 2009,                                // CmdPompes.STPO2
      2038, 2120, 2077, 2079, 2080, 2082, 2084, 2085, 2107,  // CmdPompes.STPO3
      2134, 2136, 2138, 2139,
  };
  ModelCall call;
  for (int slot : inputs) call.W[slot] = std::nan("");
  call.PrepareInitialCall(2);
  ASSERT_TRUE(call.Pass());
  for (int slot : inputs) EXPECT_FALSE(std::isnan(call.W[slot])) << "W[" << slot << "]";
  const struct {
    int discrepancyDelay, startDelay;
  } timers[] = {{1558, 1594}, {1788, 1857}, {1913, 1982}, {2038, 2107}};
  for (const auto& t : timers)
    EXPECT_GT(call.W[t.discrepancyDelay], call.W[t.startDelay])
        << "W[" << t.discrepancyDelay << "]";
}

}  // namespace
