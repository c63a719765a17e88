// The device id stays the same from run to run, whatever is in the way of its file.
#include <fstream>

#include "engine/platform/Application.h"
#include "tests/testkit/TestKit.h"

namespace {

class DeviceIdTest : public EngineTest {
protected:
    std::filesystem::path File() const { return DataDir() / "device-id"; }
    // A fresh run: the id is read again from the data folder.
    std::string IdOfANewRun() {
        const auto data = Application::PersistentDataPath();
        Application::ResetForTests();
        Application::SetPersistentDataPath(data);
        return SystemInfo::DeviceUniqueIdentifier();
    }
};

TEST_F(DeviceIdTest, AnEmptyFolderInTheWayIsClearedAndTheIdKept) {
    std::filesystem::create_directory(File());
    const std::string first = IdOfANewRun();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(IdOfANewRun(), first);
    EXPECT_FALSE(std::filesystem::exists(DataDir() / "device-id.tmp"));
}

TEST_F(DeviceIdTest, AFolderWithFilesIsLeftAloneWithAWarningAndNoScratchFile) {
    std::filesystem::create_directories(File() / "keep");
    EXPECT_EQ(IdOfANewRun().size(), 32u);
    EXPECT_TRUE(std::filesystem::exists(File() / "keep"));
    EXPECT_FALSE(std::filesystem::exists(DataDir() / "device-id.tmp"));
    EXPECT_TRUE(log_.Contains("device id cannot be kept", LogType::Warning));
}

}  // namespace
