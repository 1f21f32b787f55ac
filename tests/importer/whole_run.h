// A whole run of the real unit from 0 to its stop time, in model exchange or in co-simulation,
// recording at every communication point and every event the status of the calls made since
// the last record and the states, derivatives, auxiliaries and event indicators read back.
// The tests of the whole model and its benchmark share it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "importer/harness.h"

namespace importer {

struct WholeRunOptions {
  fmi2Type mode = fmi2CoSimulation;
  double stop = 1000.0;
  double step = 1.0;         // communication step (co-simulation) or record interval
  double eulerStep = 0.02;   // model exchange: the fixed step of the explicit Euler integrator
  double tolerance = 1e-6;   // the set-up's tolerance (co-simulation: CVODE's relative one)
  bool record = true;        // false: only the statuses (the benchmark)
  Importer* importer = nullptr;  // when given: its log is tallied and cleared at every point
};

struct WholeRunPoint {
  double time;
  bool event;                // recorded after an event iteration (model exchange)
  fmi2Status status;         // the worst status of the calls since the last point
  std::vector<double> x, f, w, z;
};

struct WholeRunRecord {
  std::vector<WholeRunPoint> points;
  std::vector<std::string> failures;  // "<call> at t=<time>: status <s>" for each call not fmi2OK
  std::vector<double> timeEvents;     // model exchange: the times of the time events entered
  double reached = 0.0;               // the last time reached
  bool terminated = false;            // the unit asked to end the simulation
  // The logged messages by status and text, each number in the text replaced by "#", with
  // the count of each ("Warning: ...", "Error: ...").
  std::map<std::string, long> messages;
};

// Initialises the instantiated instance c (set-up 0 to options.stop, initialisation mode) and
// runs it to options.stop. Returns false when some call failed (status above fmi2Warning).
bool RunWhole(const Functions& fmi, fmi2Component c, const WholeRunOptions& options,
              WholeRunRecord& record);

// The record's point at the given time (the last one recorded there), or nullptr.
const WholeRunPoint* PointAt(const WholeRunRecord& record, double time);

}  // namespace importer
