#pragma once
// The legacy usage report's cipher (UsageReports.Format=legacy): AES-256 in CBC mode with PKCS #7
// padding (OpenSSL's EVP), keyed by the settings Constant.AESKey (32 UTF-8 bytes) and
// Constant.AESIV (16). The same key and vector serve every datagram: no integrity, no freshness
// (ReportSeal has both). Neither is ever written to the log.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class AESHelper {
public:
    static constexpr size_t KeyBytes = 32;
    static constexpr size_t IVBytes = 16;

    // The ciphertext of the text's UTF-8 bytes; nothing, with an error line, when the key or the
    // vector has the wrong length.
    static std::optional<std::vector<uint8_t>> Encrypt(std::string_view str);
    // The text a ciphertext was made from; nothing when the key is unusable or the bytes are not
    // a ciphertext of it (`error` says which; nothing is logged, a collector counts garbage).
    static std::optional<std::string> Decrypt(std::span<const uint8_t> bytes, std::string& error);
    // Whether the settings hold a key and a vector of the right lengths (`error` says why not).
    static bool HasUsableKey(std::string& error);
};
