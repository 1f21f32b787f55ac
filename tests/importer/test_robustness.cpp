// Random call sequences over the whole FMI surface, as a careless importer makes them: calls in
// the wrong state, NULL arrays with nonzero counts, references outside every array, huge
// counts, non-finite times and step sizes, negative tolerances, FMU states saved, restored and
// freed twice, states of the other instance (of either kind) saved into and restored, failing
// allocations, two instances taking turns, and reset, terminate or free at any point. Every call must return a valid status, an error must come with a message, and
// after fmi2FreeInstance the importer's allocator must have every block back, each freed once.
// The sequences are fixed by their seed; a failure prints the calls that led to it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "importer/harness.h"
#include "model/data/model_guid.h"

using importer::Allocator;
using importer::Importer;
using importer::Unit;

namespace {

// NaN compares unequal to everything, itself included, and so passes a plain check such as h <= 0.
// That is why it is drawn beside the infinities for values, times and step sizes.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
// The largest size_t: a count multiplied by an element size wraps around. No buffer here is that
// long, so where the unit is handed this count it has to turn the call down before it touches an
// array.
constexpr size_t Huge = std::numeric_limits<size_t>::max();
constexpr size_t BufferSize = 256;  // above every count of the units (108 event indicators)

// One test parameter: which binary to load, as which kind, and how much to run. The name does more
// than label the case, since its characters go into the random seed; renaming a case gives it
// other sequences.
struct UnitCase {
  const char* name;
  std::string path;
  const char* guid;
  fmi2Type kind;
  int sequences;
  int longest;  // calls per sequence at most
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would appear as a dump of its bytes.
void PrintTo(const UnitCase& k, std::ostream* os) { *os << k.name; }

// The suffix keeps the names unique, as GoogleTest requires: each unit is listed once per kind,
// giving for instance PlantME and PlantCS. The names may hold only letters, digits and
// underscores.
std::string Name(const ::testing::TestParamInfo<UnitCase>& info) {
  return std::string(info.param.name) + (info.param.kind == fmi2ModelExchange ? "ME" : "CS");
}

// One fuzzing session over one unit and kind.
class Fuzzer {
 public:
  // Keeps references to the unit's function table and to the case, so both must outlive the
  // fuzzer. All choices come from the one generator seeded here: a draw added or removed anywhere
  // shifts every choice after it, and with it the sequences a seed stands for.
  Fuzzer(const Unit& unit, const UnitCase& k, uint32_t seed)
      : fmi_(unit.fmi()), case_(k), random_(seed) {}

  // The generator runs on from one sequence to the next, so sequence 7 can be repeated only by
  // running 0 to 6 before it. The loop asks HasFailure() because a failed ASSERT leaves just the
  // function it stands in, not the whole test.
  void Run() {
    for (int s = 0; s < case_.sequences && !::testing::Test::HasFailure(); ++s) Sequence(s);
  }

 private:
  // --- random choices ---
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
  // True in about percent of 100 cases. It takes one draw whatever the outcome, whereas a Chance()
  // behind a short-circuiting && or || draws only when it is reached.
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  template <class T, size_t N>
  T Of(const T (&values)[N]) { return values[Below(N)]; }
  template <class T>
  T Pick(std::initializer_list<T> values) {
    // The list must not be empty, since Below(0) would take a remainder by zero. A value listed
    // twice is drawn twice as often.
    return *(values.begin() + Below(static_cast<uint32_t>(values.size())));
  }

  double Value() {
    // Besides ordinary numbers: 1e300, whose square overflows, 1e-310, which is subnormal and has
    // an infinite reciprocal, and the non-finite values.
    const double values[] = {0.0, 1.0, -1.0, 0.5, 2.0, 1e-3, 300.0, -999.0, 1e5, 1e300, -1e300,
                             NaN, Inf, -Inf, 1e-300, 1e-310, 8.0};
    return Of(values);
  }
  double Time() {
    // Zero stands twice, so 2 draws of 11 give the usual start time, while the negative,
    // non-finite and enormous ones still turn up often.
    const double times[] = {0.0, 0.0, 1e-3, 0.5, 1.0, -1.0, NaN, Inf, -Inf, 1e300, 10.0};
    return Of(times);
  }
  // References inside and outside the arrays, with every level and category field (16 and 17
  // are the linear stand-in's fixed step of inline integration and its pending time event).
  fmi2ValueReference Reference() {
    // Index 0 is listed twice among the 16 entries. Pairs such as 46 and 47 or 1032 and 1033 lie
    // next to each other, so that both sides of a limit can be hit.
    const unsigned indices[] = {0,  0,    1,    2,    3,    9,    16,      17,
                                46, 47, 107, 1032, 1033, 2363, 2364, 0xFFFFFF};
    // Nine times in ten the level is 0 to 4, otherwise 0 to 15; the category is likewise mostly 1
    // to 8. The index is drawn independently of both, so a reference can have plausible fields and
    // still point outside its array.
    const unsigned level = Chance(90) ? Below(5) : Below(16);
    const unsigned category = Chance(80) ? 1 + Below(8) : Below(16);
    return importer::ValueRef(level, category, Of(indices));
  }
  // An array count: mostly small, at times the model's counts, one more, or huge.
  size_t Count() {
    // The calls on whole state or indicator vectors use the count as drawn. The others take it
    // modulo 5 to fit arrays of four: 47 gives 2, 48 and 108 give 3, 109 gives 4.
    const size_t counts[] = {0, 1, 1, 2, 3, 4, 47, 48, 108, 109};
    return Of(counts);
  }

