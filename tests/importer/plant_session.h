// The real unit in model exchange at its initial point, with the readings the plant tests share:
// states, derivatives and indicators, and the solver texts that a clean log never holds.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/unit_session.h"

namespace plant {

constexpr int States = 47, Indicators = 108;

// The texts of a solver that did not converge or had to fall back on a repair.
inline const std::vector<std::string>& SolverTroubleTexts() {
  static const std::vector<std::string> texts = {
      "First evaluation failed for non-linear solver.",
      "Non-linear solver will attempt to handle this problem.",
      "Fixed point iterating to handle problem.",
      "Fix point iteration did not converge at time :",
      "LINEAR SYSTEM OF EQUATIONS IS SINGULAR AT TIME = ",
  };
  return texts;
}

// The flow that a valve's law dP Cv |Cv| = 1.733e12 q / rho^2 gives for the pressure
// difference, with q = Q |Q| above the threshold eps and Q eps below it.
inline double ValveLawFlow(double dP, double Cv, double rho, double eps) {
  const double q = dP * Cv * std::fabs(Cv) * rho * rho / 1.733e12;
  return std::fabs(q) > eps * eps ? std::copysign(std::sqrt(std::fabs(q)), q) : q / eps;
}

class Session : public modeltest::UnitSession {
 protected:
  double X(unsigned k) { return Get(importer::State(k)); }
  std::vector<double> States() {
    std::vector<double> x(plant::States);
    EXPECT_EQ(fmi.fmi2GetContinuousStates(c, x.data(), x.size()), fmi2OK) << log.LogText();
    return x;
  }
  std::vector<double> Derivatives() {
    std::vector<double> f(plant::States);
    EXPECT_EQ(fmi.fmi2GetDerivatives(c, f.data(), f.size()), fmi2OK) << log.LogText();
    return f;
  }
  std::vector<double> EventIndicators() {
    std::vector<double> z(plant::Indicators);
    EXPECT_EQ(fmi.fmi2GetEventIndicators(c, z.data(), z.size()), fmi2OK) << log.LogText();
    return z;
  }
  // The recorded messages that hold one of the solver-trouble texts.
  std::vector<std::string> SolverTrouble() const {
    std::vector<std::string> found;
    for (const auto& r : log.Log())
      for (const auto& t : SolverTroubleTexts())
        if (r.message.find(t) != std::string::npos) found.push_back(r.message);
    return found;
  }
  bool LogMentions(const std::string& text) const {
    for (const auto& r : log.Log())
      if (r.message.find(text) != std::string::npos) return true;
    return false;
  }
  // Fails on solver trouble in the log.
  void ExpectCleanLog() {
    if (!SolverTrouble().empty()) ADD_FAILURE() << "solver trouble in the log:\n" << log.LogText();
  }
};

}  // namespace plant
