// Values by reference through the test importer with the stand-in model: misuse and bad
// references, lazy evaluation, Integer and Boolean conversion, strings, model failures.
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "importer/standin_session.h"
#include "model/data/model_guid.h"

namespace {

using namespace standin;

class Values : public Session {};

// Guards every refusal of the getters and setters: the text, fmi2Warning, nothing written
// for the refused reference or after it, and no out-of-bounds access for references outside
// their array, of an unknown category or with a level above the highest.
TEST_F(Values, BadReferencesAndMisuseAreRefused) {
  using Call = std::function<fmi2Status(const importer::Functions&, fmi2Component)>;
  struct Case {
    const char* what;
    int state;  // 0 instantiated, 1 initialisation, 6 continuous time
    Call call;
    std::string text;
  };
  static double real[2];
  static int integer[2];
  static fmi2String text[2];
  static const fmi2ValueReference good = K;
  static const fmi2ValueReference pair[2] = {K, Ref(0, 7, 0)};
  static const double values[2] = {5, 6};
  static const int ints[2] = {5, 6};
  static const fmi2String strings[1] = {nullptr};
  static const fmi2String hello[1] = {"hello"};
  // A call of one getter or setter with the single reference vr.
  auto one = [](auto function, fmi2ValueReference vr, auto* data) -> Call {
    return [function, vr, data](const importer::Functions& f, fmi2Component c) {
      return (f.*function)(c, &vr, 1, data);
    };
  };
  auto getReal = [&](fmi2ValueReference vr) {
    return one(&importer::Functions::fmi2GetReal, vr, real);
  };
  auto setReal = [&](fmi2ValueReference vr) {
    return one(&importer::Functions::fmi2SetReal, vr, values);
  };
  const std::vector<Case> cases = {
      {"Real before initialisation", 0, getReal(K),
       "fmiGetReal: Not allowed before call of fmi2EnterInitializationMode"},
      {"Integer before initialisation", 0,
       [](auto& f, auto c) { return f.fmi2GetInteger(c, &good, 1, integer); },
       "fmiGetInteger: Not allowed before call of fmi2EnterInitializationMode"},
      {"Boolean before initialisation", 0,
       [](auto& f, auto c) { return f.fmi2GetBoolean(c, &good, 1, integer); },
       "fmiGetBoolean: Not allowed before call of fmi2EnterInitializationMode"},
      {"String before initialisation", 0,
       [](auto& f, auto c) { return f.fmi2GetString(c, &Name, 1, text); },
       "fmi2GetString: Not allowed before call of fmi2EnterInitializationMode"},
      {"unknown category", 1, getReal(Ref(0, 7, 0)), "fmiGetReal: cannot get #r117440512#"},
      {"parameter index outside", 1, getReal(Ref(0, 1, 14)), "fmiGetReal: cannot get #r16777230#"},
      {"state index outside", 1, getReal(Ref(0, 2, 1)), "fmiGetReal: cannot get #r33554433#"},
      {"auxiliary index at 2^24-1", 1, getReal(Ref(0, 6, 0xFFFFFF)),
       "fmiGetReal: cannot get #r117440511#"},
      {"level above event indicators", 1, getReal(Ref(5, 1, 0)),
       "fmiGetReal: cannot get #r1358954496#"},
      {"string through the Real getter", 1, getReal(Name), "fmiGetReal: cannot get #r134217728#"},
      {"set unknown category", 0, setReal(Ref(0, 9, 0)), "fmiSetReal: cannot set #r150994944#  "},
      {"set index outside", 6, setReal(Ref(0, 1, 14)), "fmiSetReal: cannot set #r16777230#  "},
      {"set derivative after state 0", 1, setReal(Derivative),
       "fmiSetReal: may not change #r587202560# at this stage, setting of variable ignored"},
      {"set auxiliary in continuous time", 6, setReal(Ref(0, 6, 3)),
       "fmiSetReal: may not change #r100663299# at this stage, setting of variable ignored"},
      {"set Integer unknown", 6, one(&importer::Functions::fmi2SetInteger, Ref(0, 0, 0), ints),
       "fmiSetInteger: cannot set #i0#  "},
      {"Integer of an unknown category", 1,
       one(&importer::Functions::fmi2GetInteger, Ref(0, 13, 0), integer),
       "fmiGetInteger: cannot get #i218103808#"},
      {"Boolean index outside", 1,
       one(&importer::Functions::fmi2GetBoolean, Ref(0, 1, 14), integer),
       "fmiGetBoolean: cannot get #b16777230#"},
      {"set Boolean unknown", 1, one(&importer::Functions::fmi2SetBoolean, Ref(0, 15, 2), ints),
       "fmiSetBoolean: cannot set #b251658242#  "},
      {"set Integer derivative after state 0", 1,
       one(&importer::Functions::fmi2SetInteger, Derivative, ints),
       "fmiSetInteger: may not change #i587202560# at this stage, setting of variable ignored"},
      {"set Boolean output after state 0", 6,
       one(&importer::Functions::fmi2SetBoolean, Ref(0, 4, 0), ints),
       "fmiSetBoolean: may not change #b67108864# at this stage, setting of variable ignored"},
      {"String of a missing slot", 1,
       one(&importer::Functions::fmi2GetString, Ref(0, 8, 1), text),
       "fmi2GetString: cannot get #s134217729#"},
      {"String of a parameter", 1,
       [](auto& f, auto c) { return f.fmi2GetString(c, &good, 1, text); },
       "fmi2GetString: cannot get #s16777216#"},
      {"set String of a missing slot", 0,
       one(&importer::Functions::fmi2SetString, Ref(0, 8, 1), hello),
       "fmi2SetString: cannot set #s134217729#  "},
      {"NULL references", 1, [](auto& f, auto c) { return f.fmi2GetReal(c, nullptr, 1, real); },
       "fmiGetReal: argument vr is NULL"},
      {"NULL values", 1, [](auto& f, auto c) { return f.fmi2SetReal(c, &good, 1, nullptr); },
       "fmiSetReal: argument value is NULL"},
      {"NULL string array", 1, [](auto& f, auto c) { return f.fmi2GetString(c, &Name, 1, nullptr); },
       "fmi2GetString: argument value is NULL"},
      {"NULL string", 1, [](auto& f, auto c) { return f.fmi2SetString(c, &Name, 1, strings); },
       "fmi2SetString: argument value is NULL"},
      {"second reference refused", 6,
       [](auto& f, auto c) { return f.fmi2GetReal(c, pair, 2, real); },
       "fmiGetReal: cannot get #r117440512#"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fmi.fmi2FreeInstance(c);
    c = Instantiate("values");
    ASSERT_NE(c, nullptr);
    if (k.state >= 1) {
      ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK);
    }
    if (k.state >= 6) {
      ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK);
      fmi2EventInfo info{};
      ASSERT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK);
      ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK);
    }
    log.ClearLog();
    real[0] = real[1] = -1;
    integer[0] = integer[1] = -1;
    EXPECT_EQ(k.call(fmi, c), fmi2Warning);
    EXPECT_TRUE(log.Logged(k.text, fmi2Warning)) << log.LogText();
    EXPECT_EQ(real[1], -1) << "nothing written for a refused reference";
    EXPECT_EQ(integer[0], -1);
    // The instance goes on: parameters untouched, the next mode call accepted.
    if (k.state >= 1) {
      EXPECT_EQ(Get(K), 1.0);
    }
    EXPECT_EQ(k.state == 0   ? fmi.fmi2EnterInitializationMode(c)
              : k.state == 1 ? fmi.fmi2ExitInitializationMode(c)
                             : fmi.fmi2EnterEventMode(c),
              fmi2OK)
        << log.LogText();
  }
}