  // --- checks ---
  void Check(const char* call, fmi2Status status) {
    // The call has already been made when Check() runs, as its status is an argument. Adding it to
    // the trace before the assertions makes a failing call the last one printed.
    trace_ += std::string(call) + " -> " + std::to_string(status) + "\n";
    ASSERT_GE(static_cast<int>(status), static_cast<int>(fmi2OK)) << Where();
    // fmi2Pending lies above fmi2Fatal in the enumeration and fails here: no call may answer that
    // it is still running.
    ASSERT_LE(static_cast<int>(status), static_cast<int>(fmi2Fatal)) << Where();
    // Only messages logged since logMark_ count, and one of them must itself have the status error
    // or fatal. A warning does not explain an error, nor does the message of an earlier call.
    if (status >= fmi2Error) {
      bool reported = false;
      const std::vector<importer::LogRecord> log = importer_.Log();
      for (size_t i = logMark_; i < log.size(); ++i) reported = reported || log[i].status >= fmi2Error;
      EXPECT_TRUE(reported) << call << " returned " << status << " without an error message\n"
                            << Where();
    }
    // The flag is read by the loop in Sequence(), between two rounds of OneCall(). A Drive() under
    // way therefore finishes its calls even after a fatal status.
    if (status == fmi2Fatal) fatal_ = Chance(50);  // some importers go on regardless
    logMark_ = importer_.Log().size();  // the next call is judged by its own messages
  }
  std::string Where() const {
    std::string log;
    const std::vector<importer::LogRecord> records = importer_.Log();
    // The comparison comes before the subtraction because the sizes are unsigned: with 12 records,
    // 12 - 30 would wrap to a huge start index and nothing would be printed. With 45 records the
    // loop starts at 15.
    for (size_t i = records.size() > 30 ? records.size() - 30 : 0; i < records.size(); ++i)
      log += std::to_string(records[i].status) + " " + records[i].message.substr(0, 200) + "\n";
    return "unit " + std::string(case_.name) + ", sequence " + std::to_string(sequence_) +
           "; calls:\n" + trace_ + "last messages:\n" + log;
  }
  // Needed beside the mark set in Check() because some calls bypass Check(), such as the
  // instantiations and frees, and their messages must not be credited to the next call.
  void Mark() {
    logMark_ = importer_.Log().size();
    // Keeps the log short, since Check() goes through a copy of it after an error. The mark has to
    // return to 0 with the clearing; an old mark of 2001 would start the search past the end of
    // the new log and miss its errors.
    if (logMark_ > 2000) {
      importer_.ClearLog();
      logMark_ = 0;
    }
  }

  // --- one sequence: instantiate, random calls, free ---
  void Sequence(int s) {
    // Everything belonging to the previous sequence is dropped first: its trace, its messages, the
    // allocator's counts and the handles and string pointers of instances that no longer exist.
    // The random generator is deliberately left as it is.
    sequence_ = s;
    trace_.clear();
    importer_.ClearLog();
    Allocator::Get().Reset();
    fatal_ = false;
    for (fmi2FMUstate& st : states_) st = nullptr;
    strings_.clear();

    // A NULL instance name, drawn once in ten, must still give an instance, as the assertion below
    // accepts no refusal.
    c_ = fmi_.fmi2Instantiate(Chance(10) ? nullptr : "fuzz", case_.kind, case_.guid, "",
                              importer_.Callbacks(), fmi2False, Chance(50));
    ASSERT_NE(c_, nullptr) << importer_.LogText();
    trace_ += "fmi2Instantiate\n";
    // Half the sequences have a second instance, of either kind, that takes turns with the first.
    const bool two = Chance(50);
    if (two) {
      // The two kinds are 0 and 1, so 1 - kind is the other one. case_.kind keeps describing the
      // sequence and not the current instance: after a swap, co-simulation calls can go to a
      // model-exchange instance and the reverse.
      c2_ = fmi_.fmi2Instantiate("two", Chance(50) ? case_.kind : static_cast<fmi2Type>(1 - case_.kind),
                                 case_.guid, "", importer_.Callbacks(), fmi2False, Chance(50));
      ASSERT_NE(c2_, nullptr) << importer_.LogText();
      for (fmi2FMUstate& st : states2_) st = nullptr;
    }
    const int calls = 1 + static_cast<int>(Below(static_cast<uint32_t>(case_.longest)));
    for (int i = 0; i < calls && !fatal_; ++i) {
      if (two && Chance(30)) {
        // The handles move together with their instance, so that c_ and states_ are used as a pair
        // by all other methods. The remembered strings are dropped instead, as their pointers came
        // from the instance now set aside.
        std::swap(c_, c2_);
        for (int k = 0; k < 3; ++k) std::swap(states_[k], states2_[k]);
        strings_.clear();
        trace_ += "(other instance)\n";
      }
      Mark();
      // Armed for 3 rounds in 100, with one of the next 12 allocations failing. When the round is
      // a Drive(), the failure can strike in any of its many calls, not just the first.
      const bool failAllocation = Chance(3);
      if (failAllocation) {
        const long n = 1 + Below(12);
        Allocator::Get().FailAt(n);
        trace_ += "(allocation " + std::to_string(n) + " from now fails)\n";
      }
      OneCall();
      // Disarms a failure the round did not use up. Left armed, it would strike in a later round
      // that the trace does not mark, or in the clean-up.
      Allocator::Get().FailAt(0);
      if (::testing::Test::HasFailure()) return;
    }
    Mark();
    // The saved states go before their instance, because fmi2FreeFMUstate needs a living
    // component. This also runs after a fatal status, so the block count below holds for sequences
    // cut short as well.
    for (fmi2FMUstate& st : states_)
      if (st != nullptr) Check("fmi2FreeFMUstate", fmi_.fmi2FreeFMUstate(c_, &st));
    fmi_.fmi2FreeInstance(c_);
    c_ = nullptr;
    if (two) {
      for (fmi2FMUstate& st : states2_)
        if (st != nullptr) Check("fmi2FreeFMUstate", fmi_.fmi2FreeFMUstate(c2_, &st));
      fmi_.fmi2FreeInstance(c2_);
      // Back to NULL, which is how OneCall() tells in a later sequence that there is no second
      // instance.
      c2_ = nullptr;
    }
    // Meaningful only here, after both instances and their saved states are gone. The allocator is
    // shared by the whole process, so any instance still alive would count as a leak.
    EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked\n" << Where();
    EXPECT_EQ(Allocator::Get().DoubleFrees(), 0) << Where();
    EXPECT_EQ(Allocator::Get().UnknownFrees(), 0) << Where();
    Allocator::Get().Reset();
  }

