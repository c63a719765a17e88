// A temporary folder is the caller's alone and goes with everything in it; where none can be
// made it says why instead of handing out a folder someone else may have.
#include "engine/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

TEST(TempFolderTest, EachFolderIsNewAndGoesWithItsContents) {
    std::filesystem::path kept;
    {
        const TempFolder a("roost-temp"), b("roost-temp");
        ASSERT_TRUE(a.Ok()) << a.Error();
        ASSERT_TRUE(b.Ok()) << b.Error();
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_TRUE(std::filesystem::is_directory(a.Path()));
        EXPECT_EQ(a.Path().filename().string().rfind("roost-temp-", 0), 0u) << a.Path();
        std::filesystem::create_directories(a.Path() / "Logs");
        std::ofstream(a.Path() / "Logs" / "run.txt") << "a line";
        kept = a.Path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TempFolderTest, WithoutATemporaryFolderItSaysWhy) {
    const char* was = std::getenv("TMPDIR");
    const std::optional<std::string> before = was ? std::optional<std::string>(was) : std::nullopt;
    setenv("TMPDIR", "/nonexistent/roost-no-such-folder", 1);
    const TempFolder folder("roost-temp");
    if (before) {
        setenv("TMPDIR", before->c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_FALSE(folder.Ok());
    EXPECT_TRUE(folder.Path().empty());
    EXPECT_FALSE(folder.Error().empty());
}

}  // namespace
