/*
 * Seals a report's content into one encrypted datagram, opens such a datagram again, and makes and
 * converts the keys for both. Seal creates a one-use key pair, derives the AES key in DatagramKey,
 * fills in the header and has Gcm encrypt the content with that header authenticated. Open takes
 * the same steps from the collector's side, so the two must agree on the offsets, the salt order
 * and KdfInfo. No state is kept between calls, and the unique_ptr aliases free the OpenSSL objects
 * on early returns. A browser build replaces everything but FaultName with stubs that fail or
 * return empty values.
 */
#include "game/diagnostics/ReportSeal.h"

#include <cstring>
#include <memory>

#ifndef __EMSCRIPTEN__
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#endif

const char* ReportSeal::FaultName(Fault fault) {
    switch (fault) {
        case Fault::Malformed:
            return "malformed";
        case Fault::WrongKey:
            return "wrong-key";
        case Fault::Tampered:
            return "tampered";
    }
    // Reached only by a value outside the enumerators, which a cast can produce. The switch has no
    // default, so a compiler can warn when a new Fault is left out.
    return "malformed";
}

#ifdef __EMSCRIPTEN__
// The web page has no OpenSSL and sends no report.
std::optional<std::vector<uint8_t>> ReportSeal::Seal(const Key&, const Content&,
                                                     std::string& error) {
    error = "no cipher in the browser";
    return std::nullopt;
}
std::optional<ReportSeal::Content> ReportSeal::Open(const KeyPair&, std::span<const uint8_t>,
                                                    Fault& fault) {
    fault = Fault::Malformed;
    return std::nullopt;
}
std::optional<ReportSeal::KeyPair> ReportSeal::NewKeyPair() {
    return std::nullopt;
}
std::optional<ReportSeal::KeyPair> ReportSeal::PairOf(const Key&) {
    return std::nullopt;
}
uint64_t ReportSeal::NewRun() {
    // The same value the OpenSSL build gives when no random bytes can be had.
    return 0;
}
std::string ReportSeal::ToBase64(const Key&) {
    return {};
}
std::optional<ReportSeal::Key> ReportSeal::FromBase64(std::string_view) {
    return std::nullopt;
}
std::string ReportSeal::ToPem(const Key&) {
    return {};
}
std::optional<ReportSeal::Key> ReportSeal::FromPem(std::string_view) {
    return std::nullopt;
}
#else

namespace {

constexpr size_t KeyIdBytes = 8;
constexpr size_t NonceBytes = 12;
// Run at 0, sequence at 8 and send time at 16, 24 bytes ahead of the text. Seal and Open write
// these offsets as literals, so a change here has to be made in both.
constexpr size_t ContentHeadBytes = 8 + 8 + 8;
constexpr size_t KeyIdAt = 1;
// Each offset builds on the one before: 1 + 8 = 9 for the ephemeral key, 9 + 32 = 41 for the
// nonce.
constexpr size_t EphemeralAt = KeyIdAt + KeyIdBytes;
constexpr size_t NonceAt = EphemeralAt + ReportSeal::KeyBytes;
// 41 + 12 = 53. The build stops here if a field changes size without HeaderBytes following.
static_assert(NonceAt + NonceBytes == ReportSeal::HeaderBytes);
// Binds the derived key to this use, so the same key agreement could never serve another one.
constexpr std::string_view KdfInfo = "roost usage report 1";

// Writes exactly 8 bytes, the lowest one last, whatever the byte order of the host: 0x0102 becomes
// six zero bytes, then 01 and 02.
void PutBigEndian(uint8_t* at, uint64_t value) {
    for (int i = 7; i >= 0; --i) {
        at[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

// The inverse of PutBigEndian; the caller must have 8 readable bytes at `at`.
uint64_t GetBigEndian(const uint8_t* at) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | at[i];
    return value;
}

using Pkey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using PkeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using Bytes = std::vector<uint8_t>;
using Key = ReportSeal::Key;

// A refused datagram or key leaves nothing behind in the thread's queue of OpenSSL errors.
struct ClearErrorsOnReturn {
    ~ClearErrorsOnReturn() { ERR_clear_error(); }
};

// A key that OpenSSL refuses gives an empty pointer, which callers test before use; unique_ptr
// does not call its deleter on null.
Pkey PrivatePkey(const Key& k) {
    return Pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, k.data(), k.size()),
                EVP_PKEY_free);
}

Pkey PublicPkey(const Key& k) {
    return Pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, k.data(), k.size()),
                EVP_PKEY_free);
}

