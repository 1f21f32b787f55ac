// A simulation block.
#pragma once

#include "model/plant/pipe.h"
