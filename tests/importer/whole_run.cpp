/*
 * Runs one instantiated FMI unit through set-up, initialisation and a whole simulation, and fills
 * the caller's record on the way. RunWhole makes the initialisation calls, then hands over to an
 * explicit Euler loop with event handling for model exchange, or to a row of fmi2DoStep calls for
 * co-simulation. Statuses pass through Check, which holds the worst one until Record stores it in
 * a point and starts afresh. The unit's log is tallied at those same moments, so a call that fails
 * still leaves its trace in the record.
 */
#include "importer/whole_run.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/data/model_guid.h"
#include "model/kit/model_data.h"

namespace importer {
namespace {

constexpr size_t kStates = ZENTRICE_MODEL_STATES;
constexpr size_t kIndicators = ZENTRICE_MODEL_EVENT_INDICATORS;
constexpr size_t kAuxiliaries = ModelAuxiliaryCount;

// The options and the record are held by reference, so both must outlive the runner. RunWhole
// initialises it by member order, and wRefs must be filled before the first Record that reads
// values.
struct Runner {
  const Functions& fmi;
  fmi2Component c;
  const WholeRunOptions& o;
  WholeRunRecord& r;
  fmi2Status worst = fmi2OK;
  std::vector<fmi2ValueReference> wRefs;

  // Notes a call's status; true while it is not worse than a warning.
  bool Check(fmi2Status s, const char* call, double t) {
    if (s != fmi2OK) {
      char text[160];
      std::snprintf(text, sizeof text, "%s at t=%.9g: status %d", call, t, static_cast<int>(s));
      r.failures.push_back(text);
    }
    // Relies on fmi2Status growing with severity. A warning is listed among the failures but lets
    // the run go on; from fmi2Discard up the caller stops.
    worst = std::max(worst, s);
    return s <= fmi2Warning;
  }

  // Messages that differ only in their numbers share one count: "Dyn3.hn = -1.5e3 at t=200" with a
  // warning status becomes "Warning: Dyn3.hn = # at t=#".
  void Tally() {
    if (o.importer == nullptr) return;
    static const char* const names[] = {"OK", "Warning", "Discard", "Error", "Fatal", "Pending"};
    for (const LogRecord& m : o.importer->Log()) {
      std::string key = std::string(m.status <= fmi2Pending ? names[m.status] : "?") + ": ";
      for (size_t i = 0; i < m.message.size();) {
        const char ch = m.message[i];
        // A number starts after a blank or a sign, not inside a name ("Dyn3.hn").
        const bool start = i == 0 || std::strchr(" :=(,", m.message[i - 1]) != nullptr;
        const bool digitNext = i + 1 < m.message.size() && std::isdigit(
                                   static_cast<unsigned char>(m.message[i + 1]));
        const bool number = start && (std::isdigit(static_cast<unsigned char>(ch)) ||
                                      ((ch == '-' || ch == '+') && digitNext));
        if (!number) {
          key += ch;
          ++i;
          continue;
        }
        key += '#';
        ++i;
        while (i < m.message.size() && std::strchr("0123456789.eE+-", m.message[i]) != nullptr) ++i;
      }
      ++r.messages[key];
    }
    // Without this the next tally would count the same messages again.
    o.importer->ClearLog();
  }

