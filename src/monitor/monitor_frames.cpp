/*
 * Readies the show's movie pictures for the frame, then has the monitor draw it offscreen at this
 * size.
 */
#include "monitor/monitor_frames.h"

#include "model/doc.h"
#include "monitor/monitor_view.h"

bool MonitorFrames::Render(const CDoc& doc, const FrameState& frame, std::vector<uint8_t>& rgba) {
    doc.Movies().PrepareMovieFrames(frame);
    return monitor_.RenderOffscreen(frame, width_, height_, rgba);
}