std::optional<Key> RawPublic(EVP_PKEY* pkey) {
    Key k{};
    // Goes in as the room in the buffer and comes back as the bytes written, so a key of another
    // length is caught by the second half of the test.
    size_t len = k.size();
    if (EVP_PKEY_get_raw_public_key(pkey, k.data(), &len) != 1 || len != k.size())
        return std::nullopt;
    return k;
}

std::optional<Key> RawPrivate(EVP_PKEY* pkey) {
    Key k{};
    size_t len = k.size();
    if (EVP_PKEY_get_raw_private_key(pkey, k.data(), &len) != 1 || len != k.size())
        return std::nullopt;
    return k;
}

// Shortens the digest to 8 bytes, enough to tell at once which collector a datagram is meant for.
// It proves nothing by itself: two keys that shared an id would still derive different AES keys,
// and the tag check in Gcm would fail.
std::array<uint8_t, KeyIdBytes> KeyId(const Key& publicKey) {
    std::array<uint8_t, 32> digest{};
    unsigned len = 0;
    EVP_Digest(publicKey.data(), publicKey.size(), digest.data(), &len, EVP_sha256(), nullptr);
    std::array<uint8_t, KeyIdBytes> id{};
    std::memcpy(id.data(), digest.data(), id.size());
    return id;
}

// The datagram's AES key: HKDF-SHA-256 of the X25519 agreement of `own` with `peer`, salted with
// both public keys (the datagram's first). Nothing when the agreement fails, as it does for a
// peer key of small order.
std::optional<Key> DatagramKey(EVP_PKEY* own, const Key& peer, const Key& ephemeralPublic,
                               const Key& collectorPublic) {
    Pkey peerKey = PublicPkey(peer);
    if (!peerKey) return std::nullopt;
    PkeyContext agree(EVP_PKEY_CTX_new(own, nullptr), EVP_PKEY_CTX_free);
    Key shared{};
    size_t sharedLen = shared.size();
    if (!agree || EVP_PKEY_derive_init(agree.get()) != 1 ||
        EVP_PKEY_derive_set_peer(agree.get(), peerKey.get()) != 1 ||
        EVP_PKEY_derive(agree.get(), shared.data(), &sharedLen) != 1 || sharedLen != shared.size())
        return std::nullopt;

    // The order is fixed by role, ephemeral key first, and not by who is own and who is peer. Seal
    // passes the collector's key as peer and Open passes the ephemeral one, yet both must arrive
    // at the same 64 bytes or the derived keys differ.
    std::array<uint8_t, 2 * ReportSeal::KeyBytes> salt{};
    std::memcpy(salt.data(), ephemeralPublic.data(), ReportSeal::KeyBytes);
    std::memcpy(salt.data() + ReportSeal::KeyBytes, collectorPublic.data(), ReportSeal::KeyBytes);
    PkeyContext kdf(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), EVP_PKEY_CTX_free);
    Key out{};
    size_t outLen = out.size();
    // Gathered into a flag instead of returning early, so that the shared secret below is wiped on
    // failure as well as on success.
    const bool ok =
        kdf && EVP_PKEY_derive_init(kdf.get()) == 1 &&
        EVP_PKEY_CTX_set_hkdf_md(kdf.get(), EVP_sha256()) == 1 &&
        EVP_PKEY_CTX_set1_hkdf_salt(kdf.get(), salt.data(), static_cast<int>(salt.size())) == 1 &&
        EVP_PKEY_CTX_set1_hkdf_key(kdf.get(), shared.data(), static_cast<int>(shared.size())) ==
            1 &&
        EVP_PKEY_CTX_add1_hkdf_info(kdf.get(), reinterpret_cast<const uint8_t*>(KdfInfo.data()),
                                    static_cast<int>(KdfInfo.size())) == 1 &&
        EVP_PKEY_derive(kdf.get(), out.data(), &outLen) == 1 && outLen == out.size();
    OPENSSL_cleanse(shared.data(), shared.size());
    if (!ok) return std::nullopt;
    return out;
}