  // A call toward a running simulation, so that the sequences reach every state.
  void Progress() {
    // Eight equal draws, two of them for fmi2NewDiscreteStates, as the event iteration may need
    // several passes before continuous time can be entered. The order is random, so many of these
    // calls arrive in a state that does not allow them.
    switch (Below(8)) {
      case 0:
        Check("fmi2SetupExperiment",
              fmi_.fmi2SetupExperiment(c_, Chance(50), Pick<double>({1e-6, 1e-4, 0.0, -1.0}), 0.0,
                                       Chance(40), Pick<double>({1.0, 10.0, 0.0})));
        break;
      case 1: Check("fmi2EnterInitializationMode", fmi_.fmi2EnterInitializationMode(c_)); break;
      case 2: Check("fmi2ExitInitializationMode", fmi_.fmi2ExitInitializationMode(c_)); break;
      case 3:
      case 4: {
        fmi2EventInfo info{};
        Check("fmi2NewDiscreteStates", fmi_.fmi2NewDiscreteStates(c_, &info));
        break;
      }
      case 5: Check("fmi2EnterContinuousTimeMode", fmi_.fmi2EnterContinuousTimeMode(c_)); break;
      case 6:
        if (case_.kind == fmi2CoSimulation) {
          DoStep(true);
        } else {
          fmi2Boolean enter = 0, terminate = 0;
          Check("fmi2CompletedIntegratorStep",
                fmi_.fmi2CompletedIntegratorStep(c_, fmi2True, &enter, &terminate));
        }
        break;
      default: Check("fmi2EnterEventMode", fmi_.fmi2EnterEventMode(c_)); break;
    }
  }

  // The status is not checked, since the question may be put to an instance that does not answer
  // it. In that case t keeps its initial 0.
  double CurrentTime() {
    double t = 0;
    fmi_.fmi2GetRealStatus(c_, fmi2LastSuccessfulTime, &t);
    return t;
  }

  // With sensible set, the step starts where the last one ended and mostly has a usual size.
  // Otherwise both the start and the size are drawn anew, from lists that include negative,
  // non-finite and extreme values.
  void DoStep(bool sensible) {
    const double t = CurrentTime();
    double cp = t, h = Pick<double>({1e-3, 0.01, 0.1, 0.5});
    // At times a size the unit refuses: below the resolution of the time, or ending at the
    // time that stands for no time event.
    if (Chance(10)) h = Pick<double>({1e-310, 1e-16, 1e100, 1e101});
    if (!sensible) {
      cp = Chance(60) ? t : Pick<double>({0.0, NaN, Inf, -1.0, t + 1e-3, 1e300});
      h = Pick<double>({0.0, 1e-3, 0.1, 1.0, -1.0, NaN, Inf, -Inf, 1e-300, 1e-310, 1e-16, 1e6,
                        1e100, 1e101});
    }
    // std::to_string writes six decimals, so a size of 1e-16 or 1e-310 reads 0.000000 in the
    // trace, just like a true zero.
    trace_ += "  (cp " + std::to_string(cp) + ", h " + std::to_string(h) + ")\n";
    Check("fmi2DoStep", fmi_.fmi2DoStep(c_, cp, h, Chance(50)));
  }

