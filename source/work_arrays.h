// The slots of the two work arrays that every model call carries: DUSER (doubles) and IUSER
// (ints). The FMI layer owns both blocks, one pair per instance; the model and the runtime read
// and write them through the arguments of the model function and through the pair registered
// with the runtime. Each slot says who writes it and who reads it.
#pragma once

enum DuserSlot : int {
  // Fixed step of the model's inline integration of co-simulation. Written by the model when it
  // integrates inline, cleared at every initialisation; read by the co-simulation step.
  DuserInlineFixedStep = 0,
  // Step factor of the event-step predictor (1 for a normal step). Written by the predictor,
  // 1 after every initialisation; read by a fixed-step integration that follows the predictor.
  DuserStepFactor = 1,
  // Next time event. Raised to "none pending" by the driver at the start of every event pass,
  // lowered by the model's time-event registration; read by fmi2NewDiscreteStates, the
  // co-simulation step, the driver and the event-step predictor.
  DuserNextTimeEvent = 2,
  // Magnitude scale of the time-event comparisons (the largest |start| of the sample
  // operators). Written by the runtime's time-event functions, cleared at every
  // initialisation; read by them.
  DuserTimeScale = 3,
  DuserCount = 4,
};

enum IuserSlot : int {
  // Mode of the event-step predictor: 0 off, 1 it also scales the state derivatives, any
  // other value it only reports its factor. Nothing in this unit writes it; read by the driver.
  IuserPredictorMode = 0,
  // The message word (its bits: the runtime's messages, relations and statistics headers).
  // Cleared by the driver on every initial call and given its verbose bit on the last allowed
  // event pass; switched by the runtime's log commands and by the model. Read by the driver,
  // the runtime's messages and statistics, the relations and the nonlinear solvers.
  IuserMessages = 1,
  // Solver flags: bit 0 allows inconsistent singular systems. Switched by the runtime's log
  // command; nothing in the FMI layer reads it.
  IuserSolverFlags = 2,
  // 1 while the model is evaluated at perturbed points for a Jacobian. Written by the CVODE
  // Jacobian and the directional derivative around their evaluations; read by the model.
  IuserPerturbed = 3,
  // Non-zero while an integrator drives the model step by step. Cleared by the co-simulation
  // integrator set-up, set by nothing in this unit; read by the model (start-value history).
  IuserIntegratorDriven = 4,
  // Inline integration of co-simulation. Written by the model when it integrates itself,
  // cleared at every initialisation; read by the co-simulation step, the setters, the FMU
  // states and the input and output derivatives.
  IuserInlineIntegration = 5,
  // Step-event request. Set by the model's nonlinear-system sections, cleared by the driver at
  // every event while inline integration is off; read by fmi2CompletedIntegratorStep, the
  // co-simulation step, the CVODE step hook and the driver.
  IuserStepEvent = 6,
  // Not used.
  IuserUnused7 = 7,
  // New-event counter. Incremented by every change of a parameter, every string set and the
  // driver's initial call; read by the driver, which treats a changed count as a new event.
  IuserNewEventCount = 8,
  // Copy of the driver's eventActive, written on every model call; read by the model.
  IuserEventActive = 9,
  // While non-zero the model's initial() test is false even on the initial call. Nothing in
  // this unit writes it; read by the model's initial sections.
  IuserNoInitialSections = 10,
  IuserCount = 11,
};
