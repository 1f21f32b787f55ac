// The tank in the initial-equation block on the real record: the wetted angles of its
// openings with their relation pairs, and its density system initialization.nonlinear[1],
// solved by the real solver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "media/fluid.h"
#include "model/initial/system1.h"
#include "model/kit/model_blocks.h"
#include "model/plant/tank.h"
#include "solvers/nonlinear_words.h"
#include "source/messages.h"
#include "source/timeevents.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

namespace Fluid = ThermoSysPro::Properties::Fluid;

const double NaN = std::nan("");
const double Pi = 3.141592653589793;

// An initial call at the data's values, the blocks before the initial equations run.
void PrepareInitial(ModelCall& call) {
  call.PrepareInitialCall(2);
  call.DUSER[2] = NoTimeEvent;
  ASSERT_TRUE(call.RunBlocksBeforeInitialEquations());
}

// The first error-level message, the failed condition of an assert.
std::string FirstError(const MessageCapture& m) {
  for (const modeltest::Message& x : m.Messages())
    if (x.level == 2) return x.text;
  return "";
}

// ---- Opening angles -----------------------------------------------------------------------

constexpr int kLevel = 45;  // X: Bache1.z

// The three pipes whose angle the block computes, with their own diameters (outlet 2 the
// data's 0.2, so that its axis lies at 0.1; inlet 1's axis is its parameter, 5.0) and texts.
struct Pipe {
  TankPipeId id;
  int angle;     // W
  int diameter;  // DP
  double D;
  int axis;   // W, or -1 for inlet 1 at DP[1005]
  int lower;  // the lower relation
  const char* upperText;
  const char* upperCrossing;
  const char* lowerText;
  const char* lowerCrossing;
  const char* numerator;
  const char* diameterText;
  const char* argument;
};
const Pipe kPipes[] = {
    {TankOutlet2, 2297, 1010, 0.2, 2276, 14, "Bache1.z > Bache1.zs2+Bache1.ds2/2",
     "(Bache1.z)-(Bache1.zs2+Bache1.ds2/2)", "Bache1.z < Bache1.zs2-Bache1.ds2/2",
     "(Bache1.z)-(Bache1.zs2-Bache1.ds2/2)", "0.5*(Bache1.z-Bache1.zs2)", "Bache1.ds2",
     "0.5*(Bache1.z-Bache1.zs2)/Bache1.ds2"},
    {TankInlet2, 2295, 1008, 0.3, 2275, 16, "Bache1.z > Bache1.ze2+Bache1.de2/2",
     "(Bache1.z)-(Bache1.ze2+Bache1.de2/2)", "Bache1.z < Bache1.ze2-Bache1.de2/2",
     "(Bache1.z)-(Bache1.ze2-Bache1.de2/2)", "0.5*(Bache1.z-Bache1.ze2)", "Bache1.de2",
     "0.5*(Bache1.z-Bache1.ze2)/Bache1.de2"},
    {TankInlet1, 2294, 1007, 0.4, -1, 42, "Bache1.z > Bache1.ze1+Bache1.de1/2",
     "(Bache1.z)-(Bache1.ze1+Bache1.de1/2)", "Bache1.z < Bache1.ze1-Bache1.de1/2",
     "(Bache1.z)-(Bache1.ze1-Bache1.de1/2)", "0.5*(Bache1.z-Bache1.ze1)", "Bache1.de1",
     "0.5*(Bache1.z-Bache1.ze1)/Bache1.de1"},
};

void SetDiameters(ModelCall& call) {
  for (const Pipe& p : kPipes) call.DP[p.diameter] = p.D;
}
double AxisOf(const Pipe& p, const ModelCall& call) {
  return p.axis >= 0 ? p.D / 2.0 : call.DP[1005];
}
// The start of the message of a relation evaluated with its changes logged.
std::string Evaluated(const char* relation, bool truth, const char* crossing) {
  return std::string("Expression ") + relation + (truth ? " became true ( " : " became false ( ") +
         crossing + " = ";
}