// Guards lazy evaluation: no model call while nothing changed or the level is reached, one
// call after a real change (NaN over NaN included), none for an unchanged value or a string.
TEST_F(Values, ModelCalledOnlyWhenValuesChanged) {
  ToContinuousTime();
  ASSERT_EQ(fmi.fmi2SetTime(c, 0.1), fmi2OK);
  double calls = Calls();
  Get(StateCopy);
  EXPECT_EQ(Calls(), calls += 1) << "level 3 above the computed level";
  Get(StateCopy);
  Get(Derivative);
  Get(K);
  EXPECT_EQ(Calls(), calls) << "levels already computed";

  Set(K, 1.0);
  log.ClearLog();
  Get(StateCopy);
  EXPECT_EQ(Calls(), calls) << "setting a parameter to its value changes nothing";

  Set(K, 2.0);
  EXPECT_TRUE(log.Logged("fmiSetReal: #r16777216# = 2", fmi2OK));
  Get(Derivative);
  EXPECT_EQ(Calls(), calls += 1);
  EXPECT_EQ(Get(Derivative), -2.0);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  Set(HomotopyFailAt, nan);
  Get(StateCopy);
  EXPECT_EQ(Calls(), calls += 1);
  Set(HomotopyFailAt, nan);
  Get(StateCopy);
  EXPECT_EQ(Calls(), calls += 1) << "NaN over NaN counts as a change";

  const fmi2String text[1] = {"other"};
  ASSERT_EQ(fmi.fmi2SetString(c, &Name, 1, text), fmi2OK);
  Get(StateCopy);
  EXPECT_EQ(Calls(), calls) << "a string set does not invalidate computed values";

  // A refused reference after a change: the change stays and the values count as stale.
  const fmi2ValueReference vr[2] = {K, Ref(0, 9, 0)};
  const double v[2] = {3.0, 0};
  EXPECT_EQ(fmi.fmi2SetReal(c, vr, 2, v), fmi2Warning);
  EXPECT_EQ(Get(Derivative), -3.0);
  EXPECT_EQ(Calls(), calls += 1);
}

