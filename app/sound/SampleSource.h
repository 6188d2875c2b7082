#pragma once
// What the line to the sound card reads from: mono samples in [-1, 1], pulled on the audio thread.

#include <cstddef>

namespace halvane {

class SampleSource {
public:
    virtual ~SampleSource() = default;
    // Writes `frames` samples. Must never lock or allocate.
    virtual void pull(float* out, std::size_t frames) = 0;
};

}  // namespace halvane