  bool Record(double t, bool event) {
    Tally();
    r.reached = t;
    // The point takes the worst status since the last one; the first point therefore also covers
    // the initialisation calls.
    WholeRunPoint p{t, event, worst, {}, {}, {}, {}};
    worst = fmi2OK;
    if (!o.record) {
      r.points.push_back(std::move(p));
      return true;
    }
    p.x.resize(kStates);
    p.f.resize(kStates);
    p.w.resize(kAuxiliaries);
    p.z.resize(kIndicators);
    std::vector<fmi2ValueReference> xRefs(kStates), fRefs(kStates);
    for (size_t k = 0; k < kStates; ++k) {
      xRefs[k] = State(static_cast<unsigned>(k));
      fRefs[k] = Derivative(static_cast<unsigned>(k));
    }
    // The first failing read skips the others, whose vectors stay at zero; the point is stored all
    // the same. In co-simulation z stays zero too.
    bool ok = Check(fmi.fmi2GetReal(c, xRefs.data(), kStates, p.x.data()), "fmi2GetReal(X)", t) &&
              Check(fmi.fmi2GetReal(c, fRefs.data(), kStates, p.f.data()), "fmi2GetReal(F)", t) &&
              Check(fmi.fmi2GetReal(c, wRefs.data(), kAuxiliaries, p.w.data()), "fmi2GetReal(W)", t);
    if (ok && o.mode == fmi2ModelExchange)
      ok = Check(fmi.fmi2GetEventIndicators(c, p.z.data(), kIndicators), "fmi2GetEventIndicators", t);
    p.status = std::max(p.status, worst);
    worst = fmi2OK;
    r.points.push_back(std::move(p));
    return ok;
  }

  bool EventIteration(fmi2EventInfo& info, double t) {
    // info still holds the last iteration's answer, so the flag is raised to get at least one
    // fmi2NewDiscreteStates call.
    info.newDiscreteStatesNeeded = fmi2True;
    while (info.newDiscreteStatesNeeded && !info.terminateSimulation)
      if (!Check(fmi.fmi2NewDiscreteStates(c, &info), "fmi2NewDiscreteStates", t)) return false;
    r.terminated = info.terminateSimulation != fmi2False;
    return true;
  }

  bool ModelExchange() {
    fmi2EventInfo info{};
    // Leaving initialisation mode puts the unit in event mode, so this first iteration needs no
    // fmi2EnterEventMode.
    if (!EventIteration(info, 0.0) ||
        !Check(fmi.fmi2EnterContinuousTimeMode(c), "fmi2EnterContinuousTimeMode", 0.0))
      return false;
    std::vector<double> x(kStates), dx(kStates), z(kIndicators), zPrev(kIndicators);
    if (!Check(fmi.fmi2GetEventIndicators(c, zPrev.data(), kIndicators), "fmi2GetEventIndicators", 0.0) ||
        !Record(0.0, false))
      return false;
    // Counts grid points only, not the extra stops at time events. Grid times are products of this
    // count, so rounding does not add up.
    long steps = 0;
    // With a step of 1 s and an Euler step of 0.02 s, every 50th grid point is recorded.
    const long perRecord = std::lround(o.step / o.eulerStep);
    double t = 0.0;
    while (t < o.stop - 1e-9 && !r.terminated) {
      // The next grid point, or the time event when it comes first.
      const double grid = std::min(o.stop, (steps + 1) * o.eulerStep);
      double next = grid;
      bool timeEvent = info.nextEventTimeDefined && info.nextEventTime <= grid;
      // An event at 0.13 between grid points 0.12 and 0.14 splits that step in two. An event time
      // already past is held at t, so time never runs backwards.
      if (timeEvent) next = std::max(info.nextEventTime, t);
      if (!Check(fmi.fmi2GetContinuousStates(c, x.data(), kStates), "fmi2GetContinuousStates", t) ||
          !Check(fmi.fmi2GetDerivatives(c, dx.data(), kStates), "fmi2GetDerivatives", t))
        return false;
      for (size_t i = 0; i < kStates; ++i) x[i] += (next - t) * dx[i];
      t = next;
      if (t == grid) ++steps;
      fmi2Boolean enterEventMode = fmi2False, terminate = fmi2False;
      if (!Check(fmi.fmi2SetTime(c, t), "fmi2SetTime", t) ||
          !Check(fmi.fmi2SetContinuousStates(c, x.data(), kStates), "fmi2SetContinuousStates", t) ||
          !Check(fmi.fmi2CompletedIntegratorStep(c, fmi2True, &enterEventMode, &terminate),
                 "fmi2CompletedIntegratorStep", t) ||
          !Check(fmi.fmi2GetEventIndicators(c, z.data(), kIndicators), "fmi2GetEventIndicators", t))
        return false;
      bool crossed = false;
      // Zero counts as not positive. A crossing is handled at the end of the step that shows it;
      // its exact time is not sought.
      for (size_t i = 0; i < kIndicators; ++i) crossed = crossed || (zPrev[i] > 0) != (z[i] > 0);
      if (timeEvent) r.timeEvents.push_back(t);
      if (terminate) r.terminated = true;
      if (enterEventMode || crossed || timeEvent) {
        // The indicators are read again because the event may have changed them, and the next step
        // must compare with the values after it.
        if (!Check(fmi.fmi2EnterEventMode(c), "fmi2EnterEventMode", t) || !EventIteration(info, t) ||
            !Check(fmi.fmi2EnterContinuousTimeMode(c), "fmi2EnterContinuousTimeMode", t) ||
            !Check(fmi.fmi2GetEventIndicators(c, z.data(), kIndicators), "fmi2GetEventIndicators", t) ||
            !Record(t, true))
          return false;
      }
      zPrev = z;
      // An event on a recorded grid point, such as 200 s, leaves two points with the same time,
      // the event's first.
      if (t == grid && (steps % perRecord == 0 || t >= o.stop - 1e-9) && !Record(t, false))
        return false;
    }
    return true;
  }

