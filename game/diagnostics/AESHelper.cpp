/*
 * Encrypts and decrypts report text with a key and vector taken from the settings. Both directions
 * call LoadKey first, which checks the two lengths, and then Run, which does the cipher work in
 * the direction its flag names. Encrypt logs why it failed, while Decrypt hands the reason back to
 * its caller. Nothing is kept between calls, so the settings are read anew each time.
 */
#include "game/diagnostics/AESHelper.h"

#ifndef __EMSCRIPTEN__
#include <openssl/evp.h>
#endif

#include <memory>

#include "engine/core/Debug.h"
#include "game/core/Constant.h"
#include "services/settings/Settings.h"

namespace {

struct Key {
    std::string key;
    std::string iv;
};

// The key and vector of the settings; only their lengths ever reach an error text.
std::optional<Key> LoadKey(std::string& error) {
    Key k{Settings::Get(Constant::AESKey), Settings::Get(Constant::AESIV)};
    // OpenSSL receives bare pointers without lengths, so these two checks are what keep it from
    // reading past the end of a short setting.
    if (k.key.size() != AESHelper::KeyBytes) {
        error = fmt::format("the setting {} must be {} bytes, it has {}", Constant::AESKey,
                            AESHelper::KeyBytes, k.key.size());
        return std::nullopt;
    }
    if (k.iv.size() != AESHelper::IVBytes) {
        error = fmt::format("the setting {} must be {} bytes, it has {}", Constant::AESIV,
                            AESHelper::IVBytes, k.iv.size());
        return std::nullopt;
    }
    return k;
}

#ifdef __EMSCRIPTEN__
// The web page has no OpenSSL: no report is encrypted (UserReport says so once).
std::optional<std::vector<uint8_t>> Run(bool, const Key&, std::span<const uint8_t>) {
    return std::nullopt;
}
#else
// One pass of the cipher over `in`; nothing when OpenSSL refuses (a wrong padding on decrypting).
std::optional<std::vector<uint8_t>> Run(bool encrypt, const Key& k, std::span<const uint8_t> in) {
    using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
    // The smart pointer frees the context on each of the return paths below.
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    const auto* key = reinterpret_cast<const unsigned char*>(k.key.data());
    const auto* iv = reinterpret_cast<const unsigned char*>(k.iv.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so 20 bytes of text become 32 and 16 bytes also become 32. The
    // extra block leaves room for that.
    std::vector<uint8_t> out(in.size() + EVP_MAX_BLOCK_LENGTH);
    int written = 0, last = 0;
    // Update writes the whole blocks it can, and Final writes the last one behind them, hence the
    // offset by `written`. On decrypting, Final is also where wrong padding shows.
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) !=
            1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        return std::nullopt;
    }
    // Cuts the spare room off; the real length is known only after both steps.
    out.resize(static_cast<size_t>(written + last));
    return out;
}
#endif

}  // namespace

std::optional<std::vector<uint8_t>> AESHelper::Encrypt(std::string_view str) {
    std::string error;
    auto key = LoadKey(error);
    if (!key) {
        Debug::LogError("Usage report not encrypted: {0}", error);
        return std::nullopt;
    }
    auto out = Run(true, *key, {reinterpret_cast<const uint8_t*>(str.data()), str.size()});
    if (!out) Debug::LogError("Usage report not encrypted: the cipher failed");
    return out;
}

std::optional<std::string> AESHelper::Decrypt(std::span<const uint8_t> bytes, std::string& error) {
    auto key = LoadKey(error);
    if (!key) return std::nullopt;
    // Padded ciphertext is at least one block long and a multiple of 16, so other lengths are
    // turned away with a clearer message than the cipher could give.
    if (bytes.empty() || bytes.size() % 16 != 0) {
        error = fmt::format("{} bytes are no whole number of cipher blocks", bytes.size());
        return std::nullopt;
    }
    auto out = Run(false, *key, bytes);
    if (!out) {
        error = "the padding is wrong (another key, or not a report)";
        return std::nullopt;
    }
    return std::string(out->begin(), out->end());
}

bool AESHelper::HasUsableKey(std::string& error) {
    return LoadKey(error).has_value();
}