// Guards the wetted angle of each pipe: asin(0.5 (z - zc) / D) inside the pipe, pi/2 above it
// and -pi/2 below it, with the pipe's relations and texts. Above it the upper relation holds
// at the initial call, so the lower relation is not evaluated: its crossing value, scale,
// indicators, truth and active flag keep what they held.
TEST(TankPipes, AngleFollowsTheLevel) {
  const struct {
    const char* what;
    double offset;  // (z - zc) / D
    double angle;
    bool lowerEvaluated;
  } cases[] = {
      {"inside", 0.25, std::asin(0.125), true},
      {"above", 0.75, Pi / 2, false},
      {"below", -0.75, -Pi / 2, true},
  };
  for (const Pipe& p : kPipes) {
    const int k = p.lower;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(p.argument) + ", " + c.what);
      MessageCapture messages;
      ModelCall call;
      PrepareInitial(call);
      call.IUSER[1] = 2 | 4;  // relation changes logged, also at the initial call
      SetDiameters(call);
      const double zc = AxisOf(p, call);
      call.X[kLevel] = zc + c.offset * p.D;
      ModelNamedAreas& a = call.named();
      call.Z[2 * k - 2] = call.Z[2 * k - 1] = 123.0;
      a.relationValue[k] = -5.0;
      a.relationScale[k] = 9.0;
      a.relationState[k] = 6;
      a.relationActive[k] = 7;
      ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations));
      // Below a pipe at the tank's bottom the level is negative: the pumps cannot draw from
      // an empty tank, system [2] has no solution there and the call ends after the angle
      // with the solver's report.
      EXPECT_EQ(call.QiErr == 0, call.X[kLevel] >= 0.0) << call.QiErr;
      if (p.axis >= 0) {
        EXPECT_EQ(call.W[p.axis], zc);
      }
      EXPECT_NEAR(call.W[p.angle], c.angle, 1e-14);
      if (c.angle == Pi / 2 || c.angle == -Pi / 2) {
        EXPECT_EQ(call.W[p.angle], c.angle);
      }
      EXPECT_TRUE(messages.Contains(Evaluated(p.upperText, !c.lowerEvaluated, p.upperCrossing)));
      EXPECT_EQ(messages.Contains(Evaluated(p.lowerText, c.angle == -Pi / 2, p.lowerCrossing)),
                c.lowerEvaluated);
      if (c.lowerEvaluated) {
        EXPECT_EQ(a.relationActive[k], 1);
        EXPECT_EQ(call.Z[2 * k - 2], a.relationValue[k] - a.relationHysteresis[k]);
        EXPECT_EQ(a.relationState[k] & 1, c.angle == -Pi / 2 ? 1 : 0);
      } else {
        EXPECT_EQ(a.relationActive[k], 7);
        EXPECT_EQ(call.Z[2 * k - 2], 123.0);
        EXPECT_EQ(call.Z[2 * k - 1], 123.0);
        EXPECT_EQ(a.relationValue[k], -5.0);
        EXPECT_EQ(a.relationScale[k], 9.0);
        EXPECT_EQ(a.relationState[k], 6);
      }
    }
  }
}

// Guards the failures of each pipe's arcsine branch with their texts: a zero diameter with the
// level at the axis (neither relation holds) in the block, and, between events with both
// relations false, a level more than the diameter away from the axis.
TEST(TankPipes, FailuresWithTheirTexts) {
  for (const Pipe& p : kPipes) {
    SCOPED_TRACE(p.argument);
    {
      MessageCapture messages;
      ModelCall call;
      PrepareInitial(call);
      call.DP[p.diameter] = 0.0;
      call.X[kLevel] = p.axis >= 0 ? 0.0 : call.DP[1005];
      EXPECT_FALSE(call.RunBlock(dsmodelInitialEquations));
      EXPECT_TRUE(messages.Contains(std::string("Model error - division by zero: (") +
                                    p.numerator + ") / (" + p.diameterText + ") = (0) / (0)"));
    }
    MessageCapture messages;
    ModelCall call;
    call.PrepareContinuous(1);
    SetDiameters(call);
    if (p.axis >= 0) call.W[p.axis] = p.D / 2.0;
    call.X[kLevel] = AxisOf(p, call) + 3 * p.D;
    EXPECT_FALSE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      TankPipeAngle(p.id, modelData, X, W, Z, DP, IUSER);
    }));
    EXPECT_TRUE(messages.Contains(std::string("Modelica.Math.asin (") + p.argument +
                                  ") = Modelica.Math.asin (1.5)"));
  }
}

// ---- initialization.nonlinear[1] ----------------------------------------------------------

// The residual and the Jacobian of the system through its callables, at a density.
struct DensitySystem {
  explicit DensitySystem(ModelCall& c)
      : call(c),
        s(NonlinearSolveOf(TableOf(InitialTankSystem), c.data.get(), c.X.data(), c.W.data(),
                           c.IUSER.data(), &c.QiErr)) {}
  double Residual(double d) {
    call.W[tank_density::Density] = d;
    InitialTankResidual{call.DP.data()}(s);
    return s.store.residuals[0];
  }
  double Jacobian(double d) {
    Residual(d);
    s.store.jacobian[0] = 0.0;
    EXPECT_EQ(InitialTankJacobian{call.DP.data()}(s), 0);
    return s.store.jacobian[0];
  }
  ModelCall& call;
  NonlinearSolve s;
};