// AES-256-GCM over `in` with `aad` authenticated; on encrypting the tag is appended, on
// decrypting it is the last TagBytes of `in` and a mismatch gives nothing.
std::optional<Bytes> Gcm(bool encrypt, const Key& key, const uint8_t* nonce,
                         std::span<const uint8_t> aad, std::span<const uint8_t> in) {
    // Keeps the subtraction on the next line from wrapping round to a huge size.
    if (!encrypt && in.size() < ReportSeal::TagBytes) return std::nullopt;
    const size_t bodyBytes = encrypt ? in.size() : in.size() - ReportSeal::TagBytes;
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // The cipher is chosen first and the key and nonce are given in a second call, because the
    // nonce length has to be set between the two.
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceBytes, nullptr) != 1 ||
        EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce, encrypt) != 1)
        return std::nullopt;
    int len = 0;
    // A null output pointer marks these bytes as authenticated only, not encrypted. They must go
    // in before the body.
    if (EVP_CipherUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1)
        return std::nullopt;
    // With 100 characters of text the body is 24 + 100 = 124 bytes: encrypting gives 140 with the
    // tag, and decrypting those 140 gives the 124 back.
    Bytes out(bodyBytes + (encrypt ? ReportSeal::TagBytes : 0));
    if (EVP_CipherUpdate(ctx.get(), out.data(), &len, in.data(), static_cast<int>(bodyBytes)) != 1)
        return std::nullopt;
    if (!encrypt) {
        // A copy, because the control call takes a pointer to writable bytes while `in` is
        // read-only. The expected tag has to be set before the final call.
        Bytes tag(in.end() - ReportSeal::TagBytes, in.end());
        if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, ReportSeal::TagBytes,
                                tag.data()) != 1)
            return std::nullopt;
    }
    int last = 0;
    // On decrypting, this is where the tag is compared. Until it succeeds the bytes in `out` are
    // unverified, so a failure discards them and nothing reaches the caller.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + len, &last) != 1) return std::nullopt;
    // The tag exists only after the final call; it goes directly behind the ciphertext.
    if (encrypt && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, ReportSeal::TagBytes,
                                       out.data() + bodyBytes) != 1)
        return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReportSeal::Seal(const Key& collectorKey,
                                                     const Content& content, std::string& error) {
    ClearErrorsOnReturn clearErrors;
    // Set in advance for the early returns below. An unusable collector key replaces it, and only
    // a complete datagram clears it.
    error = "the cipher failed";
    PkeyContext gen(EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* raw = nullptr;
    if (!gen || EVP_PKEY_keygen_init(gen.get()) != 1 || EVP_PKEY_keygen(gen.get(), &raw) != 1)
        return std::nullopt;
    // Takes ownership of the generated key at once, so the returns below free it.
    Pkey ephemeral(raw, EVP_PKEY_free);
    const auto ephemeralPublic = RawPublic(ephemeral.get());
    if (!ephemeralPublic) return std::nullopt;
    // The collector's key appears twice: as the peer of the agreement and as the second half of
    // the salt.
    auto key = DatagramKey(ephemeral.get(), collectorKey, *ephemeralPublic, collectorKey);
    if (!key) {
        error = "the collector's public key is not usable";
        return std::nullopt;
    }

    // The header must be complete, nonce included, before Gcm runs, since all 53 bytes of it are
    // authenticated; a later change to one of them would make Open fail.
    Bytes datagram(HeaderBytes);
    datagram[0] = Version;
    const auto id = KeyId(collectorKey);
    std::memcpy(datagram.data() + KeyIdAt, id.data(), id.size());
    std::memcpy(datagram.data() + EphemeralAt, ephemeralPublic->data(), KeyBytes);
    if (RAND_bytes(datagram.data() + NonceAt, NonceBytes) != 1) return std::nullopt;

    Bytes plain(ContentHeadBytes + content.text.size());
    PutBigEndian(plain.data(), content.run);
    PutBigEndian(plain.data() + 8, content.sequence);
    // The signed time travels as its 64-bit pattern, and Open casts it back, so times before 1970
    // survive too.
    PutBigEndian(plain.data() + 16, static_cast<uint64_t>(content.sentAtMs));
    std::memcpy(plain.data() + ContentHeadBytes, content.text.data(), content.text.size());
    // Reads the nonce and the header straight from `datagram`, which therefore must not grow until
    // this call has returned.
    auto sealed = Gcm(true, *key, datagram.data() + NonceAt, {datagram.data(), HeaderBytes}, plain);
    // Wiped before the result is tested, so that both outcomes pass through here.
    OPENSSL_cleanse(key->data(), key->size());
    if (!sealed) return std::nullopt;
    // The total is 53 + 24 + text + 16, or 193 bytes for a text of 100 characters.
    datagram.insert(datagram.end(), sealed->begin(), sealed->end());
    error.clear();
    return datagram;
}

// The order of the checks decides the fault: shape first, then the key id, then everything that
// depends on the cipher. `fault` has a meaning only when nothing is returned; after a success it
// still holds Tampered.
std::optional<ReportSeal::Content> ReportSeal::Open(const KeyPair& keys,
                                                    std::span<const uint8_t> datagram,
                                                    Fault& fault) {
    ClearErrorsOnReturn clearErrors;
    fault = Fault::Malformed;
    // The smallest datagram is 53 + 24 + 16 = 93 bytes, one with an empty text. The size is tested
    // before the first byte is read, and it also covers the fixed offsets used below.
    if (datagram.size() < HeaderBytes + ContentHeadBytes + TagBytes || datagram[0] != Version)
        return std::nullopt;
    const auto id = KeyId(keys.publicKey);
    if (std::memcmp(datagram.data() + KeyIdAt, id.data(), id.size()) != 0) {
        fault = Fault::WrongKey;
        return std::nullopt;
    }
    // From here on anything that does not add up is an altered datagram: the key id was ours.
    fault = Fault::Tampered;
    Key ephemeralPublic{};
    std::memcpy(ephemeralPublic.data(), datagram.data() + EphemeralAt, KeyBytes);
    Pkey own = PrivatePkey(keys.privateKey);
    if (!own) return std::nullopt;
    // The roles are reversed from Seal: the collector's private key is `own` and the key from the
    // header is the peer, which yields the same shared secret.
    auto key = DatagramKey(own.get(), ephemeralPublic, ephemeralPublic, keys.publicKey);
    if (!key) return std::nullopt;
    // The remainder after the header is the ciphertext with the tag at its end, as Gcm expects
    // when decrypting.
    auto plain = Gcm(false, *key, datagram.data() + NonceAt, datagram.first(HeaderBytes),
                     datagram.subspan(HeaderBytes));
    OPENSSL_cleanse(key->data(), key->size());
    if (!plain) return std::nullopt;
    // The size check at the top guarantees at least 24 bytes of plain text here, so the three
    // reads stay in range and the text may be empty.
    Content c;
    c.run = GetBigEndian(plain->data());
    c.sequence = GetBigEndian(plain->data() + 8);
    c.sentAtMs = static_cast<int64_t>(GetBigEndian(plain->data() + 16));
    c.text.assign(plain->begin() + ContentHeadBytes, plain->end());
    return c;
}

std::optional<ReportSeal::KeyPair> ReportSeal::NewKeyPair() {
    PkeyContext gen(EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* raw = nullptr;
    if (!gen || EVP_PKEY_keygen_init(gen.get()) != 1 || EVP_PKEY_keygen(gen.get(), &raw) != 1)
        return std::nullopt;
    Pkey pkey(raw, EVP_PKEY_free);
    auto privateKey = RawPrivate(pkey.get());
    auto publicKey = RawPublic(pkey.get());
    if (!privateKey || !publicKey) return std::nullopt;
    return KeyPair{*privateKey, *publicKey};
}

// OpenSSL computes the public half when it loads the raw private key, so a collector needs to
// store only the private one.
std::optional<ReportSeal::KeyPair> ReportSeal::PairOf(const Key& privateKey) {
    Pkey pkey = PrivatePkey(privateKey);
    if (!pkey) return std::nullopt;
    auto publicKey = RawPublic(pkey.get());
    if (!publicKey) return std::nullopt;
    return KeyPair{privateKey, *publicKey};
}

uint64_t ReportSeal::NewRun() {
    std::array<uint8_t, 8> bytes{};
    // 0 stands for a failure of the random source; callers get no other sign of it.
    if (RAND_bytes(bytes.data(), bytes.size()) != 1) return 0;
    return GetBigEndian(bytes.data());
}

std::string ReportSeal::ToBase64(const Key& key) {
    // 32 bytes make 11 groups of four characters, so 44, plus one for the zero byte that
    // EVP_EncodeBlock appends.
    std::array<char, 4 * ((KeyBytes + 2) / 3) + 1> text{};
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), key.data(), KeyBytes);
    return std::string(text.data(), static_cast<size_t>(n));
}

