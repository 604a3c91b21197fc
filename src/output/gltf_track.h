#pragma once

#include <cstddef>
#include <vector>

// One animated property sampled once a frame, as glTF keeps it: times in seconds and the values
// at them. Consecutive equal samples are merged, which keeps holds and still stretches exact
// without knowing the motion that made them: a linear track keeps the first and last sample of
// each run (the value is interpolated between them and stays put), a stepped one only the first
// (the value holds until the next). Both keep the last sample, so every track spans the range.
class GltfTrack {
public:
    GltfTrack(int components, bool stepped) : components_(components), stepped_(stepped) {}

    // Samples come in time order.
    void Add(float time, const float* value);
    template <typename Values> void Add(float time, const Values& value) {
        Add(time, value.data());
    }
    // The last value again, at a later time.
    void Hold(float time);
    // Closes the track at the last sample's time.
    void Finish();

    int Components() const { return components_; }
    bool Stepped() const { return stepped_; }
    const std::vector<float>& Times() const { return times_; }
    const std::vector<float>& Values() const { return values_; }
    // The last value added (the previous sample); the track must not be empty.
    const float* Last() const { return last_.data(); }
    bool Empty() const { return last_.empty(); }
    // Whether any two samples differ: a track that never changes needs no animation.
    bool Changes() const { return times_.size() > 1 && changes_; }

private:
    bool EqualsKept(size_t fromEnd, const float* value) const;
    void Keep(float time, const float* value);

    int components_;
    bool stepped_;
    std::vector<float> times_, values_;
    std::vector<float> last_;
    float lastTime_ = 0;
    bool lastKept_ = false;
    bool changes_ = false;
};