  // Arrays for the value calls, sometimes NULL.
  fmi2ValueReference* References(size_t n) {
    // The bound on BufferSize matters when n is Huge: 256 entries are filled and the call still
    // gets the huge count. The array is shared, so the next call of References() overwrites these
    // entries.
    for (size_t i = 0; i < n && i < BufferSize; ++i) vr_[i] = Reference();
    return vr_;
  }

  // A run from wherever the instance is: initialisation, the event iteration, then a few steps
  // (each call is refused with a warning where the state does not allow it).
  void Drive() {
    if (Chance(50))
      Check("fmi2SetupExperiment", fmi_.fmi2SetupExperiment(c_, Chance(50), 1e-6, 0.0, Chance(30), 10.0));
    // Compared as std::string because the GUID is a C string, and == on two pointers would compare
    // addresses. Four of the six units carry this GUID, so the branch serves all the linear
    // variants.
    if (std::string(case_.guid) == importer::LinearGUID) {
      // The linear stand-ins' fixed step of inline integration, and a time event that stays
      // pending, unusable ones among them.
      const fmi2ValueReference step = importer::Parameter(16), event = importer::Parameter(17);
      // Both values are drawn even when neither is set below, and each may be set without the
      // other.
      const double h = Pick<double>({0.01, 0.0, -1.0, NaN, 1e-300, Inf});
      const double pending = Pick<double>({0.0, 0.0, 0.05, -1.0, NaN});
      if (Chance(30)) Check("fmi2SetReal", fmi_.fmi2SetReal(c_, &step, 1, &h));
      if (Chance(20)) Check("fmi2SetReal", fmi_.fmi2SetReal(c_, &event, 1, &pending));
    }
    Check("fmi2EnterInitializationMode", fmi_.fmi2EnterInitializationMode(c_));
    Check("fmi2ExitInitializationMode", fmi_.fmi2ExitInitializationMode(c_));
    const int steps = 1 + static_cast<int>(Below(6));
    // Decided by the kind of the case, so the second instance may be driven along the path of the
    // other kind.
    if (case_.kind == fmi2CoSimulation) {
      // Steps with input derivatives, output derivatives and a roll-back to a saved state.
      const fmi2ValueReference input = importer::Input(0), output = importer::Output(0);
      const fmi2Integer order = 1;
      const double slope = Value();
      // One of three slots, which may still hold a state from an earlier call. If the save below
      // is skipped or refused, the restore at the end gets that older state, or NULL.
      fmi2FMUstate& saved = states_[Below(3)];
      if (Chance(50)) Check("fmi2GetFMUstate", fmi_.fmi2GetFMUstate(c_, &saved));
      for (int i = 0; i < steps; ++i) {
        if (Chance(50))
          Check("fmi2SetRealInputDerivatives",
                fmi_.fmi2SetRealInputDerivatives(c_, &input, 1, &order, &slope));
        DoStep(true);
        if (Chance(20)) Jacobian();
        double d = 0;
        if (Chance(50))
          Check("fmi2GetRealOutputDerivatives",
                fmi_.fmi2GetRealOutputDerivatives(c_, &output, 1, &order, &d));
      }
      if (Chance(50)) Check("fmi2SetFMUstate", fmi_.fmi2SetFMUstate(c_, saved));
      return;
    }
    fmi2EventInfo info{};
    // Set by hand so that the loop is entered. A refused call that leaves info alone is repeated
    // up to the limit of 5; the limit also ends an iteration that never settles.
    info.newDiscreteStatesNeeded = fmi2True;
    for (int i = 0; i < 5 && info.newDiscreteStatesNeeded; ++i)
      Check("fmi2NewDiscreteStates", fmi_.fmi2NewDiscreteStates(c_, &info));
    Check("fmi2EnterContinuousTimeMode", fmi_.fmi2EnterContinuousTimeMode(c_));
    fmi2FMUstate& saved = states_[Below(3)];
    if (Chance(50)) Check("fmi2GetFMUstate", fmi_.fmi2GetFMUstate(c_, &saved));
    for (int i = 0; i < steps; ++i) {
      if (Chance(30)) Jacobian();
      // Zero-filled, so that after a refused getter the loop below still works on defined numbers.
      // The counts 47 and 108 are passed to every unit, whatever its size, and the buffers hold
      // both.
      double x[BufferSize] = {}, dx[BufferSize] = {}, z[BufferSize] = {};
      const double t = CurrentTime() + 0.01;
      Check("fmi2GetContinuousStates", fmi_.fmi2GetContinuousStates(c_, x, 47));
      Check("fmi2GetDerivatives", fmi_.fmi2GetDerivatives(c_, dx, 47));
      // An explicit Euler step of 0.01, the same as the advance of t: a state of 1 with derivative
      // -1 becomes 0.99. It need not be accurate, only move the states along.
      for (size_t k = 0; k < BufferSize; ++k) x[k] += 0.01 * dx[k];
      Check("fmi2SetTime", fmi_.fmi2SetTime(c_, t));
      Check("fmi2SetContinuousStates", fmi_.fmi2SetContinuousStates(c_, x, 47));
      Check("fmi2GetEventIndicators", fmi_.fmi2GetEventIndicators(c_, z, 108));
      // The answers are not used: the loop goes on stepping even if the unit asks for event mode
      // or for the end of the simulation.
      fmi2Boolean enter = 0, terminate = 0;
      Check("fmi2CompletedIntegratorStep",
            fmi_.fmi2CompletedIntegratorStep(c_, fmi2True, &enter, &terminate));
    }
    if (Chance(50)) Check("fmi2SetFMUstate", fmi_.fmi2SetFMUstate(c_, saved));
  }

