#pragma once
// The sealed usage report: each datagram is sealed to the collector's X25519 public key, so an
// installed game holds no secret and nobody but the collector can read or alter what it sends.
//
// Per datagram a fresh X25519 key pair is made; its agreement with the collector's key, through
// HKDF-SHA-256, gives a one-datagram AES-256-GCM key, used with a fresh random nonce. Layout:
//
//   offset  size
//   0       1    version (1)
//   1       8    key id: the first 8 bytes of SHA-256 of the collector's public key
//   9       32   the datagram's own (ephemeral) public key
//   41      12   nonce
//   53      n    ciphertext of: run (8), sequence (8), sent at (8, Unix ms; all big-endian),
//                then the report's text
//   53 + n  16   GCM tag, over the 53 header bytes and the ciphertext
//
// The run (random per process) and the sequence number let the collector refuse a datagram it
// has had before; the time lets it refuse an old one. The device's identifier is inside the
// report's text, so nothing in the clear tells one installation's reports from another's.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ReportSeal {
public:
    static constexpr uint8_t Version = 1;
    static constexpr size_t KeyBytes = 32;
    static constexpr size_t HeaderBytes = 1 + 8 + KeyBytes + 12;
    static constexpr size_t TagBytes = 16;
    using Key = std::array<uint8_t, KeyBytes>;

    struct KeyPair {
        Key privateKey{};
        Key publicKey{};
    };

    // What a datagram carries inside its seal.
    struct Content {
        uint64_t run = 0;
        uint64_t sequence = 0;
        int64_t sentAtMs = 0;
        std::string text;
    };

    // Why a datagram did not open.
    enum class Fault {
        Malformed,  // too short, or a version this collector does not read
        WrongKey,   // sealed to another collector's key
        Tampered,   // the tag does not match: altered on the way, or not sealed by a sender
    };
    static const char* FaultName(Fault fault);

    // The datagram of `content` sealed to `collectorKey`; nothing when OpenSSL fails (`error`).
    static std::optional<std::vector<uint8_t>> Seal(const Key& collectorKey, const Content& content,
                                                    std::string& error);
    // What a datagram sealed to `keys.publicKey` carries; nothing, with the fault, otherwise.
    static std::optional<Content> Open(const KeyPair& keys, std::span<const uint8_t> datagram,
                                       Fault& fault);

    // A new key pair for a collector; nothing when OpenSSL cannot make one.
    static std::optional<KeyPair> NewKeyPair();
    // The pair of a private key.
    static std::optional<KeyPair> PairOf(const Key& privateKey);
    // A random run number for a sender.
    static uint64_t NewRun();

    // A public key as the settings hold it: base64 of its 32 bytes (44 characters).
    static std::string ToBase64(const Key& key);
    static std::optional<Key> FromBase64(std::string_view text);
    // A private key as a PEM file holds it (PKCS #8, as `openssl genpkey -algorithm X25519`
    // writes it).
    static std::string ToPem(const Key& privateKey);
    static std::optional<Key> FromPem(std::string_view pem);
};
