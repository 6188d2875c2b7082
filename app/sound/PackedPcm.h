#pragma once
// A rendered effect kept packed, without losing a step: its 16-bit samples in blocks of
// `blockLength`, each sample guessed from the ones before it (by the rule, of four, that guesses
// the block best) and only the miss kept, in as few bits as the block's largest miss needs. The
// game's tones are smooth, so an effect takes about a third of its 16-bit size. A reader plays
// the samples back in order, a block at a time, without allocating. No Qt.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvane {

class PackedPcm {
public:
    static constexpr std::size_t blockLength = 32;

    PackedPcm() = default;
    // Sample k sounds as `scale * samples[k]`.
    PackedPcm(const std::vector<std::int16_t>& samples, float scale);

    std::size_t length() const { return length_; }
    float scale() const { return scale_; }
    // The memory the packed samples take.
    std::size_t bytes() const { return bytes_.capacity(); }
    // Every sample again, exactly as given.
    std::vector<std::int16_t> unpack() const;

    // Plays one effect's samples from the start.
    class Reader {
    public:
        Reader() = default;
        explicit Reader(const PackedPcm& pcm) : pcm_(&pcm) {}

        // Still has samples to give.
        bool playing() const { return pcm_ != nullptr; }
        // Adds the next samples, up to `frames`, each times the effect's scale, into `out`;
        // once the last is given, stops playing.
        void addTo(float* out, std::size_t frames);

    private:
        // Unpacks the next block into `block_`.
        void unpackBlock();

        const PackedPcm* pcm_ = nullptr;
        // Where the next block starts in the packed bytes, and how many samples came before it.
        std::size_t byte_ = 0;
        std::size_t given_ = 0;
        std::array<std::int16_t, blockLength> block_{};
        std::size_t blockSize_ = 0;
        std::size_t at_ = 0;
        // The last three samples unpacked, newest first: what the guesses start from.
        std::array<std::int32_t, 3> last_{};
    };

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t length_ = 0;
    float scale_ = 0;
};

}  // namespace halvane