  // A directional derivative of the state derivatives and the output by states and the input.
  void Jacobian() {
    // The call takes the first 1 to 4 entries of each list, so the output and the input, standing
    // last, take part only when the count is 4.
    const fmi2ValueReference unknowns[4] = {importer::Derivative(0), importer::Derivative(1),
                                            importer::Derivative(2), importer::Output(0)};
    const fmi2ValueReference knowns[4] = {importer::State(0), importer::State(1),
                                          importer::State(2), importer::Input(0)};
    double seed[4], result[4];
    for (double& v : seed) v = Pick<double>({0.0, 1.0, -2.0});
    Check("fmi2GetDirectionalDerivative",
          fmi_.fmi2GetDirectionalDerivative(c_, unknowns, 1 + Below(4), knowns, 1 + Below(4), seed,
                                            result));
  }

  void OneCall() {
    // About 8 rounds in 100 are a Drive() and 30% of the rest, some 28, a Progress(). The
    // remaining 64 are spread over the switch, roughly 1.5 for each of its 44 draws.
    if (Chance(8)) return Drive();
    if (Chance(30)) return Progress();
    double* reals = Chance(5) ? nullptr : reals_;
    // Refilled each round because the getters write their results into the same array. It is
    // filled even if reals is NULL, as GetValues() and SetValues() use reals_ directly.
    for (size_t i = 0; i < BufferSize; ++i) reals_[i] = Value();
    // The bound must grow with the cases: a label of 44 or more would never be drawn.
    switch (Below(44)) {
      case 0: fmi_.fmi2GetTypesPlatform(); trace_ += "fmi2GetTypesPlatform\n"; break;
      case 1: fmi_.fmi2GetVersion(); trace_ += "fmi2GetVersion\n"; break;
      case 2: {
        const fmi2String categories[] = {"logAll", nullptr, "logStatusError"};
        // A NULL list comes with a count of 0 or of 3, the second promising entries that are not
        // there. A real list always comes with 3 and has a NULL entry in the middle.
        const bool none = Chance(30);
        Check("fmi2SetDebugLogging",
              fmi_.fmi2SetDebugLogging(c_, Chance(60), none && Chance(50) ? 0 : 3,
                                       none ? nullptr : categories));
        break;
      }
      case 3: {
        // A second instance beside the first, freed at once; or a refused instantiation.
        const char* guid = Chance(50) ? case_.guid : Pick<const char*>({"{wrong}", nullptr, "%s%n"});
        const int type = Chance(80) ? case_.kind : Pick<int>({2, -1});
        // Callbacks missing, or a record without a logger or without an allocator.
        static fmi2CallbackFunctions partial;
        // Copied afresh each time, because the lines below knock members out and the record is
        // static. Being static, it also stays valid for as long as an instance might refer to it.
        partial = *importer_.Callbacks();
        // A 0 passes no record at all, 1 to 3 each remove one callback, and 4 to 9 leave the
        // record complete, so about 6 in 10 tries can succeed.
        const uint32_t which = Below(10);
        if (which == 1) partial.logger = nullptr;
        if (which == 2) partial.allocateMemory = nullptr;
        if (which == 3) partial.freeMemory = nullptr;
        fmi2Component other = fmi_.fmi2Instantiate("second", static_cast<fmi2Type>(type), guid,
                                                   nullptr, which == 0 ? nullptr : &partial,
                                                   fmi2False, Chance(50));
        trace_ += std::string("fmi2Instantiate (second) -> ") + (other ? "instance" : "NULL") + "\n";
        if (other != nullptr) {
          if (Chance(50)) Check("fmi2EnterInitializationMode", fmi_.fmi2EnterInitializationMode(other));
          fmi_.fmi2FreeInstance(other);
        }
        // Freeing NULL has to be harmless. There is no status to check, so a fault would show as a
        // crash.
        fmi_.fmi2FreeInstance(nullptr);
        break;
      }
      case 4: Check("fmi2Reset", fmi_.fmi2Reset(c_)); break;
      case 5:
        Check("fmi2SetupExperiment",
              fmi_.fmi2SetupExperiment(c_, Chance(50), Value(), Time(), Chance(50), Time()));
        break;
      case 6: Check("fmi2EnterInitializationMode", fmi_.fmi2EnterInitializationMode(c_)); break;
      case 7: Check("fmi2ExitInitializationMode", fmi_.fmi2ExitInitializationMode(c_)); break;
      case 8: Check("fmi2Terminate", fmi_.fmi2Terminate(c_)); break;
      // The same call as case 4, which makes a reset twice as likely as a terminate.
      case 9: Check("fmi2Reset", fmi_.fmi2Reset(c_)); break;
      case 10: case 11: case 12: case 13: GetValues(Below(4)); break;
      case 14: case 15: case 16: case 17: SetValues(Below(4)); break;
      case 18: {
        // At times into a handle of the other instance, which may be of the other kind.
        fmi2FMUstate* handles = c2_ != nullptr && Chance(20) ? states2_ : states_;
        // The slot chosen may be empty or already hold a state, so both a first save and a save
        // over an existing one occur.
        fmi2FMUstate* handle = Chance(10) ? nullptr : &handles[Below(3)];
        Check("fmi2GetFMUstate", fmi_.fmi2GetFMUstate(c_, handle));
        break;
      }
      case 19: {
        fmi2FMUstate* handles = c2_ != nullptr && Chance(20) ? states2_ : states_;
        Check("fmi2SetFMUstate", fmi_.fmi2SetFMUstate(c_, handles[Below(3)]));
        break;
      }
      case 20: {
        // A handle freed already is NULL in the importer's variable: freeing it again is a no-op.
        fmi2FMUstate* handle = Chance(10) ? nullptr : &states_[Below(3)];
        Check("fmi2FreeFMUstate", fmi_.fmi2FreeFMUstate(c_, handle));
        break;
      }
      case 21: {
        size_t size = 0;
        Check("fmi2SerializedFMUstateSize",
              fmi_.fmi2SerializedFMUstateSize(c_, states_[Below(3)], Chance(50) ? &size : nullptr));
        break;
      }
      case 22: {
        // Only 16 bytes stand behind the pointer, even when the size passed is Huge.
        fmi2Byte bytes[16];
        Check("fmi2SerializeFMUstate",
              fmi_.fmi2SerializeFMUstate(c_, states_[Below(3)], Chance(50) ? bytes : nullptr,
                                         Chance(50) ? sizeof bytes : Huge));
        break;
      }
      case 23: {
        const fmi2Byte bytes[16] = {};
        fmi2FMUstate st = nullptr;
        Check("fmi2DeSerializeFMUstate",
              fmi_.fmi2DeSerializeFMUstate(c_, Chance(50) ? bytes : nullptr, Chance(50) ? 16 : Huge,
                                           Chance(50) ? &st : nullptr));
        break;
      }
      case 24: {
        const size_t nu = Count() % 5, nk = Count() % 5;
        fmi2ValueReference unknowns[4], knowns[4];
        // All four entries are filled whatever the counts, which are 0 to 4 after the remainder
        // and so never pass the end of the arrays.
        for (size_t i = 0; i < 4; ++i) unknowns[i] = Reference(), knowns[i] = Reference();
        double seed[4], result[4];
        for (double& v : seed) v = Chance(70) ? Pick<double>({0.0, 1.0, -1.0, 0.5}) : Value();
        // NULL arrays with nonzero counts; a huge count only with the unknowns NULL.
        const bool nulls = Chance(15), huge = nulls && Chance(30);
        Check("fmi2GetDirectionalDerivative",
              fmi_.fmi2GetDirectionalDerivative(
                  c_, huge || (nulls && Chance(50)) ? nullptr : unknowns, huge ? Huge : nu,
                  nulls && Chance(50) ? nullptr : knowns, nk, nulls && Chance(50) ? nullptr : seed,
                  nulls && Chance(50) ? nullptr : result));
        break;
      }
      case 25: Check("fmi2EnterEventMode", fmi_.fmi2EnterEventMode(c_)); break;
      case 26: {
        fmi2EventInfo info{};
        Check("fmi2NewDiscreteStates", fmi_.fmi2NewDiscreteStates(c_, Chance(10) ? nullptr : &info));
        break;
      }
      case 27: Check("fmi2EnterContinuousTimeMode", fmi_.fmi2EnterContinuousTimeMode(c_)); break;
      case 28: {
        fmi2Boolean enter = 0, terminate = 0;
        Check("fmi2CompletedIntegratorStep",
              fmi_.fmi2CompletedIntegratorStep(c_, Chance(50), Chance(10) ? nullptr : &enter,
                                               Chance(10) ? nullptr : &terminate));
        break;
      }
      case 29: Check("fmi2SetTime", fmi_.fmi2SetTime(c_, Time())); break;
      case 30:
        // The conditional binds last: a NULL array or the 5% chance selects Huge, anything else
        // Count(). Huge can thus meet a real array of 256 entries, and the unit must compare the
        // count with its own before using the array. The next four cases do the same.
        Check("fmi2SetContinuousStates",
              fmi_.fmi2SetContinuousStates(c_, reals, reals == nullptr || Chance(5) ? Huge : Count()));
        break;
      case 31:
        Check("fmi2GetDerivatives",
              fmi_.fmi2GetDerivatives(c_, reals, reals == nullptr || Chance(5) ? Huge : Count()));
        break;
      case 32:
        Check("fmi2GetEventIndicators",
              fmi_.fmi2GetEventIndicators(c_, reals, reals == nullptr || Chance(5) ? Huge : Count()));
        break;
      case 33:
        Check("fmi2GetContinuousStates",
              fmi_.fmi2GetContinuousStates(c_, reals, reals == nullptr || Chance(5) ? Huge : Count()));
        break;
      case 34:
        Check("fmi2GetNominalsOfContinuousStates",
              fmi_.fmi2GetNominalsOfContinuousStates(c_, reals,
                                                     reals == nullptr || Chance(5) ? Huge : Count()));
        break;
      case 35:
      case 36: {
        const size_t n = Chance(10) ? Huge : Count() % 5;
        fmi2Integer order[4];
        // Mostly 1, otherwise 0 to 4, and now and then 2 less, so down to -2. The cast comes
        // before the subtraction because Below() is unsigned, where 0 - 2 would wrap to a large
        // number.
        for (fmi2Integer& o : order) o = static_cast<fmi2Integer>(Chance(70) ? 1 : Below(5)) - (Chance(10) ? 2 : 0);
        const bool nulls = Chance(15);
        const fmi2ValueReference* refs = nulls && Chance(50) ? nullptr : References(4);
        const fmi2Integer* orders = nulls && Chance(50) ? nullptr : order;
        // The arrays hold real data for a few entries only, so a Huge count must come with at
        // least one NULL array for the unit to refuse. If all three are present, the values are
        // taken away.
        if (n == Huge && refs != nullptr && orders != nullptr && reals != nullptr) reals = nullptr;
        if (Below(2) == 0)
          Check("fmi2SetRealInputDerivatives",
                fmi_.fmi2SetRealInputDerivatives(c_, refs, n, orders, reals));
        else
          Check("fmi2GetRealOutputDerivatives",
                fmi_.fmi2GetRealOutputDerivatives(c_, refs, n, orders, reals));
        break;
      }
      case 37: DoStep(false); break;
      case 38: Check("fmi2CancelStep", fmi_.fmi2CancelStep(c_)); break;
      case 39: {
        fmi2Status st = fmi2OK;
        Check("fmi2GetStatus", fmi_.fmi2GetStatus(c_, StatusKind(), Chance(50) ? &st : nullptr));
        break;
      }
      case 40: {
        double v = 0;
        Check("fmi2GetRealStatus", fmi_.fmi2GetRealStatus(c_, StatusKind(), Chance(20) ? nullptr : &v));
        break;
      }
      case 41: {
        fmi2Integer v = 0;
        Check("fmi2GetIntegerStatus",
              fmi_.fmi2GetIntegerStatus(c_, StatusKind(), Chance(50) ? nullptr : &v));
        break;
      }
      case 42: {
        fmi2Boolean v = 0;
        Check("fmi2GetBooleanStatus",
              fmi_.fmi2GetBooleanStatus(c_, StatusKind(), Chance(20) ? nullptr : &v));
        break;
      }
      default: {
        fmi2String v = nullptr;
        Check("fmi2GetStringStatus",
              fmi_.fmi2GetStringStatus(c_, StatusKind(), Chance(50) ? nullptr : &v));
        break;
      }
    }
  }

