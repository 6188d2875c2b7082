/*
 * Turns plain bytes into the sealed form and back. Sealing deflates first, scrambles the
 * compressed bytes and then tags the scrambled result, so opening runs the other way: length,
 * magic, tag, unscramble, inflate. The keystream and the tag both draw on one key derived on first
 * use, so a change to the derivation affects both. A compressor failure while sealing is thrown,
 * whereas a refusal on opening comes back as none.
 */
#include "progress/SaveSeal.h"

#include "progress/SaveSealKey.h"
#include "progress/Sha256.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace halvane {

namespace {

const unsigned char* bytes(std::string_view s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::array<unsigned char, 32> deriveKey()
{
    // Room for exactly the sixteen XOR-ed bytes and a four-character word: a longer word would be
    // copied past the end, and a shorter one would leave zero bytes that are hashed too.
    std::array<unsigned char, 20> material{};
    for (std::size_t i = 0; i < 16; ++i) material[i] = sealkey::left[i] ^ sealkey::right[i];
    std::copy(sealkey::word.begin(), sealkey::word.end(), material.begin() + 16);
    Sha256 hash;
    hash.update(material.data(), material.size());
    return hash.finish();
}

// HMAC-SHA256 with the seal key over the magic followed by the body.
std::array<unsigned char, 32> tag(std::string_view body)
{
    const auto& key = SaveSeal::key();
    HmacSha256 mac(key.data(), key.size());
    mac.update(SaveSeal::magic.data(), SaveSeal::magic.size());
    mac.update(body);
    return mac.finish();
}

// Equal bytes, compared in a time that doesn't depend on where they first differ.
bool sameTag(const unsigned char* a, const unsigned char* b)
{
    unsigned char diff = 0;
    for (std::size_t i = 0; i < SaveSeal::tagSize; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::string deflateRaw(std::string_view plain)
{
    z_stream z{};
    // Negative window bits ask zlib for a raw stream without its own header and checksum;
    // inflateRaw has to pass the same -15 to read it.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw SealError(std::string("deflate: ") + (z.msg ? z.msg : "cannot start"));
    std::string out(deflateBound(&z, static_cast<uLong>(std::min<std::size_t>(plain.size(), ULONG_MAX))), '\0');
    std::size_t taken = 0, written = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (written == out.size()) out.resize(out.size() * 2 + 64);
        // zlib counts in uInt while sizes here are size_t, so each round offers at most UINT_MAX
        // bytes each way and sets the pointers anew from the running totals.
        const std::size_t in = std::min<std::size_t>(plain.size() - taken, UINT_MAX);
        z.next_in = const_cast<Bytef*>(bytes(plain) + taken);
        z.avail_in = static_cast<uInt>(in);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - written, UINT_MAX));
        const uInt before = z.avail_out;
        // Z_FINISH is given once the rest of the input fits in this round, and again on later
        // rounds until the stream ends. Empty input gets it at once and still yields a complete
        // stream.
        rc = deflate(&z, taken + in == plain.size() ? Z_FINISH : Z_NO_FLUSH);
        taken += in - z.avail_in;
        written += before - z.avail_out;
        // Z_BUF_ERROR only says that no progress was possible; the next round enlarges a full
        // buffer and goes on.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            const std::string why = z.msg ? z.msg : "error " + std::to_string(rc);
            deflateEnd(&z);
            throw SealError("deflate: " + why);
        }
    }
    deflateEnd(&z);
    out.resize(written);
    return out;
}

// The whole stream and nothing after it, at most `limit` bytes out; otherwise none.
std::optional<std::string> inflateRaw(std::string_view body, std::size_t limit)
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
    // A first guess of four times the body, at least 1024 and at most the limit: a 1000-byte body
    // starts with 4000 bytes and then doubles to 8000.
    std::string out(std::min<std::size_t>(limit, std::max<std::size_t>(body.size() * 4, 1024)), '\0');
    std::size_t taken = 0, written = 0;
    int rc = Z_OK;
    while (true) {
        if (written == out.size()) {
            // Leaving here without Z_STREAM_END makes the check after the loop refuse the body, so
            // output cut at the limit is not returned.
            if (out.size() >= limit) break;
            out.resize(std::min(limit, out.size() * 2));
        }
        const std::size_t in = std::min<std::size_t>(body.size() - taken, UINT_MAX);
        z.next_in = const_cast<Bytef*>(bytes(body) + taken);
        z.avail_in = static_cast<uInt>(in);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - written, UINT_MAX));
        const uInt before = z.avail_out;
        rc = inflate(&z, Z_NO_FLUSH);
        taken += in - z.avail_in;
        written += before - z.avail_out;
        if (rc == Z_STREAM_END) break;
        if (rc == Z_OK) continue;
        // Z_BUF_ERROR: no progress possible. Out of output space loops to grow; out of input
        // means a cut stream.
        if (rc == Z_BUF_ERROR && written == out.size()) continue;
        break;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END || taken != body.size()) return std::nullopt;
    out.resize(written);
    return out;
}

}  // namespace

const std::array<unsigned char, 32>& SaveSeal::key()
{
    // The language runs a local static's initialiser once even when threads race to the first
    // call.
    static const std::array<unsigned char, 32> k = deriveKey();
    return k;
}

std::string SaveSeal::scramble(std::string_view input)
{
    std::string out(input);
    if (out.empty()) return out;
    Sha256 base;
    base.update(key().data(), key().size());
    // Each block hashes a copy of the state that already holds the key, followed by the counter.
    // For 40 bytes, counter 0 covers bytes 0 to 31 and counter 1 covers bytes 32 to 39 with the
    // first eight bytes of its hash.
    for (std::size_t i = 0, counter = 0; i < out.size(); i += 32, ++counter) {
        unsigned char le[8];
        for (int b = 0; b < 8; ++b) le[b] = static_cast<unsigned char>(static_cast<std::uint64_t>(counter) >> (8 * b));
        Sha256 block = base;
        block.update(le, sizeof le);
        const auto stream = block.finish();
        const std::size_t end = std::min(out.size(), i + 32);
        for (std::size_t j = i; j < end; ++j) out[j] = static_cast<char>(out[j] ^ stream[j - i]);
    }
    return out;
}

std::string SaveSeal::seal(std::string_view plain)
{
    // The tag covers the scrambled body, the bytes as stored, so opening can check it before
    // anything is inflated.
    const std::string body = scramble(deflateRaw(plain));
    const auto t = tag(body);
    std::string out;
    out.reserve(headerSize + body.size());
    out.append(reinterpret_cast<const char*>(magic.data()), magic.size());
    out.append(reinterpret_cast<const char*>(t.data()), t.size());
    out.append(body);
    return out;
}

std::optional<std::string> SaveSeal::open(std::string_view sealed)
{
    // A bare 36-byte header has no body and is refused too. This check also keeps the reads of
    // magic and tag below inside the data.
    if (sealed.size() <= headerSize) return std::nullopt;
    if (!std::equal(magic.begin(), magic.end(), bytes(sealed))) return std::nullopt;
    const std::string_view body = sealed.substr(headerSize);
    try {
        if (!sameTag(tag(body).data(), bytes(sealed) + magic.size())) return std::nullopt;
        return inflateRaw(scramble(body), inflateLimit);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace halvane