// Guards evaluation in initialisation mode: a get after a set evaluates whatever the level,
// a get without a set does not.
TEST_F(Values, InitialisationModeEvaluatesAfterEverySet) {
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK);
  double calls = Calls();
  Get(StateCopy);
  Get(Derivative);
  EXPECT_EQ(Calls(), calls);
  Set(K, 4.0);
  Get(K);
  EXPECT_EQ(Calls(), calls += 1) << "level-0 reference after a set";
  EXPECT_EQ(Get(Derivative), -4.0);
  EXPECT_EQ(Calls(), calls);
  Set(State, 0.5);
  EXPECT_EQ(Get(Derivative), -2.0);
}

// Guards the conversions of the Integer and Boolean families: truncation toward zero,
// values outside the int range clamped (no undefined conversion), and their log texts.
TEST_F(Values, IntegerAndBooleanConversion) {
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK);
  struct Case {
    double stored;
    int expected;
  };
  const Case cases[] = {{2.7, 2},           {-2.7, -2},          {0.99, 0},
                        {1e300, INT_MAX},   {-1e300, INT_MIN},   {std::nan(""), 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stored);
    Set(Threshold, k.stored);
    int i = 7, b = 7;
    EXPECT_EQ(fmi.fmi2GetInteger(c, &Threshold, 1, &i), fmi2OK);
    EXPECT_EQ(fmi.fmi2GetBoolean(c, &Threshold, 1, &b), fmi2OK);
    EXPECT_EQ(i, k.expected);
    EXPECT_EQ(b, k.expected);
  }
  log.ClearLog();
  Set(Threshold, 2.7);
  int i = 0;
  EXPECT_EQ(fmi.fmi2GetInteger(c, &Threshold, 1, &i), fmi2OK);
  EXPECT_TRUE(log.Logged("fmiGetInteger: #i16777217# = 2", fmi2OK)) << log.LogText();
  const int three = 3, yes = 1;
  EXPECT_EQ(fmi.fmi2SetInteger(c, &Threshold, 1, &three), fmi2OK);
  EXPECT_TRUE(log.Logged("fmiSetInteger: #i16777217# = 3", fmi2OK));
  EXPECT_EQ(Get(Threshold), 3.0);
  EXPECT_EQ(fmi.fmi2SetBoolean(c, &Toggle, 1, &yes), fmi2OK);
  EXPECT_TRUE(log.Logged("fmiSetBoolean: #b16777221# = 1", fmi2OK));
}