  fmi2StatusKind StatusKind() {
    // 0 to 3 are the four kinds FMI 2.0 defines; -1 and 99 lie outside them and test the unit's
    // default branch.
    return static_cast<fmi2StatusKind>(Chance(80) ? static_cast<int>(Below(4)) : Pick<int>({-1, 99}));
  }
  // The getters: arrays of n, NULL arrays with a nonzero count, or huge counts with NULL.
  void GetValues(uint32_t type) {
    size_t n = Count() % 5;
    const bool nullRefs = Chance(7), nullValues = Chance(7);
    // Huge is allowed only when one of the arrays is NULL. With both present n stays at 0 to 4,
    // well inside the buffers.
    if ((nullRefs || nullValues) && Chance(50)) n = Huge;
    const fmi2ValueReference* refs = nullRefs ? nullptr : References(n);
    switch (type) {
      case 0:
        Check("fmi2GetReal", fmi_.fmi2GetReal(c_, refs, n, nullValues ? nullptr : reals_));
        break;
      case 1:
        Check("fmi2GetInteger", fmi_.fmi2GetInteger(c_, refs, n, nullValues ? nullptr : ints_));
        break;
      case 2:
        Check("fmi2GetBoolean", fmi_.fmi2GetBoolean(c_, refs, n, nullValues ? nullptr : ints_));
        break;
      default: {
        fmi2String texts[BufferSize] = {};
        const fmi2Status s = fmi_.fmi2GetString(c_, refs, n, nullValues ? nullptr : texts);
        Check("fmi2GetString", s);
        // Entries are read only after an accepted call that had an array to write to. The pointers
        // are kept, not copies of the texts, so SetValues() can later hand the unit its own
        // buffer.
        if (s == fmi2OK && !nullValues)
          for (size_t i = 0; i < n; ++i)
            if (texts[i] != nullptr) strings_.push_back(texts[i]);
        break;
      }
    }
  }

