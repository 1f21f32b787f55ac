// A component that reads a simulation block: the one upward include of this tree.
#pragma once

#include "model/simulation/flow.h"
