/*
 * Answers the sink's reads in blocks of at most 512 mono samples pulled into block_, then repeats
 * each sample for every channel, as a float or scaled to 16 bits.
 */
#include "sound/output/MixerSource.h"

#include "sound/SampleSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace halvane {

MixerSource::MixerSource(SampleSource& mixer, const QAudioFormat& format)
    : mixer_(mixer)
    , channels_(format.channelCount())
    , isFloat_(format.sampleFormat() == QAudioFormat::Float)
    , bytesPerFrame_(format.bytesPerFrame())
{
}

// A constant, so the endless stream never looks drained to its reader.
qint64 MixerSource::bytesAvailable() const { return std::numeric_limits<int>::max(); }

qint64 MixerSource::readData(char* data, qint64 maxSize)
{
    // Whole frames only: 1030 bytes of 16-bit stereo hold 257 frames, so 1028 bytes are written
    // and reported.
    const qint64 frames = maxSize / bytesPerFrame_;
    for (qint64 done = 0; done < frames;) {
        const auto m = static_cast<std::size_t>(std::min<qint64>(qint64(block_.size()), frames - done));
        mixer_.pull(block_.data(), m);
        char* to = data + done * bytesPerFrame_;
        for (std::size_t k = 0; k < m; ++k) {
            for (int c = 0; c < channels_; ++c) {
                if (isFloat_) {
                    // memcpy makes no assumption about the alignment of the byte buffer.
                    std::memcpy(to, &block_[k], sizeof(float));
                    to += sizeof(float);
                } else {
                    // The mix is already within [-1, 1].
                    const auto v = static_cast<qint16>(std::lround(block_[k] * 32767.0f));
                    std::memcpy(to, &v, sizeof v);
                    to += sizeof v;
                }
            }
        }
        done += static_cast<qint64>(m);
    }
    return frames * bytesPerFrame_;
}

}  // namespace halvane
