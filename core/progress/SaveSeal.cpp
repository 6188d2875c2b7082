#include "progress/SaveSeal.h"

#include "progress/SaveSealKey.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

namespace halvane {

namespace {

// The calls the seal makes into libcrypto. The library is mapped at the first seal or open rather
// than when the program starts: a run that touches no save never loads it, and the window comes up
// without waiting for the library's relocation.
#define HALVANE_CRYPTO_CALLS(X)                                                                        \
    X(EVP_MD_fetch) X(EVP_Digest) X(EVP_MD_CTX_new) X(EVP_MD_CTX_free) X(EVP_MD_CTX_copy_ex)           \
    X(EVP_DigestInit_ex) X(EVP_DigestUpdate) X(EVP_DigestFinal_ex) X(EVP_MAC_fetch) X(EVP_MAC_free)     \
    X(EVP_MAC_CTX_new) X(EVP_MAC_CTX_free) X(EVP_MAC_init) X(EVP_MAC_update) X(EVP_MAC_final)          \
    X(OSSL_PARAM_construct_utf8_string) X(OSSL_PARAM_construct_end) X(CRYPTO_memcmp)

struct Crypto {
#define HALVANE_CRYPTO_FIELD(name) decltype(&::name) name = nullptr;
    HALVANE_CRYPTO_CALLS(HALVANE_CRYPTO_FIELD)
#undef HALVANE_CRYPTO_FIELD
    // Every call was found.
    bool loaded = false;
};

const Crypto& crypto()
{
    static const Crypto calls = [] {
        Crypto found;
        void* library = dlopen(HALVANE_CRYPTO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) return found;
        bool all = true;
#define HALVANE_CRYPTO_RESOLVE(name)                                                                   \
    found.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                           \
    all = all && found.name;
        HALVANE_CRYPTO_CALLS(HALVANE_CRYPTO_RESOLVE)
#undef HALVANE_CRYPTO_RESOLVE
        found.loaded = all;
        return found;
    }();
    return calls;
}

#undef HALVANE_CRYPTO_CALLS

struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { crypto().EVP_MD_CTX_free(c); }
};
struct MacFree {
    void operator()(EVP_MAC* m) const { crypto().EVP_MAC_free(m); }
};
struct MacCtxFree {
    void operator()(EVP_MAC_CTX* c) const { crypto().EVP_MAC_CTX_free(c); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

const EVP_MD* sha256()
{
    // Fetched once and kept for the process; EVP_sha256() would fetch again on every init.
    static const EVP_MD* md = crypto().loaded ? crypto().EVP_MD_fetch(nullptr, "SHA256", nullptr) : nullptr;
    return md;
}

const unsigned char* bytes(std::string_view s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::array<unsigned char, 32> deriveKey()
{
    std::array<unsigned char, 20> material{};
    for (std::size_t i = 0; i < 16; ++i) material[i] = sealkey::left[i] ^ sealkey::right[i];
    std::copy(sealkey::word.begin(), sealkey::word.end(), material.begin() + 16);
    std::array<unsigned char, 32> key{};
    unsigned int length = 0;
    if (!sha256() || crypto().EVP_Digest(material.data(), material.size(), key.data(), &length, sha256(), nullptr) != 1)
        throw SealError("SHA-256 unavailable");
    return key;
}

// HMAC-SHA256 with the seal key over the magic followed by the body.
std::optional<std::array<unsigned char, 32>> tag(std::string_view body)
{
    if (!crypto().loaded) return std::nullopt;
    const std::unique_ptr<EVP_MAC, MacFree> mac(crypto().EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac) return std::nullopt;
    const std::unique_ptr<EVP_MAC_CTX, MacCtxFree> ctx(crypto().EVP_MAC_CTX_new(mac.get()));
    if (!ctx) return std::nullopt;
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {crypto().OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 crypto().OSSL_PARAM_construct_end()};
    const auto& key = SaveSeal::key();
    std::array<unsigned char, 32> out{};
    std::size_t length = 0;
    if (crypto().EVP_MAC_init(ctx.get(), key.data(), key.size(), params) != 1 ||
        crypto().EVP_MAC_update(ctx.get(), SaveSeal::magic.data(), SaveSeal::magic.size()) != 1 ||
        crypto().EVP_MAC_update(ctx.get(), bytes(body), body.size()) != 1 ||
        crypto().EVP_MAC_final(ctx.get(), out.data(), &length, out.size()) != 1 || length != out.size())
        return std::nullopt;
    return out;
}

std::string deflateRaw(std::string_view plain)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw SealError(std::string("deflate: ") + (z.msg ? z.msg : "cannot start"));
    std::string out(deflateBound(&z, static_cast<uLong>(std::min<std::size_t>(plain.size(), ULONG_MAX))), '\0');
    std::size_t taken = 0, written = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (written == out.size()) out.resize(out.size() * 2 + 64);
        const std::size_t in = std::min<std::size_t>(plain.size() - taken, UINT_MAX);
        z.next_in = const_cast<Bytef*>(bytes(plain) + taken);
        z.avail_in = static_cast<uInt>(in);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - written, UINT_MAX));
        const uInt before = z.avail_out;
        rc = deflate(&z, taken + in == plain.size() ? Z_FINISH : Z_NO_FLUSH);
        taken += in - z.avail_in;
        written += before - z.avail_out;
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
    std::string out(std::min<std::size_t>(limit, std::max<std::size_t>(body.size() * 4, 1024)), '\0');
    std::size_t taken = 0, written = 0;
    int rc = Z_OK;
    while (true) {
        if (written == out.size()) {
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
    static const std::array<unsigned char, 32> k = deriveKey();
    return k;
}

std::string SaveSeal::scramble(std::string_view input)
{
    std::string out(input);
    if (out.empty()) return out;
    if (!sha256()) throw SealError("SHA-256 unavailable");
    const MdCtx base(crypto().EVP_MD_CTX_new()), block(crypto().EVP_MD_CTX_new());
    const auto& k = key();
    if (!base || !block || crypto().EVP_DigestInit_ex(base.get(), sha256(), nullptr) != 1 ||
        crypto().EVP_DigestUpdate(base.get(), k.data(), k.size()) != 1)
        throw SealError("SHA-256 unavailable");
    unsigned char stream[32];
    for (std::size_t i = 0, counter = 0; i < out.size(); i += 32, ++counter) {
        unsigned char le[8];
        for (int b = 0; b < 8; ++b) le[b] = static_cast<unsigned char>(static_cast<std::uint64_t>(counter) >> (8 * b));
        unsigned int length = 0;
        if (crypto().EVP_MD_CTX_copy_ex(block.get(), base.get()) != 1 || crypto().EVP_DigestUpdate(block.get(), le, sizeof le) != 1 ||
            crypto().EVP_DigestFinal_ex(block.get(), stream, &length) != 1)
            throw SealError("SHA-256 failed");
        const std::size_t end = std::min(out.size(), i + 32);
        for (std::size_t j = i; j < end; ++j) out[j] = static_cast<char>(out[j] ^ stream[j - i]);
    }
    return out;
}

std::string SaveSeal::seal(std::string_view plain)
{
    const std::string body = scramble(deflateRaw(plain));
    const auto t = tag(body);
    if (!t) throw SealError("HMAC-SHA256 unavailable");
    std::string out;
    out.reserve(headerSize + body.size());
    out.append(reinterpret_cast<const char*>(magic.data()), magic.size());
    out.append(reinterpret_cast<const char*>(t->data()), t->size());
    out.append(body);
    return out;
}

std::optional<std::string> SaveSeal::open(std::string_view sealed)
{
    if (sealed.size() <= headerSize) return std::nullopt;
    if (!std::equal(magic.begin(), magic.end(), bytes(sealed))) return std::nullopt;
    const std::string_view body = sealed.substr(headerSize);
    try {
        const auto expected = tag(body);
        if (!expected || crypto().CRYPTO_memcmp(expected->data(), bytes(sealed) + magic.size(), tagSize) != 0)
            return std::nullopt;
        return inflateRaw(scramble(body), inflateLimit);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace halvane
