#pragma once
// Sound for tests: it plays nothing and writes down every effect asked for (with its variant, its
// minimum gap and the moment on the test's clock), the blackout silence and the drone's inputs.

#include "model/Sound.h"
#include "platform/Scheduler.h"

#include <vector>

namespace halvane {

class RecordingSound final : public Sound {
public:
    struct Play {
        Sfx sfx;
        std::optional<int> variant;
        double minGap;
        Scheduler::Duration at;
    };

    explicit RecordingSound(const Scheduler* clock = nullptr) : clock_(clock) {}

    void play(Sfx sfx, std::optional<int> variant, double minGap) override
    {
        plays.push_back({sfx, variant, minGap, clock_ ? clock_->now() : Scheduler::Duration{}});
    }
    void setSilenced(bool value) override
    {
        silenced = value;
        silences.push_back(value);
    }
    void setAmbient(std::int64_t s, double d) override
    {
        stage = s;
        danger = d;
    }
    void apply(const AudioVolumes& v) override { volumes = v; }
    void start() override { ++starts; }

    // The effects played, in order, without their details.
    std::vector<Sfx> effects() const
    {
        std::vector<Sfx> out;
        for (const auto& p : plays) out.push_back(p.sfx);
        return out;
    }
    // The plays of one effect.
    std::vector<Play> of(Sfx sfx) const
    {
        std::vector<Play> out;
        for (const auto& p : plays)
            if (p.sfx == sfx) out.push_back(p);
        return out;
    }

    std::vector<Play> plays;
    bool silenced = false;
    std::vector<bool> silences;
    std::int64_t stage = -1;
    double danger = -1;
    std::optional<AudioVolumes> volumes;
    int starts = 0;

private:
    const Scheduler* clock_;
};

}  // namespace halvane
