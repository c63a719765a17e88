#pragma once
// Shared helpers of the test suites: a fresh engine and fresh game state per test, a private
// data folder, and a capture of log lines.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/platform/TempFolder.h"
#include "game/core/GameContext.h"

// Collects every log line while it lives.
class LogCapture {
public:
    struct Line {
        LogType type;
        std::string message;
    };
    LogCapture();
    const std::vector<Line>& Lines() const { return lines_; }
    // True when a line of the kind contains the text.
    bool Contains(std::string_view text, std::optional<LogType> type = std::nullopt) const;
    int Count(LogType type) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    LogSubscription subscription_;
};

// A temporary folder of the test's own, removed at the end; a test fails when none can be made.
class TempDir {
public:
    TempDir();
    const std::filesystem::path& Path() const { return folder_.Path(); }

private:
    TempFolder folder_;
};

// A test with its own engine (headless, 60 frames a second), its own game state (a GameContext
// that outlives the engine), its own data folder with the preference store opened there, and a
// fixed random seed.
class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    HeadlessRunner& Runner() { return *runner_; }
    Engine& GetEngine() { return runner_->GetEngine(); }
    const std::filesystem::path& DataDir() const { return data_.Path(); }

    TempDir data_;
    LogCapture log_;
    std::unique_ptr<GameContext> game_;
    std::unique_ptr<HeadlessRunner> runner_;
};
