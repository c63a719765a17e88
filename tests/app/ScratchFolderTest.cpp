// The automated player's games without a data folder go to a scratch folder of their own: the
// run plays and reports as usual, and nothing of it stays behind, not even its log.
#include <cstdlib>

#include "tests/app/RoostProcess.h"
#include "tests/testkit/TestKit.h"

namespace {

using namespace roosttest;

TEST(ScratchFolderTest, AnAutoplayRunWithoutDataFolderLeavesNothingBehind) {
    TempDir dir;
    const auto temp = dir.Path() / "tmp";
    std::filesystem::create_directories(temp);
    // The child's temporary folder is ours to look into.
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    setenv("TMPDIR", temp.c_str(), 1);
    ProcessResult r = RunProcess(
        {ROOST_BINARY, "--headless", "--autoplay", "--level", "1", "--seed", "7"}, dir.Path());
    if (before) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("level 1 won "), std::string::npos) << r.out;
    for (const auto& e : std::filesystem::directory_iterator(temp))
        ADD_FAILURE() << "left behind: " << e.path();
}

}  // namespace