// Guards the string slots: the start text, the 500-character cut, a text holding '%' that
// reaches the logger as written, and a set from the very buffer the getter handed out.
TEST_F(Values, StringValues) {
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK);
  fmi2String got = nullptr;
  EXPECT_EQ(fmi.fmi2GetString(c, &Name, 1, &got), fmi2OK);
  EXPECT_STREQ(got, "stand-in");
  EXPECT_TRUE(log.Logged("fmi2GetString: #s134217728# = stand-in", fmi2OK));

  const std::string longText(600, 'a');
  fmi2String in[1] = {longText.c_str()};
  EXPECT_EQ(fmi.fmi2SetString(c, &Name, 1, in), fmi2OK);
  EXPECT_EQ(fmi.fmi2GetString(c, &Name, 1, &got), fmi2OK);
  EXPECT_EQ(std::string(got), longText.substr(0, 500));

  log.ClearLog();
  in[0] = "100% %s %n done";
  EXPECT_EQ(fmi.fmi2SetString(c, &Name, 1, in), fmi2OK);
  EXPECT_TRUE(log.Logged("fmi2SetString: #s134217728# = 100% %s %n done", fmi2OK)) << log.LogText();

  EXPECT_EQ(fmi.fmi2GetString(c, &Name, 1, &got), fmi2OK);
  in[0] = got + 5;  // the tail of the stored text, inside the same buffer
  EXPECT_EQ(fmi.fmi2SetString(c, &Name, 1, in), fmi2OK);
  EXPECT_EQ(fmi.fmi2GetString(c, &Name, 1, &got), fmi2OK);
  EXPECT_STREQ(got, "%s %n done");
}

// Guards the status of a model failure in each getter: fmi2Discard for Real (the instance
// stays usable), fmi2Error and the terminated state for Integer, Boolean and String.
TEST_F(Values, ModelFailureInEachGetter) {
  enum class Getter { Real, Integer, Boolean, String };
  struct Case {
    Getter getter;
    fmi2Status status;
    std::string text;
  };
  const Case cases[] = {
      {Getter::Real, fmi2Discard, "fmiGetReal: dsblock_ failed, QiErr = 1"},
      {Getter::Integer, fmi2Error, "fmiGetInteger: dsblock_ failed, QiErr = 1"},
      {Getter::Boolean, fmi2Error, "fmiGetBoolean: dsblock_ failed, QiErr = 1"},
      {Getter::String, fmi2Error, "fmi2GetString: dsblock_ failed, QiErr = 1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    fmi.fmi2FreeInstance(c);
    c = Instantiate("values");
    ASSERT_NE(c, nullptr);
    ToContinuousTime();
    Set(FailDemand, 3);
    Set(FailCode, ModelFailure);
    log.ClearLog();
    double real = -1;
    int integer = -1;
    fmi2String text = nullptr;
    const fmi2ValueReference stringAtLevel3 = Ref(3, 8, 0);
    fmi2Status status = fmi2OK;
    switch (k.getter) {
      case Getter::Real: status = fmi.fmi2GetReal(c, &StateCopy, 1, &real); break;
      case Getter::Integer: status = fmi.fmi2GetInteger(c, &StateCopy, 1, &integer); break;
      case Getter::Boolean: status = fmi.fmi2GetBoolean(c, &StateCopy, 1, &integer); break;
      case Getter::String: status = fmi.fmi2GetString(c, &stringAtLevel3, 1, &text); break;
    }
    EXPECT_EQ(status, k.status);
    EXPECT_TRUE(log.Logged(k.text, k.status)) << log.LogText();
    EXPECT_TRUE(log.Logged("stand-in model failure", fmi2Error)) << "the model's report";
    EXPECT_EQ(real, -1);
    EXPECT_EQ(integer, -1);
    EXPECT_EQ(text, nullptr);
    if (k.status == fmi2Discard) {
      Set(FailCode, 0);
      EXPECT_EQ(Get(StateCopy), 1.0) << "usable after the discarded call";
    } else {
      EXPECT_TRUE(Terminated());
    }
  }
}

}  // namespace

// Guards fmi2SetString on the plant unit, which has no string variables: refused, no write.
TEST(PlantUnitValues, SetStringWithoutStrings) {
  importer::Allocator::Get().Reset();
  importer::Unit unit(importer::UnitPath());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  importer::Importer log;
  fmi2Component c = unit.fmi().fmi2Instantiate("plant", fmi2ModelExchange,
                                               ZENTRICE_MODEL_GUID, "", log.Callbacks(),
                                               fmi2False, fmi2True);
  ASSERT_NE(c, nullptr) << log.LogText();
  const fmi2ValueReference vr = Ref(0, 8, 0);
  const fmi2String value[1] = {"text"};
  EXPECT_EQ(unit.fmi().fmi2SetString(c, &vr, 1, value), fmi2Warning);
  EXPECT_TRUE(log.Logged("fmi2SetString: cannot set #s134217728#  ", fmi2Warning)) << log.LogText();
  unit.fmi().fmi2FreeInstance(c);
  EXPECT_EQ(importer::Allocator::Get().LiveBlocks(), 0u);
}