std::optional<ReportSeal::Key> ReportSeal::FromBase64(std::string_view text) {
    // 32 bytes are 44 characters, the last one "=".
    constexpr size_t Chars = 4 * ((KeyBytes + 2) / 3);
    // An "=" in the last place but one would mean 31 bytes, not 32.
    if (text.size() != Chars || text.back() != '=' || text[Chars - 2] == '=') return std::nullopt;
    // EVP_DecodeBlock counts the padding as a zero byte, so 44 characters decode to 33 bytes. The
    // buffer needs room for all of them, and only the first 32 are copied into the key.
    std::array<uint8_t, 3 * Chars / 4> bytes{};
    if (EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size())) != static_cast<int>(bytes.size()))
        return std::nullopt;
    Key key{};
    std::memcpy(key.data(), bytes.data(), KeyBytes);
    return key;
}

std::string ReportSeal::ToPem(const Key& privateKey) {
    Pkey pkey = PrivatePkey(privateKey);
    Bio bio(BIO_new(BIO_s_mem()), BIO_free);
    // No cipher is given, so the PEM text carries no passphrase; FromPem could not read it back
    // otherwise.
    if (!pkey || !bio ||
        PEM_write_bio_PrivateKey(bio.get(), pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char* data = nullptr;
    // `data` points into memory that the Bio owns, so the text is copied into a string before the
    // Bio is freed.
    const long n = BIO_get_mem_data(bio.get(), &data);
    return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

std::optional<ReportSeal::Key> ReportSeal::FromPem(std::string_view pem) {
    ClearErrorsOnReturn clearErrors;
    // Reads from the caller's memory without copying it, so `pem` has to stay valid until the
    // parsing below is done.
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    if (!bio) return std::nullopt;
    // A file under a passphrase is refused rather than asked about on the terminal.
    pem_password_cb* noPassphrase = [](char*, int, int, void*) { return 0; };
    Pkey pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, noPassphrase, nullptr), EVP_PKEY_free);
    // The PEM reader accepts other kinds of private key as well, such as RSA, so the type is
    // checked before the raw bytes are taken.
    if (!pkey || EVP_PKEY_get_id(pkey.get()) != EVP_PKEY_X25519) return std::nullopt;
    return RawPrivate(pkey.get());
}

#endif