  bool CoSimulation() {
    if (!Record(0.0, false)) return false;
    const long n = std::lround(o.stop / o.step);
    for (long k = 0; k < n && !r.terminated; ++k) {
      const double t = k * o.step;
      const fmi2Status s = fmi.fmi2DoStep(c, t, o.step, fmi2True);
      // A failed step adds no point; its status stays in the failures.
      if (!Check(s, "fmi2DoStep", t)) return false;
      fmi2Boolean terminated = fmi2False;
      // This query bypasses Check, so a unit that declines it does not fail the run.
      if (fmi.fmi2GetBooleanStatus(c, fmi2Terminated, &terminated) == fmi2OK && terminated)
        r.terminated = true;
      if (!Record((k + 1) * o.step, false)) return false;
    }
    return true;
  }
};

}  // namespace

// Points are appended, so a rerun needs an empty record, and an instance that was reset.
bool RunWhole(const Functions& fmi, fmi2Component c, const WholeRunOptions& options,
              WholeRunRecord& record) {
  Runner run{fmi, c, options, record, fmi2OK, {}};
  run.wRefs.resize(kAuxiliaries);
  for (size_t k = 0; k < kAuxiliaries; ++k) run.wRefs[k] = Auxiliary(static_cast<unsigned>(k));
  const fmi2Boolean cs = options.mode == fmi2CoSimulation;
  // cs also serves as the flag that a tolerance is given, so model exchange passes none.
  if (!run.Check(fmi.fmi2SetupExperiment(c, cs, options.tolerance, 0.0, fmi2True, options.stop),
                 "fmi2SetupExperiment", 0.0) ||
      !run.Check(fmi.fmi2EnterInitializationMode(c), "fmi2EnterInitializationMode", 0.0) ||
      !run.Check(fmi.fmi2ExitInitializationMode(c), "fmi2ExitInitializationMode", 0.0))
    return false;
  const bool ok = cs ? run.CoSimulation() : run.ModelExchange();
  // Picks up messages logged after the last point, such as those of a failing step.
  run.Tally();
  return ok;
}

// The search runs on after a match, so the point after an event wins over the event's own. The
// pointer goes stale once points are added.
const WholeRunPoint* PointAt(const WholeRunRecord& record, double time) {
  const WholeRunPoint* found = nullptr;
  for (const WholeRunPoint& p : record.points)
    if (std::fabs(p.time - time) <= 1e-9 * std::max(1.0, std::fabs(time))) found = &p;
  return found;
}

}  // namespace importer
