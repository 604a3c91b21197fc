#pragma once

#include <cstdint>

class CDoc;

// The number of frames in the show: the greatest EndFrame of its scenes (0 with none).
int32_t ShowLength(const CDoc& doc);
