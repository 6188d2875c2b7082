// Developer tool, not part of the game: writes every sound effect variant and a drone walk
// through the story stages to 16-bit mono WAV files, so a person can listen to them.
//
//   halvane-wavdump [folder]      (default: the current folder)

#include "sound/Drone.h"
#include "sound/Sfx.h"
#include "sound/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace halvane;

namespace {

void put16(std::ofstream& out, std::uint16_t v)
{
    const char b[2] = {char(v & 0xff), char(v >> 8)};
    out.write(b, 2);
}

void put32(std::ofstream& out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

bool writeWav(const std::filesystem::path& path, const std::vector<float>& samples)
{
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);                      // format chunk size
    put16(out, 1);                       // PCM
    put16(out, 1);                       // mono
    put32(out, SoundSynth::sampleRate);
    put32(out, SoundSynth::sampleRate * 2);  // bytes per second
    put16(out, 2);                       // bytes per frame
    put16(out, 16);                      // bits per sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (float x : samples) put16(out, std::uint16_t(std::int16_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f))));
    return bool(out);
}

// The drone as a chapter might move it: each stage in turn, the watcher's attention, then calm.
std::vector<float> droneWalk()
{
    struct Step {
        int stage;
        float danger;
        int seconds;
    };
    const Step steps[] = {{0, 0, 8}, {1, 0, 8}, {2, 0, 8}, {3, 0, 8}, {3, 1, 8}, {0, 0, 8}};
    SoundSynth::Drone drone;
    std::vector<float> out;
    std::vector<float> block(512);
    for (const Step& s : steps) {
        std::printf("  %3zus  stage %d, danger %.0f\n", out.size() / SoundSynth::sampleRate, s.stage, double(s.danger));
        drone.setStage(s.stage);
        drone.setDanger(s.danger);
        for (int left = s.seconds * SoundSynth::sampleRate; left > 0; left -= 512) {
            const int n = std::min(left, 512);
            drone.render(block.data(), n);
            out.insert(out.end(), block.begin(), block.begin() + n);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    int failures = 0;
    auto write = [&](const std::string& name, const std::vector<float>& samples) {
        const auto path = folder / (name + ".wav");
        if (writeWav(path, samples)) {
            std::printf("%s  %zu samples\n", path.string().c_str(), samples.size());
        } else {
            std::fprintf(stderr, "halvane-wavdump: cannot write %s\n", path.string().c_str());
            ++failures;
        }
    };

    for (Sfx s : sfx::allCases)
        for (int v = 0; v < sfx::variantCount(s); ++v)
            write(std::string(sfx::rawValue(s)) + "-" + std::to_string(v), SoundSynth::render(s, v));

    std::printf("drone walk:\n");
    write("drone", droneWalk());
    return failures == 0 ? 0 : 1;
}
