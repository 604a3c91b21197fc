#pragma once

// A model header that reaches up into the stage: the layer check must turn it away.
#include "stage/stage_painter.h"
