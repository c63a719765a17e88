/*
 * Builds and takes down the surroundings of an engine test and searches the log lines caught
 * meanwhile. The EngineTest constructor resets Application and gives it the temporary folder
 * before opening the preferences there; the destructor goes backwards.
 */
#include "tests/testkit/TestKit.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"

// lines_ is declared before subscription_, so it exists before the first line arrives and outlives
// the subscription.
LogCapture::LogCapture()
    : subscription_(Debug::Subscribe([this](const std::string& m, const std::string&, LogType t) {
          lines_.push_back({t, m});
      })) {}

bool LogCapture::Contains(std::string_view text, std::optional<LogType> type) const {
    for (const Line& l : lines_) {
        if ((!type || l.type == *type) && l.message.find(text) != std::string::npos) return true;
    }
    return false;
}

int LogCapture::Count(LogType type) const {
    int n = 0;
    for (const Line& l : lines_)
        n += l.type == type;
    return n;
}

TempDir::TempDir() : folder_("roost-test") {
    if (!folder_.Ok()) ADD_FAILURE() << "no temporary folder for the test: " << folder_.Error();
}

EngineTest::EngineTest() {
    // Every test draws the same random numbers, run after run.
    Random::InitState(20261223);
    Application::ResetForTests();
    Application::SetPersistentDataPath(data_.Path());
    PlayerPrefs::Open(data_.Path() / "prefs.sqlite");
    game_ = std::make_unique<GameContext>();
    runner_ = std::make_unique<HeadlessRunner>();
}

EngineTest::~EngineTest() {
    runner_.reset();
    game_.reset();
    // Members go after this body, so the preferences file is closed before its folder is removed.
    PlayerPrefs::Close();
    Application::ResetForTests();
}
