#pragma once
// The command line of the game. Parsing never exits the process: bad input yields an error text
// and the caller prints the usage.

#include <optional>
#include <string>
#include <vector>

struct LaunchOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool fullscreen = false;
    std::string dataDir;
    std::string language;
    std::string platform;       // "desktop", "android" or "ios"
    std::string screenshot;     // write a picture of the screen after the run and quit
    std::optional<int> frames;  // quit after this many frames
    bool autoplay = false;      // the automated player plays the level
    bool debugOverlay = false;  // show the developer overlay over the level
    std::optional<int> level;   // start straight into this level
    std::optional<unsigned> seed;
    std::optional<float> skill;  // the automated player plays as a person of this skill (0 to 1)
    bool boosters = false;       // the automated player uses the boosters
    std::vector<std::string> settings;  // KEY=VALUE overrides of the settings file

    // Parses argv; on failure returns nullopt and sets `error`.
    static std::optional<LaunchOptions> Parse(const std::vector<std::string>& args,
                                              std::string& error);
    static std::string Usage(const std::string& program);
};
