// The C-locale layer through the real loading path: an importer whose process uses a decimal
// comma still receives the unit's numbers with a decimal point, in the FMI layer's texts and in
// the runtime's error report, and gets its own locale back.
#include <gtest/gtest.h>

#include <string>

#include "importer/harness.h"
#include "model/data/model_guid.h"
#include "source_services/decimal_comma.h"

using importer::Parameter;

namespace {

constexpr fmi2ValueReference kVoltage = Parameter(23);  // the numerator's operand: 30 * U
constexpr fmi2ValueReference kSpeed = Parameter(21);    // the denominator's operand

// Guards every formatted number of a run against the importer's process locale: the value
// logged by fmi2SetReal, the time of the error report and the operand values of the
// division-by-zero message.
TEST_F(DecimalComma, LoadedUnitWritesDecimalPoints) {
  {
    importer::Unit unit(importer::UnitPath());
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    const importer::Functions& fmi = unit.fmi();
    importer::Importer log;
    fmi2Component c = fmi.fmi2Instantiate("plant", fmi2ModelExchange, ZENTRICE_MODEL_GUID, "",
                                          log.Callbacks(), fmi2False, fmi2True);
    ASSERT_NE(c, nullptr) << log.LogText();
    const double voltage = 0.25;
    const double speed = 0;
    ASSERT_EQ(fmi.fmi2SetReal(c, &kVoltage, 1, &voltage), fmi2OK) << log.LogText();
    ASSERT_EQ(fmi.fmi2SetReal(c, &kSpeed, 1, &speed), fmi2OK) << log.LogText();
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0.0, 0.5, fmi2False, 0.0), fmi2OK);
    EXPECT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2Error) << log.LogText();
    const std::string text = log.LogText();
    EXPECT_NE(text.find("# = 0.25"), std::string::npos) << text;
    EXPECT_TRUE(log.Logged("The following error was detected at time: 0.5", fmi2Error)) << text;
    EXPECT_NE(text.find(") = (7.5) / (0)\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("0,"), std::string::npos) << text;
    fmi.fmi2FreeInstance(c);
  }

  EXPECT_EQ(ProcessFormatted(0.5), "0,5") << "the unit changed the importer's locale";
}

}  // namespace
