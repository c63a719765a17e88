/*
 * Draws tokens and player ids as lowercase hex from OpenSSL's random generator, and checks or
 * hashes those that come back; both makers report failure as an empty string, so callers must test
 * for it.
 */
#include "rankd/service/Tokens.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdio>

namespace rankd {
namespace {

std::string Hex(const unsigned char* bytes, size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 15]);
    }
    return out;
}

std::string RandomHex(size_t bytes) {
    unsigned char buf[32];
    // The size test runs first, so RAND_bytes never writes past the 32-byte buffer.
    if (bytes > sizeof buf || RAND_bytes(buf, static_cast<int>(bytes)) != 1) return {};
    return Hex(buf, bytes);
}

}  // namespace

std::string NewToken() {
    return RandomHex(16);
}

std::string NewPlayerId() {
    const std::string hex = RandomHex(8);
    // The prefix is left off on failure: a bare "p" would pass IsPlayerIdForm as a real id.
    return hex.empty() ? hex : "p" + hex;
}

bool IsTokenForm(std::string_view token) {
    if (token.size() != 32) return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string TokenHash(std::string_view token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // The hex text itself is hashed, not the 16 bytes behind it; the result has 64 digits.
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return Hex(digest, sizeof digest);
}

bool IsPlayerIdForm(std::string_view id) {
    if (id.empty() || id.size() > 40) return false;
    for (char c : id) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                        (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace rankd
