// The log formats a line only when someone will hear it: a listener, the kept early lines, or
// the console echo for its kind.
#include "engine/core/Debug.h"

#include <gtest/gtest.h>

namespace {

// Counts how often the log turned it into text.
struct Counted {
    int* formatted;
};

}  // namespace

template <>
struct fmt::formatter<Counted> : fmt::formatter<std::string_view> {
    auto format(const Counted& c, fmt::format_context& ctx) const {
        ++*c.formatted;
        return fmt::formatter<std::string_view>::format("counted", ctx);
    }
};

namespace {

TEST(DebugTest, ALineIsFormattedOnlyWhenSomeoneHearsIt) {
    Debug::SetConsoleLevel(LogType::Error);
    int formatted = 0;
    Debug::Log("nobody hears {0}", Counted{&formatted});
    Debug::LogWarning("nobody hears {0}", Counted{&formatted});
    EXPECT_EQ(formatted, 0);

    // The console echoes errors.
    Debug::LogError("echoed {0}", Counted{&formatted});
    EXPECT_EQ(formatted, 1);

    std::vector<std::string> heard;
    {
        LogSubscription listening = Debug::Subscribe(
            [&heard](const std::string& m, const std::string&, LogType) { heard.push_back(m); });
        Debug::Log("a listener hears {0}", Counted{&formatted});
        EXPECT_EQ(formatted, 2);
    }
    EXPECT_EQ(heard, std::vector<std::string>{"a listener hears counted"});
    Debug::Log("gone again {0}", Counted{&formatted});
    EXPECT_EQ(formatted, 2);

    Debug::KeepEarlyLines();
    Debug::Log("kept {0}", Counted{&formatted});
    const std::vector<Debug::EarlyLine> kept = Debug::TakeEarlyLines();
    EXPECT_EQ(formatted, 3);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].message, "kept counted");
    Debug::Log("no longer kept {0}", Counted{&formatted});
    EXPECT_EQ(formatted, 3);
}

}  // namespace
