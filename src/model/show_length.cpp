/*
 * Finds the show's length as the greatest scene EndFrame, or 0 with no scenes.
 */
#include "model/show_length.h"

#include "model/doc.h"

#include <algorithm>

int32_t ShowLength(const CDoc& doc) {
    int32_t length = 0;
    for (int i = 0; i < doc.SceneCount(); ++i)
        length = std::max(length, doc.Scene(i)->EndFrame);
    return length;
}