  void SetValues(uint32_t type) {
    size_t n = Count() % 5;
    const bool nullRefs = Chance(7), nullValues = Chance(7);
    if ((nullRefs || nullValues) && Chance(50)) n = Huge;
    const fmi2ValueReference* refs = nullRefs ? nullptr : References(n);
    switch (type) {
      case 0:
        Check("fmi2SetReal", fmi_.fmi2SetReal(c_, refs, n, nullValues ? nullptr : reals_));
        break;
      case 1:
      case 2: {
        // Booleans get the same numbers as integers, so values other than 0 and 1 reach
        // fmi2SetBoolean. The refill is also needed because the getters write into ints_.
        for (size_t i = 0; i < BufferSize; ++i)
          ints_[i] = Pick<fmi2Integer>({0, 1, -1, 2, 7, -999, 100000});
        if (type == 1)
          Check("fmi2SetInteger", fmi_.fmi2SetInteger(c_, refs, n, nullValues ? nullptr : ints_));
        else
          Check("fmi2SetBoolean", fmi_.fmi2SetBoolean(c_, refs, n, nullValues ? nullptr : ints_));
        break;
      }
      default: {
        // Texts of every length, NULL entries, and values the getter handed out (valid until
        // the string changes, the instance is reset or freed: the buffers stay until the free).
        static const std::string longText(600, 'x');
        fmi2String texts[BufferSize];
        for (size_t i = 0; i < BufferSize; ++i) {
          // Four outcomes are fixed: empty, 600 characters, NULL and the short text. The fifth, k
          // = 4, reuses a string from the getter, and falls back to the short text while none has
          // been collected.
          const uint32_t k = Below(5);
          texts[i] = k == 0 ? "" : k == 1 ? longText.c_str() : k == 2 ? nullptr : "text";
          if (k == 4 && !strings_.empty()) texts[i] = strings_[Below(static_cast<uint32_t>(strings_.size()))];
        }
        Check("fmi2SetString", fmi_.fmi2SetString(c_, refs, n, nullValues ? nullptr : texts));
        break;
      }
    }
  }

