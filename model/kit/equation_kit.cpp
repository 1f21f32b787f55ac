// The failure branches of the equation shapes, kept out of the inline paths.
#include "model/kit/equation_kit.h"

#include "source/messages.h"
#include "source/strings.h"

namespace {

constexpr int AttributeValueWidth = 1;
constexpr int AttributeValuePrecision = 10;

}  // namespace

void AttributeAssertFailed(double v, const char* conditionText) {
  const char* value = StringOfRealWidth(v, AttributeValueWidth, AttributeValuePrecision);
  RuntimeAssert(0, conditionText, StringConcat("Value is: ", value));
}

void ScalarEquationSingular(double& x, double numerator, double denominator, ScalarForm form,
                            const ScalarEquationText& text, ModelInstanceData* data,
                            const int* IUSER) {
  const int flags = static_cast<int>(form);
  if (form == ScalarForm::AlwaysSingular || numerator != 0) {
    // Flags 2 and 3 end the model call here; flags 0 only send the message.
    ScalarSystemSingularError(text.name, text.numeratorText, text.denominatorText, numerator,
                              denominator, flags);
    data->head.nonlinearFailure = 1;
    return;
  }
  if ((IUSER[1] & MinimumNormMessageFlag) != 0) ScalarSystemMinimumNormMessage(text.name, x);
}