// Guards the solve at the data's level with another tank enthalpy, which the block takes from
// its parameter: the density is the record's at the pressure it gives, Bache1.P follows from
// it as written, and Bache1.pro holds the record's fields.
TEST(TankDensity, SolvedAtTheTankEnthalpy) {
  ModelCall call;
  PrepareInitial(call);
  call.DP[1012] = 150000.0;
  call.X[kLevel] = call.DP[1011];
  ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations));
  EXPECT_EQ(call.QiErr, 0);
  const double* W = call.W.data();
  const double* DP = call.DP.data();
  EXPECT_EQ(call.X[tank_density::Enthalpy], 150000.0);
  EXPECT_EQ(W[tank_density::Pressure],
            DP[1003] + ((0.5 * W[tank_density::Density]) * DP[1018]) * call.X[kLevel]);
  const FluidPropertiesPh r = Fluid::Ph(W[tank_density::Pressure], 150000.0, 0, 1);
  EXPECT_NEAR(W[tank_density::Density], r.d, 1e-9 * 998.0);
  EXPECT_LT(W[tank_density::Density], 997.0);  // warmer than at the declared start
  const double* record = HelperVar(call.data.get()) + tank_density::Record;
  for (int f = 0; f < RecordFieldCount; ++f) {
    if (f == FieldD) continue;
    EXPECT_EQ(W[tank_density::Properties + f], record[f]) << "field " << f;
  }
  EXPECT_EQ(record[FieldT], r.T);
}

// Guards the start value: it is applied when the system is prepared, that is on the first
// solve of every new initialisation count. A density that is not a number fails the
// unknown's check, outside the solver's guard, unless the start replaces it.
TEST(TankDensity, StartValueOncePerInitialisation) {
  const struct {
    const char* what;
    bool newInitialisation;
    bool started;
  } calls[] = {
      {"first initial call", true, true},
      {"again, same initialisation", false, false},
      {"second initialisation", true, true},
  };
  MessageCapture messages;
  ModelCall call;
  for (const auto& c : calls) {
    SCOPED_TRACE(c.what);
    messages.Clear();
    if (c.newInitialisation) PrepareInitial(call);
    call.head().modelStatus = 0;
    call.W[tank_density::Density] = NaN;
    EXPECT_EQ(call.RunBlock(dsmodelInitialEquations), c.started);
    if (c.started)
      EXPECT_FALSE(messages.Contains("Bache1.pro.d >= 1E-009")) << FirstError(messages);
    else
      EXPECT_EQ(FirstError(messages), "Bache1.pro.d >= 1E-009");
    if (c.started) {
      EXPECT_FALSE(std::isnan(call.W[tank_density::Density]));
    }
  }
}

// Guards the inline Jacobian, d residual / d Bache1.pro.d = 1 - 0.5 (dd/dP) z g, against
// central quotients of the residual at three levels; at an empty tank the pressure is the one
// above the liquid and the entry exactly 1. The property derivative follows the IF97
// derivatives while the density takes its temperature from the backward equation (the two
// slopes differ by 8e-4 relative here), so the slope term 1 - J is compared at 2e-3 relative.
TEST(TankDensity, JacobianAgainstDifferenceQuotients) {
  for (double z : {0.0, 3.11, 50.0}) {
    SCOPED_TRACE(z);
    ModelCall call;
    PrepareInitial(call);
    call.X[kLevel] = z;
    ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations));
    DensitySystem f(call);
    const double d = call.W[tank_density::Density];
    const double h = 0.5;
    const double quotient = (f.Residual(d + h) - f.Residual(d - h)) / (2 * h);
    const double J = f.Jacobian(d);
    if (z == 0.0) {
      EXPECT_EQ(call.W[tank_density::Pressure], call.DP[1003]);
      EXPECT_EQ(J, 1.0);
      EXPECT_NEAR(quotient, 1.0, 1e-12);
    } else {
      EXPECT_LT(J, 1.0);
      EXPECT_NEAR(1.0 - J, 1.0 - quotient, 2e-3 * (1.0 - quotient));
    }
  }
}

