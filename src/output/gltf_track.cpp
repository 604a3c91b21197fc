/*
 * Thins per-frame samples into the times and values a glTF animation keeps. Add drops or merges
 * repeats as they arrive. Finish must follow the last Add, since a stepped track may still be
 * holding its last sample back.
 */
#include "output/gltf_track.h"

#include <algorithm>

bool GltfTrack::EqualsKept(size_t fromEnd, const float* value) const {
    if (times_.size() < fromEnd)
        return false;
    const auto kept = values_.end() - static_cast<std::ptrdiff_t>(fromEnd * components_);
    return std::equal(kept, kept + components_, value);
}

void GltfTrack::Keep(float time, const float* value) {
    times_.push_back(time);
    values_.insert(values_.end(), value, value + components_);
}

void GltfTrack::Add(float time, const float* value) {
    const bool same = !last_.empty() && std::equal(last_.begin(), last_.end(), value);
    changes_ = changes_ || (!last_.empty() && !same);
    last_.assign(value, value + components_);
    lastTime_ = time;
    lastKept_ = true;
    if (stepped_) {
        if (same) {
            lastKept_ = false; // held by the sample before it
            return;
        }
        Keep(time, value);
        return;
    }
    // A run of three equal samples: the middle one goes, the run's end moves on.
    if (EqualsKept(1, value) && EqualsKept(2, value)) {
        times_.back() = time;
        return;
    }
    Keep(time, value);
}

void GltfTrack::Hold(float time) {
    // Copied first, because Add reassigns last_ from the pointer it is given.
    const std::vector<float> last = last_;
    Add(time, last.data());
}

void GltfTrack::Finish() {
    if (!lastKept_ && !last_.empty())
        Keep(lastTime_, last_.data());
    lastKept_ = true;
}
