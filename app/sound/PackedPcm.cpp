#include "sound/PackedPcm.h"

#include <algorithm>

namespace halvane {

namespace {

// The four guesses of a sample from the three before it (newest first): silence, the last
// sample, the line through the last two, the curve through the last three.
constexpr int rules = 4;

std::int32_t guess(int rule, const std::array<std::int32_t, 3>& last)
{
    switch (rule) {
    case 0: return 0;
    case 1: return last[0];
    case 2: return 2 * last[0] - last[1];
    default: return 3 * last[0] - 3 * last[1] + last[2];
    }
}

// A miss folded onto the naturals, small either way first: 0, -1, 1, -2, 2, …
std::uint32_t fold(std::int32_t miss)
{
    return (static_cast<std::uint32_t>(miss) << 1) ^ static_cast<std::uint32_t>(miss >> 31);
}

std::int32_t unfold(std::uint32_t folded)
{
    return static_cast<std::int32_t>(folded >> 1) ^ -static_cast<std::int32_t>(folded & 1);
}

int bitsFor(std::uint32_t value)
{
    int bits = 0;
    for (; value; value >>= 1) ++bits;
    return bits;
}

void remember(std::array<std::int32_t, 3>& last, std::int32_t sample)
{
    last[2] = last[1];
    last[1] = last[0];
    last[0] = sample;
}

// A block starts with one byte: its rule in the low two bits, the bits per miss above them;
// then the misses, packed lowest bit first, the last byte filled out with zeros.
// Unpacks `count` samples from `at` into `out`; returns the bytes the block took.
std::size_t readBlock(const std::uint8_t* at, std::size_t count, std::array<std::int32_t, 3>& last, std::int16_t* out)
{
    const int rule = at[0] & 3;
    const int width = at[0] >> 2;
    const std::uint8_t* next = at + 1;
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    std::uint64_t held = 0;
    int heldBits = 0;
    for (std::size_t k = 0; k < count; ++k) {
        while (heldBits < width) {
            held |= std::uint64_t{*next++} << heldBits;
            heldBits += 8;
        }
        const auto folded = static_cast<std::uint32_t>(held & mask);
        held >>= width;
        heldBits -= width;
        const std::int32_t sample = guess(rule, last) + unfold(folded);
        out[k] = static_cast<std::int16_t>(sample);
        remember(last, sample);
    }
    return std::size_t(next - at);
}

}  // namespace

PackedPcm::PackedPcm(const std::vector<std::int16_t>& samples, float scale) : length_(samples.size()), scale_(scale)
{
    std::array<std::int32_t, 3> last{};
    for (std::size_t from = 0; from < samples.size(); from += blockLength) {
        const std::size_t count = std::min(blockLength, samples.size() - from);
        // The rule whose largest miss needs the fewest bits.
        int best = 0;
        int bestWidth = 64;
        for (int rule = 0; rule < rules; ++rule) {
            std::array<std::int32_t, 3> seen = last;
            int width = 0;
            for (std::size_t k = 0; k < count; ++k) {
                width = std::max(width, bitsFor(fold(samples[from + k] - guess(rule, seen))));
                remember(seen, samples[from + k]);
            }
            if (width < bestWidth) {
                best = rule;
                bestWidth = width;
            }
        }
        bytes_.push_back(static_cast<std::uint8_t>(best | bestWidth << 2));
        std::uint64_t held = 0;
        int heldBits = 0;
        for (std::size_t k = 0; k < count; ++k) {
            held |= std::uint64_t{fold(samples[from + k] - guess(best, last))} << heldBits;
            heldBits += bestWidth;
            remember(last, samples[from + k]);
            for (; heldBits >= 8; heldBits -= 8, held >>= 8) bytes_.push_back(static_cast<std::uint8_t>(held));
        }
        if (heldBits > 0) bytes_.push_back(static_cast<std::uint8_t>(held));
    }
    bytes_.shrink_to_fit();
}

std::vector<std::int16_t> PackedPcm::unpack() const
{
    std::vector<std::int16_t> samples(length_);
    std::array<std::int32_t, 3> last{};
    std::size_t byte = 0;
    for (std::size_t from = 0; from < length_; from += blockLength)
        byte += readBlock(bytes_.data() + byte, std::min(blockLength, length_ - from), last, samples.data() + from);
    return samples;
}

void PackedPcm::Reader::unpackBlock()
{
    blockSize_ = std::min(blockLength, pcm_->length_ - given_);
    byte_ += readBlock(pcm_->bytes_.data() + byte_, blockSize_, last_, block_.data());
    given_ += blockSize_;
    at_ = 0;
}

void PackedPcm::Reader::addTo(float* out, std::size_t frames)
{
    for (std::size_t done = 0; pcm_ && done < frames;) {
        if (at_ == blockSize_) {
            if (given_ == pcm_->length_) {
                pcm_ = nullptr;
                break;
            }
            unpackBlock();
        }
        const std::size_t take = std::min(frames - done, blockSize_ - at_);
        const float scale = pcm_->scale_;
        for (std::size_t k = 0; k < take; ++k) out[done + k] += scale * static_cast<float>(block_[at_ + k]);
        at_ += take;
        done += take;
    }
    if (pcm_ && at_ == blockSize_ && given_ == pcm_->length_) pcm_ = nullptr;
}

}  // namespace halvane
