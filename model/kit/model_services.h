// Services of the model's data record that the model code calls besides the generated
// interface of model_interface.h: the string slots.
#pragma once

#include "model/kit/model_data.h"
#include "source/arrays.h"

// The 50 string slots of 500 characters. A null record means the template.
int StringSlotsInit(ModelInstanceData* data);
void StringSlotSet(ModelInstanceData* data, const char* text, int n);
void StringArraySlotsSet(ModelInstanceData* data, StringArray array, int first);
const char* StringSlotGet(ModelInstanceData* data, int n);
