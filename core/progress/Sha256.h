#pragma once
// SHA-256 and HMAC-SHA256, the two hashes the seal needs. Hashing a save's few kilobytes is all
// the seal asks of a hash library; a general-purpose one costs the program milliseconds to load
// and megabytes to keep mapped, on the path to the title screen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace halvane {

class Sha256 {
public:
    using Digest = std::array<unsigned char, 32>;
    static constexpr std::size_t blockSize = 64;

    Sha256();
    void update(const void* data, std::size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    // The digest of everything given so far. The hash is spent afterwards.
    Digest finish();

    static Digest of(std::string_view bytes);

private:
    void compress(const unsigned char* block);

    std::array<std::uint32_t, 8> state_;
    std::array<unsigned char, blockSize> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t length_ = 0;  // bytes hashed
};

// HMAC with SHA-256: the inner hash is fed through update(), the tag comes out of finish().
class HmacSha256 {
public:
    HmacSha256(const void* key, std::size_t keySize);
    void update(const void* data, std::size_t size) { inner_.update(data, size); }
    void update(std::string_view bytes) { inner_.update(bytes); }
    Sha256::Digest finish();

private:
    Sha256 inner_, outer_;
};

}  // namespace halvane
