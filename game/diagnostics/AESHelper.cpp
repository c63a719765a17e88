#include "game/diagnostics/AESHelper.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <openssl/evp.h>
#endif

#include <memory>
#include <mutex>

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
// The web page has no OpenSSL: no report is encrypted (and so none is sent), said once.
std::optional<std::vector<uint8_t>> Run(bool, const Key&, std::span<const uint8_t>) {
    static bool said = false;
    if (!said) {
        said = true;
        Debug::LogWarning("Usage reports are not available in the browser (no cipher)");
    }
    return std::nullopt;
}
#else
#define ROOST_STRINGIFY_(x) #x
#define ROOST_STRINGIFY(x) ROOST_STRINGIFY_(x)
// The crypto library these headers belong to, as the dynamic linker knows it.
constexpr const char* CryptoLibrary = "libcrypto.so." ROOST_STRINGIFY(OPENSSL_SHLIB_VERSION);

// OpenSSL's cipher calls, taken from the system's shared library the first time a report is
// encrypted. Most runs send none, and loading and relocating the library costs every process
// about 2 ms at start-up; it stays the system's own, so its security updates still reach the
// game without a rebuild.
struct Crypto {
    decltype(&EVP_CIPHER_CTX_new) newContext = nullptr;
    decltype(&EVP_CIPHER_CTX_free) freeContext = nullptr;
    decltype(&EVP_aes_256_cbc) aes256cbc = nullptr;
    decltype(&EVP_CipherInit_ex) init = nullptr;
    decltype(&EVP_CipherUpdate) update = nullptr;
    decltype(&EVP_CipherFinal_ex) final = nullptr;
};

// Null (said once in the log) when the library or one of its calls cannot be found.
const Crypto* LoadCrypto() {
    static std::once_flag once;
    static Crypto crypto;
    static bool loaded = false;
    std::call_once(once, [] {
        void* library = dlopen(CryptoLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            Debug::LogError("Usage reports cannot be encrypted: {0}", dlerror());
            return;
        }
        const auto take = [library](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
            return call != nullptr;
        };
        loaded =
            take(crypto.newContext, "EVP_CIPHER_CTX_new") &&
            take(crypto.freeContext, "EVP_CIPHER_CTX_free") &&
            take(crypto.aes256cbc, "EVP_aes_256_cbc") && take(crypto.init, "EVP_CipherInit_ex") &&
            take(crypto.update, "EVP_CipherUpdate") && take(crypto.final, "EVP_CipherFinal_ex");
        if (!loaded)
            Debug::LogError("Usage reports cannot be encrypted: {0} lacks a cipher call",
                            CryptoLibrary);
    });
    return loaded ? &crypto : nullptr;
}

// One pass of the cipher over `in`; nothing when OpenSSL refuses (a wrong padding on decrypting).
std::optional<std::vector<uint8_t>> Run(bool encrypt, const Key& k, std::span<const uint8_t> in) {
    const Crypto* c = LoadCrypto();
    if (!c) return std::nullopt;
    using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
    CipherContext ctx(c->newContext(), c->freeContext);
    if (!ctx) return std::nullopt;
    const auto* key = reinterpret_cast<const unsigned char*>(k.key.data());
    const auto* iv = reinterpret_cast<const unsigned char*>(k.iv.data());
    if (c->init(ctx.get(), c->aes256cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    std::vector<uint8_t> out(in.size() + EVP_MAX_BLOCK_LENGTH);
    int written = 0, last = 0;
    if (c->update(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1 ||
        c->final(ctx.get(), out.data() + written, &last) != 1) {
        return std::nullopt;
    }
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
