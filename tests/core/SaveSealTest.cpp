/*
 * Checks the sealed save format from the outside: fixed vectors hold the key and keystream still,
 * round trips run from empty input to 1 MiB, and altered input has to come back as no value. A
 * sealed file is 4 magic bytes, a 32-byte tag and a scrambled raw deflate stream. Since a wrong
 * tag is enough for a refusal, the helpers compress and tag payloads by hand, so that the inflate
 * test fails on the stream alone.
 */
#include "progress/SaveSeal.h"

#include "support/Hex.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

using namespace halvane;
using halvane::testing::hex;

namespace {

// A missing fixture gives an empty string instead of an error, so it shows up later as a file that
// won't open.
std::string readFixture(const std::string& name)
{
    std::ifstream in(std::filesystem::path(HALVANE_FIXTURES_DIR) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string rawDeflate(std::string_view plain)
{
    z_stream z{};
    // Negative window bits ask zlib for a raw stream, without its header or checksum; damage is
    // then left for the tag to catch.
    deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The bound is taken after the init because it depends on those settings. With that much room,
    // a single Z_FINISH call completes the stream.
    std::string out(deflateBound(&z, plain.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A correctly tagged file around any compressed payload, to reach the inflate step.
std::string tagged(std::string_view compressed)
{
    // The tag covers the magic and the scrambled bytes, so scrambling has to come before the HMAC.
    const std::string body = SaveSeal::scramble(compressed);
    std::string message(reinterpret_cast<const char*>(SaveSeal::magic.data()), 4);
    message += body;
    unsigned char tag[32];
    unsigned int length = 0;
    HMAC(EVP_sha256(), SaveSeal::key().data(), 32, reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), tag, &length);
    // Magic at bytes 0 to 3, tag at 4 to 35, body from 36 on.
    return message.substr(0, 4) + std::string(reinterpret_cast<char*>(tag), 32) + body;
}

// A sealed saved game of realistic shape.
std::string realSave()
{
    std::string json = "{\n  \"chapter\": \"chapter1\",\n  \"clock\": 140,\n  \"commands\": [\n";
    for (int i = 0; i < 40; ++i) json += "    \"scan 10.0.0." + std::to_string(i) + "\",\n";
    json += "    \"ls\"\n  ],\n  \"hints\": \"3\",\n  \"language\": \"en\",\n"
            "  \"marks\": {\n    \"lucas\": \"sim\"\n  },\n  \"savedAt\": \"2025-03-01T18:04:05Z\",\n  \"version\": 2\n}";
    return SaveSeal::seal(json);
}

}  // namespace

// These two vectors pin the key material: if either changes, every player's saves are lost.
TEST(SaveSeal, DerivedKeyIsPinned)
{
    const auto& key = SaveSeal::key();
    EXPECT_EQ(hex(std::string_view(reinterpret_cast<const char*>(key.data()), key.size())),
              "5baa4c1cea2ed354a7a18bc816de45e2acdab982be4eda2a8feefa52de03c7cc");
}

TEST(SaveSeal, OpensAFileSealedByAnIndependentImplementation)
{
    const auto plain = SaveSeal::open(readFixture("saves/chapter1.sav"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain,
              "{\n  \"chapter\": \"chapter1\",\n  \"clock\": 95,\n  \"commands\": [\n    \"1\",\n    \"ls\",\n"
              "    \"cat notas.txt\"\n  ],\n  \"hints\": \"3\",\n  \"language\": \"pt-BR\",\n"
              "  \"savedAt\": \"2025-03-01T18:04:05Z\",\n  \"version\": 2\n}");
}

TEST(SaveSeal, KeystreamRunsInCountedBlocksAndUndoesItself)
{
    // 33 zero bytes scramble to the keystream itself: block 0 whole, then byte 0 of block 1.
    const std::string zeros(33, '\0');
    EXPECT_EQ(hex(SaveSeal::scramble(zeros)), "fc1723f06fec902470593e5e1b3d8ce1a690bb2b17ea0a79819e72811c77eb1073");
    // The keystream depends on position and not on total length, so a prefix scrambles to the same
    // bytes.
    EXPECT_EQ(SaveSeal::scramble(zeros).substr(0, 32), SaveSeal::scramble(zeros.substr(0, 32)));
    EXPECT_EQ(SaveSeal::scramble(""), "");

    std::mt19937 rng(7);
    std::string buffer(1000, '\0');
    for (auto& c : buffer) c = static_cast<char>(rng());
    // One function serves both directions; sealing and opening rely on this.
    EXPECT_EQ(SaveSeal::scramble(SaveSeal::scramble(buffer)), buffer);
}

TEST(SaveSeal, SealThenOpenGivesTheBytesBack)
{
    std::mt19937 rng(11);
    std::string noise(200000, '\0');
    for (auto& c : noise) c = static_cast<char>(rng());
    // The noise can't be compressed, while the 1 MiB run shrinks to very little, so both extremes
    // of the deflate step are covered.
    for (const std::string& plain : {std::string(), std::string("x"), std::string(33, 'a'), std::string(1 << 20, '{'), noise}) {
        const auto sealed = SaveSeal::seal(plain);
        EXPECT_EQ(sealed.substr(0, 4), std::string("HVN\x01", 4));
        // Even empty input deflates to a few bytes, so the body is never empty.
        EXPECT_GT(sealed.size(), SaveSeal::headerSize);
        const auto opened = SaveSeal::open(sealed);
        ASSERT_TRUE(opened) << plain.size();
        EXPECT_EQ(*opened, plain);
    }
}

TEST(SaveSeal, EveryDamagedVariantOfARealSaveReadsAsAbsent)
{
    const std::string sealed = realSave();
    // The intact file must open first, or the refusals below would prove nothing.
    ASSERT_TRUE(SaveSeal::open(sealed));
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        // Lowest bit, highest bit, then the whole byte inverted.
        for (unsigned char flip : {0x01, 0x80, 0xff}) {
            std::string damaged = sealed;
            damaged[i] = static_cast<char>(damaged[i] ^ flip);
            EXPECT_FALSE(SaveSeal::open(damaged)) << "flip at " << i;
        }
        EXPECT_FALSE(SaveSeal::open(sealed.substr(0, i))) << "cut to " << i;
    }
    // The last two tails repeat the body alone and then the whole file.
    for (const std::string& tail : {std::string(1, '\0'), std::string("x"), sealed.substr(36), sealed})
        EXPECT_FALSE(SaveSeal::open(sealed + tail)) << tail.size();
    EXPECT_FALSE(SaveSeal::open(sealed.substr(0, 36)));
    EXPECT_FALSE(SaveSeal::open(std::string("HVN\x01", 4) + std::string(32, '\0')));
}

TEST(SaveSeal, InflatingMustFinishTheStreamWithinTheCap)
{
    const std::string stream = rawDeflate("{\"a\": 1}");
    ASSERT_EQ(SaveSeal::open(tagged(stream)), "{\"a\": 1}");

    EXPECT_FALSE(SaveSeal::open(tagged(stream.substr(0, stream.size() - 1)))) << "cut stream";
    EXPECT_FALSE(SaveSeal::open(tagged(stream + "trailing"))) << "bytes after the end";
    EXPECT_FALSE(SaveSeal::open(tagged("not a deflate stream at all"))) << "garbage";
    // A zero byte announces a stored block that isn't the last one, and its length never comes.
    // The stream is unfinished rather than malformed, so inflate meets no bad data to report.
    EXPECT_FALSE(SaveSeal::open(tagged(std::string(1, '\0')))) << "stored block cut short";

    const std::string justUnder(SaveSeal::inflateLimit, ' ');
    // The cap is inclusive: exactly inflateLimit bytes open, and one more is refused below.
    EXPECT_EQ(SaveSeal::open(tagged(rawDeflate(justUnder)))->size(), justUnder.size());
    const std::string bomb(SaveSeal::inflateLimit + 1, ' ');
    EXPECT_FALSE(SaveSeal::open(tagged(rawDeflate(bomb)))) << "past the cap";
}
