// The model's GUID: the unit accepts only this text as fmuGUID in fmi2Instantiate.
#pragma once

#define ZENTRICE_MODEL_GUID "{6b18bd97-49fd-48ca-b7fc-cf4b1a099f9c}"

// Counts an importer reads from the model description: continuous states and event indicators,
// and the lengths of the other arrays that value references index.
#define ZENTRICE_MODEL_STATES 47
#define ZENTRICE_MODEL_EVENT_INDICATORS 108
#define ZENTRICE_MODEL_PARAMETERS 1033
#define ZENTRICE_MODEL_OUTPUTS 0
#define ZENTRICE_MODEL_INPUTS 0
#define ZENTRICE_MODEL_AUXILIARIES 2364
