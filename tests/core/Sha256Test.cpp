/*
 * Checks the project's SHA-256 and HMAC-SHA-256 against known digests and against OpenSSL. Each
 * result is turned into hex text first, so that a failure prints readable values. Random messages
 * come from generators with fixed seeds, so a failing length or split comes back on the next run.
 * Data goes in whole through of, or in pieces through update followed by one finish, and both ways
 * must agree.
 */
#include "progress/Sha256.h"

#include "support/Hex.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>
#include <string>

using namespace halvane;

namespace {

std::string hex(const Sha256::Digest& digest)
{
    return halvane::testing::hex(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string referenceHash(const std::string& message)
{
    Sha256::Digest out{};
    unsigned int length = 0;
    EVP_Digest(message.data(), message.size(), out.data(), &length, EVP_sha256(), nullptr);
    return hex(out);
}

std::string referenceHmac(const std::string& key, const std::string& message)
{
    Sha256::Digest out{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), out.data(), &length);
    return hex(out);
}

// Keeps the low 8 bits of each draw, so zero bytes and bytes above 127 occur too; code that treats
// the message as a C string would fail.
std::string randomBytes(std::mt19937& random, std::size_t size)
{
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xff);
    return out;
}

}  // namespace

TEST(Sha256, PublishedVectors)
{
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(Sha256::of(c.message)), c.digest) << c.message.substr(0, 60);
}

// Every length around the block and padding boundaries, fed whole and in uneven pieces, against
// libcrypto's digest.
TEST(Sha256, MatchesTheReferenceAtEveryLengthAndSplit)
{
    std::mt19937 random(17);
    for (std::size_t size = 0; size <= 300; ++size) {
        const std::string message = randomBytes(random, size);
        const std::string expected = referenceHash(message);
        EXPECT_EQ(hex(Sha256::of(message)), expected) << size;
        Sha256 pieces;
        // Pieces are 1 to 70 bytes long, so one update may stay inside a 64-byte block or run over
        // its end. At size 0 the loop does not run, and finish is tested with no update before it.
        for (std::size_t at = 0; at < size;) {
            const std::size_t take = std::min<std::size_t>(size - at, 1 + random() % 70);
            pieces.update(message.data() + at, take);
            at += take;
        }
        EXPECT_EQ(hex(pieces.finish()), expected) << size;
    }
}

// Keys shorter than, equal to and longer than the block (a long key is hashed first).
TEST(Sha256, HmacMatchesTheReference)
{
    std::mt19937 random(23);
    for (std::size_t keySize : {0, 1, 32, 63, 64, 65, 200})
        for (std::size_t size : {0, 1, 55, 56, 64, 1000}) {
            const std::string key = randomBytes(random, keySize), message = randomBytes(random, size);
            HmacSha256 mac(key.data(), key.size());
            // Splitting at a third also covers empty updates: sizes 0 and 1 give a first part of 0
            // bytes, while 1000 splits into 333 and 667.
            mac.update(message.substr(0, size / 3));
            mac.update(message.substr(size / 3));
            EXPECT_EQ(hex(mac.finish()), referenceHmac(key, message)) << keySize << " " << size;
        }
}
