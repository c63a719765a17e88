// The collector's key file: made on the first start for its owner's eyes only, read back the
// same, and refused with a reason when it holds no key.
#include "tools/report-collector/CollectorKey.h"

#include <sys/stat.h>

#include <gmock/gmock.h>

#include <fstream>

#include "tests/testkit/TestKit.h"

namespace {

using ::testing::HasSubstr;

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

TEST(CollectorKeyTest, AMissingKeyIsMadeForItsOwnerOnlyAndReadBackTheSame) {
    TempDir dir;
    const auto path = dir.Path() / "new" / "folder" / "collector.key";
    std::string error;
    const auto made = CollectorKey::LoadOrCreate(path.string(), error);
    ASSERT_TRUE(made) << error;
    EXPECT_TRUE(made->created);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(path.parent_path()), 0700u);
    EXPECT_EQ(ModeOf(path.parent_path().parent_path()), 0700u);
    const auto again = CollectorKey::LoadOrCreate(path.string(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_FALSE(again->created);
    EXPECT_EQ(again->keys.publicKey, made->keys.publicKey);
    EXPECT_EQ(again->keys.privateKey, made->keys.privateKey);
    EXPECT_TRUE(again->warning.empty());
}

TEST(CollectorKeyTest, AKeyOpensslMadeIsReadAndOneOthersCanReadIsWarnedOf) {
    // The X25519 private key of RFC 8410, section 10.3, and its public key.
    TempDir dir;
    const auto path = dir.Path() / "rfc8410.pem";
    std::ofstream(path) << "-----BEGIN PRIVATE KEY-----\n"
                           "MC4CAQAwBQYDK2VuBCIEINTuctv5E1hK1bbY8fdp+K06/nwoy/HU++CXqI9EdVhC\n"
                           "-----END PRIVATE KEY-----\n";
    chmod(path.c_str(), 0644);
    std::string error;
    const auto loaded = CollectorKey::LoadOrCreate(path.string(), error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(ReportSeal::ToBase64(loaded->keys.publicKey),
              "ImrY+PYreyY3JH5rIf+1cj1jMMTV3VqNEefn3mXBxQE=");
    EXPECT_THAT(loaded->warning, HasSubstr("chmod 600"));
    EXPECT_EQ(ReportSeal::FromPem(ReportSeal::ToPem(loaded->keys.privateKey)),
              loaded->keys.privateKey);
}

TEST(CollectorKeyTest, AFileThatHoldsNoKeyIsRefusedAndLeftAlone) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string content;
    };
    const std::string ed25519 =  // a key, but for signatures (RFC 8410, section 10.3)
        "-----BEGIN PRIVATE KEY-----\n"
        "MC4CAQAwBQYDK2VwBCIEINTuctv5E1hK1bbY8fdp+K06/nwoy/HU++CXqI9EdVhC\n"
        "-----END PRIVATE KEY-----\n";
    for (const Case& c : {Case{"empty", ""}, Case{"text", "not a key\n"}, Case{"ed25519", ed25519},
                          Case{"huge", std::string(100000, 'A')}}) {
        SCOPED_TRACE(c.name);
        const auto path = dir.Path() / c.name;
        std::ofstream(path) << c.content;
        std::string error;
        EXPECT_FALSE(CollectorKey::LoadOrCreate(path.string(), error));
        EXPECT_THAT(error, HasSubstr(path.string()));
        EXPECT_EQ(std::filesystem::file_size(path), c.content.size()) << "left as it was";
    }
    std::string error;
    EXPECT_FALSE(CollectorKey::LoadOrCreate(dir.Path().string(), error)) << "a folder";
}

TEST(CollectorKeyTest, PublicKeysInTheSettingsAreExactlyFortyFourCharactersOfBase64) {
    const auto keys = ReportSeal::NewKeyPair();
    ASSERT_TRUE(keys);
    const std::string text = ReportSeal::ToBase64(keys->publicKey);
    EXPECT_EQ(text.size(), 44u);
    EXPECT_EQ(ReportSeal::FromBase64(text), keys->publicKey);
    for (const std::string& bad :
         {std::string(), text.substr(0, 43), text + "=", text + "A", std::string(44, '='),
          "!" + text.substr(1), text.substr(0, 42) + "==" /* 31 bytes */})
        EXPECT_FALSE(ReportSeal::FromBase64(bad)) << bad;
}

}  // namespace