// Guards the texts of the record's checks and of Bache1.pro's, against the model's.
TEST(TankDensity, CheckTexts) {
  const std::vector<std::string> record = {
      "Bache1.pro_rec2.99_.cp >= 1E-009",      "Bache1.pro_rec2.99_.cp <= 1E+060",
      "Bache1.pro_rec2.99_.s >= -1000000.0",   "Bache1.pro_rec2.99_.s <= 1000000.0",
      "Bache1.pro_rec2.99_.u >= -100000000.0", "Bache1.pro_rec2.99_.u <= 100000000.0",
      "Bache1.pro_rec2.99_.d >= 1E-009",       "Bache1.pro_rec2.99_.d <= 100000.0",
      "Bache1.pro_rec2.99_.T >= 200.0",        "Bache1.pro_rec2.99_.T <= 6000.0",
      "Bache1.pro_rec2.99_.x >= 0.0",          "Bache1.pro_rec2.99_.x <= 1.0"};
  const std::vector<std::string> pro = {
      "Bache1.pro.x >= 0.0",          "Bache1.pro.x <= 1.0",
      "Bache1.pro.cp >= 1E-009",      "Bache1.pro.cp <= 1E+060",
      "Bache1.pro.s >= -1000000.0",   "Bache1.pro.s <= 1000000.0",
      "Bache1.pro.u >= -100000000.0", "Bache1.pro.u <= 100000000.0",
      "Bache1.pro.T >= 200.0",        "Bache1.pro.T <= 6000.0"};
  std::vector<std::string> recordTexts, proTexts;
  for (const FieldCheck& c : tank_density::kInitialRecordChecks) {
    recordTexts.push_back(c.bounds.minText);
    recordTexts.push_back(c.bounds.maxText);
  }
  for (const FieldCopy& c : tank_density::kProperties) {
    if (c.bounds.minText != nullptr) proTexts.push_back(c.bounds.minText);
    if (c.bounds.maxText != nullptr) proTexts.push_back(c.bounds.maxText);
  }
  EXPECT_EQ(recordTexts, record);
  EXPECT_EQ(proTexts, pro);
}

// Guards the order of the record's checks, cp, s, u, d, T, x: of two bad fields the earlier
// one is reported.
TEST(TankDensity, RecordChecksInOrder) {
  const struct {
    int first, second;
    double firstValue, secondValue;
    const char* text;
  } cases[] = {
      {FieldCp, FieldX, 0.0, 2.0, "Bache1.pro_rec2.99_.cp >= 1E-009"},
      {FieldCp, FieldS, 1e61, 2e6, "Bache1.pro_rec2.99_.cp <= 1E+060"},
      {FieldS, FieldU, -2e6, 2e8, "Bache1.pro_rec2.99_.s >= -1000000.0"},
      {FieldU, FieldD, 2e8, 0.0, "Bache1.pro_rec2.99_.u <= 100000000.0"},
      {FieldD, FieldT, 2e5, 100.0, "Bache1.pro_rec2.99_.d <= 100000.0"},
      {FieldT, FieldX, NaN, -1.0, "Bache1.pro_rec2.99_.T >= 200.0"},
      {FieldX, FieldX, 1.5, 1.5, "Bache1.pro_rec2.99_.x <= 1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MessageCapture messages;
    ModelCall call;
    StoreFields(Fluid::Ph(1e5, 1e5, 0, 1), HelperVar(call.data.get()) + tank_density::Record);
    double* record = HelperVar(call.data.get()) + tank_density::Record;
    record[c.first] = c.firstValue;
    record[c.second] = c.secondValue;
    EXPECT_FALSE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      CheckRecord(record, tank_density::kInitialRecordChecks);
    }));
    EXPECT_EQ(FirstError(messages), c.text);
  }
}

// Guards failures inside the evaluation: the guard catches them, the solver is told that the
// start point has no residual and gives up, and the block ends there (the pressure-loss
// constants of PerteDP8 that follow the system are not computed). A fluid number that the
// property function does not know fails inside it; the refrigerant's record has no heat
// capacity and fails its first check.
TEST(TankDensity, EvaluationFailures) {
  const struct {
    double fluid;
    const char* text;
  } cases[] = {{3.0, "Prop.Ph : incorrect fluid number"},
               {2.0, "Bache1.pro_rec2.99_.cp >= 1E-009"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MessageCapture messages;
    ModelCall call;
    PrepareInitial(call);
    call.DP[tank_density::FluidNumber] = c.fluid;
    call.W[1477] = NaN;  // PerteDP8's khi, after the system
    ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations));
    EXPECT_EQ(call.QiErr, 1);
    EXPECT_TRUE(messages.Contains(c.text));
    EXPECT_TRUE(messages.Contains(FirstEvaluationFailedText));
    EXPECT_TRUE(std::isnan(call.W[1477]));
  }
}

}  // namespace
