// What the tests of the initial Jacobian chain's links share: a record of the transport
// derivatives and powers the links make, kept by link-time wraps of Transport::visc_dT_derf,
// Transport::cond_industrial_dT_derf and pow (initial_chain_links.cpp defines them, the test's
// CMake rule names the symbols), and a fixture on the chain's iterate that calls the chain from
// any link with the link's temporaries and the matrix filled with a sentinel.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "initial_jacobian_fixture.h"
#include "model/kit/jacobian_chain.h"

namespace record {
struct Call {
  std::string text;  // the call text on the function-name stack during the call
  bool viscosity;
  double d, T, dSeed, TSeed, value;
};
extern std::vector<Call> calls;
struct Power {
  double base, exponent;
};
extern std::vector<Power> powers;
void Clear();
}  // namespace record

namespace modeltest {

// Temporaries first to last are the links' under test. SetUp prepares the iterate and runs the
// chain from link 1 once.
class InitialChainLinks : public ::testing::Test {
 public:
  InitialChainLinks(int first, int last) : first_(first), last_(last) {}
  void SetUp() override;
  // The temporaries and the matrix to the sentinel, the record cleared, the chain called from
  // `link`; false on a model error.
  bool Run(ChainLink link);
  static bool Unwritten(double v);
  std::string Last_() const;
  double& T(int k);
  double& H(int k);

  ModelCall call;
  MessageCapture log;
  std::vector<double>& W = call.W;
  std::vector<double> matrix;
  int result = -1;

 private:
  int first_, last_;
};

}  // namespace modeltest
