/*
 * Scrambles text with a key by XOR against a keystream. The keystream comes from two 16-bit words:
 * w starts from the key's first two bytes and its length, and s starts from a fixed seed. For each
 * character, nextKeyWord advances w, then s runs a number of rounds that depends on w. Each output
 * byte is the low byte of s XOR the key byte XOR the text byte. The stream depends only on the key
 * and the position, so applying CRYPT twice with the same key gives the text back.
 */
#include "settings/crypt.h"

#include <cstdint>

namespace planorix {

namespace {

// Fixed for good: every stored password depends on these three numbers.
constexpr std::uint16_t kSeed = 0x5A3C;
constexpr std::uint16_t kMixing = 0xA5F1;
constexpr std::uint16_t kAddend = 7;

std::uint16_t rotateRight(std::uint16_t w, unsigned times) {
    // Shift counts are reduced mod 16, and a count of 0 returns w unchanged.
    times %= 16;
    return times ? static_cast<std::uint16_t>((w >> times) | (w << (16 - times))) : w;
}

std::uint16_t rotateLeft(std::uint16_t w) { return static_cast<std::uint16_t>((w << 1) | (w >> 15)); }

std::uint16_t nextKeyWord(std::uint16_t w, std::uint16_t state) {
    const unsigned high = w >> 8;
    // The low byte becomes low XOR high, and that value mod 16 is the rotation count.
    const unsigned c = (w & 0xFFu) ^ high;
    w = static_cast<std::uint16_t>(high << 8 | c);
    w = rotateRight(w, c);
    return static_cast<std::uint16_t>((w ^ state) + kAddend);
}

std::uint16_t runRounds(std::uint16_t s, unsigned r) {
    // r is always even here, since (w & 30) + 2 lies between 2 and 32, so the loop steps down to
    // exactly 0 and runs 1 to 16 rounds.
    for (; r > 0; r -= 2) {
        s = rotateRight(s, r - 1);
        s = static_cast<std::uint16_t>((s & 0xFFu) << 8 | ((s >> 8) ^ 0xFFu));
        s = rotateLeft(s);
        s ^= kMixing;
        const unsigned low = s & 0xFFu;
        s = static_cast<std::uint16_t>((s & 0xFF00u) | ((low << 1 | low >> 7) & 0xFFu));
    }
    return s;
}

}  // namespace

std::string CRYPT(std::string_view text, std::string_view key) {
    const std::size_t m = key.size();
    // A key shorter than two bytes gives an empty result, whatever the text.
    if (m < 2)
        return {};
    auto byte = [](char c) { return static_cast<unsigned char>(c); };
    std::uint16_t w = static_cast<std::uint16_t>((byte(key[0]) + 256u * byte(key[1])) ^ m);
    std::uint16_t s = kSeed;
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The key repeats every m bytes along the text.
        const unsigned x = byte(key[i % m]) ^ byte(text[i]);
        w = nextKeyWord(w, s);
        s = runRounds(s, (w & 30u) + 2);
        // The output has the text's length and may hold any byte value, including zero.
        out[i] = static_cast<char>((s & 0xFFu) ^ x);
    }
    return out;
}

}  // namespace planorix
