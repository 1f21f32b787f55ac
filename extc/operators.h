// Entries through which generated model code carries out a few built-in operations: the
// checked conversion of an Integer to an enumeration value, the two halves of a moving profile
// (a quantity transported along a domain of unit length, kept in a delay buffer of the
// runtime), and the query whether the current model call runs at an event.
#pragma once

#include "source/arrays.h"

extern "C" {

// toConvert when it lies in 1 .. maxEnumValue; otherwise the model call ends with the
// condition text and the message.
int IntegerToEnumeration(int toConvert, int maxEnumValue, const char* message);

// A moving profile of bufferSize points with the initial points x + initialPoints[i] holding
// initialValues[i] (0.0 everywhere for empty vectors); returns its buffer number.
int SpatialProfileInit(int bufferSize, double x, int unused, RealArray initialPoints,
                       RealArray initialValues);

struct SpatialProfileValues {
  double out0;
  double out1;
};
// Stores the inflow (with store set) and reads both ends of the profile at distance x. A
// buffer number that names no live profile ends the model call.
SpatialProfileValues SpatialProfileEval(int buffer, double in0, double in1, double x,
                                        int positiveVelocity, int store);

// The event flag of the model call running on this thread, or of the static default instance
// data when no instance is current.
int EventPhaseFlag();

// Generated with its body switched off in this model: returns at once.
void StateReferenceShift(int flag, double* x, double* reference);

}  // extern "C"