  const importer::Functions& fmi_;
  const UnitCase& case_;
  std::mt19937 random_;
  // Supplies the callbacks of all instances, so their messages arrive in one log, and a message
  // does not tell Check() which instance it came from.
  Importer importer_;
  fmi2Component c_ = nullptr;
  fmi2FMUstate states_[3] = {};
  fmi2Component c2_ = nullptr;
  fmi2FMUstate states2_[3] = {};
  std::vector<fmi2String> strings_;
  fmi2ValueReference vr_[BufferSize] = {};
  double reals_[BufferSize] = {};
  fmi2Integer ints_[BufferSize] = {};
  // Index of the first log record that belongs to the call being judged. It must never exceed the
  // log's length, hence the reset wherever the log is cleared during a sequence.
  size_t logMark_ = 0;
  bool fatal_ = false;
  int sequence_ = 0;
  std::string trace_;
};

// The fixture holds nothing: each test loads its own unit and builds its own fuzzer, so one case
// leaves the random choices of the others alone.
class Robustness : public ::testing::TestWithParam<UnitCase> {};

// Guards the whole FMI surface against a careless importer: no crash, valid statuses, errors
// reported, no leak and no double free after fmi2FreeInstance, for every unit and both kinds.
TEST_P(Robustness, RandomCallSequences) {
  const UnitCase& k = GetParam();
  Unit unit(k.path.c_str());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  // Asked separately from Loaded(), as a unit may count as loaded and still carry an error text;
  // the fuzzer would then call functions of a unit that is not fully usable.
  ASSERT_TRUE(unit.Error().empty()) << unit.Error();
  uint32_t seed = 20261231u + static_cast<uint32_t>(k.kind);
  // A polynomial hash in 32-bit unsigned arithmetic, where overflow wraps in a defined way. The
  // kind enters before the name, so for the five letters of Plant the seeds of the two kinds end
  // up 31^5 = 28629151 apart, modulo 2^32.
  for (const char* p = k.name; *p != '\0'; ++p) seed = seed * 31 + static_cast<uint32_t>(*p);
  // The fuzzer is a temporary that ends with this statement, before unit goes out of scope, so its
  // reference to the function table stays valid throughout.
  Fuzzer(unit, k, seed).Run();
}

// Two kinds times six units make 12 cases. The last two numbers of an entry are the sequences and
// the most rounds in each; a round can hold many FMI calls when it is a Drive().
std::vector<UnitCase> Cases() {
  std::vector<UnitCase> cases;
  for (fmi2Type kind : {fmi2ModelExchange, fmi2CoSimulation}) {
    cases.push_back({"Plant", importer::UnitPath(), ZENTRICE_MODEL_GUID, kind, 12, 60});
    cases.push_back({"Standin", importer::StandinUnitPath(), importer::StandinGUID, kind, 20, 60});
    cases.push_back({"Linear", importer::LinearUnitPath(), importer::LinearGUID, kind, 20, 60});
    cases.push_back({"Stateless", importer::LinearVariantPath("ZentriceStateless"),
                     importer::LinearGUID, kind, 12, 60});
    cases.push_back({"FullAccess", importer::LinearVariantPath("ZentriceLinearFullAccess"),
                     importer::LinearGUID, kind, 12, 60});
    cases.push_back({"Analytic", importer::LinearVariantPath("ZentriceLinearAnalytic"),
                     importer::LinearGUID, kind, 12, 60});
  }
  return cases;
}

// Each case becomes a test of its own, for example Units/Robustness.RandomCallSequences/PlantME,
// which can be selected with a filter and repeats the same choices when run alone, as its seed
// depends on nothing but name and kind.
INSTANTIATE_TEST_SUITE_P(Units, Robustness, ::testing::ValuesIn(Cases()), Name);

}  // namespace
