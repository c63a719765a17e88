// Where an installed program and one in its build tree find their data.
#include <gtest/gtest.h>

#include "engine/assets/AssetFolders.h"
#include "tests/testkit/TestKit.h"

namespace fs = std::filesystem;

// The program's path alone decides the answer: the test creates nothing under /opt/games. Dropping
// the file name and bin from /opt/games/bin/roost and adding share/roost gives
// /opt/games/share/roost.
TEST(AssetFoldersTest, AnInstalledCopyLooksOnlyBesideItself) {
    const auto layouts = AssetFolders::Candidates("/opt/games/bin/roost");
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0].name, "installed");
    EXPECT_EQ(layouts[0].roots, std::vector<fs::path>{"/opt/games/share/roost"});
}

// Holds only while the test binary runs from its build tree; copied elsewhere, it would get the
// single installed layout.
TEST(AssetFoldersTest, AProgramInsideItsBuildTreeFallsBackToTheBuildsFolders) {
    const auto layouts = AssetFolders::Candidates(AssetFolders::ExecutablePath());
    // An assertion that stops the test, because layouts[1] is read below.
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].name, "installed");
    EXPECT_EQ(layouts[1].name, "build tree");
    EXPECT_EQ(layouts[1].roots.size(), 2u);  // generated content first, then authored
}

TEST(AssetFoldersTest, TheFirstLayoutWhoseFoldersAllExistIsChosen) {
    TempDir installed, generated, authored;
    // Never created, so it is the missing folder of the cases, while the three TempDir folders
    // exist.
    const fs::path gone = installed.Path() / "missing";
    struct Case {
        const char* what;
        std::vector<AssetLayout> layouts;
        const char* chosen;  // nullptr: none
    } cases[] = {
        {"installed wins",
         {{"installed", {installed.Path()}}, {"build tree", {generated.Path(), authored.Path()}}},
         "installed"},
        {"no installed folder: build tree",
         {{"installed", {gone}}, {"build tree", {generated.Path(), authored.Path()}}},
         "build tree"},
        {"a build tree missing one folder is no layout",
         {{"installed", {gone}}, {"build tree", {generated.Path(), gone}}},
         nullptr},
        {"nothing to try", {}, nullptr},
    };
    for (const Case& c : cases) {
        // Order decides between complete layouts, and one missing root rules a layout out: in the
        // third case the generated folder exists, yet nothing is chosen.
        auto layout = AssetFolders::Choose(c.layouts);
        if (c.chosen) {
            ASSERT_TRUE(layout) << c.what;
            EXPECT_EQ(layout->name, c.chosen) << c.what;
        } else {
            EXPECT_FALSE(layout) << c.what;
        }
    }
}

TEST(AssetFoldersTest, TheMessageNamesEveryFolderLookedIn) {
    const std::string text = AssetFolders::Describe(
        {{"installed", {"/usr/share/roost"}}, {"build tree", {"/b/assets", "/s/assets"}}});
    // One line for each root, not each layout, in search order: two layouts with three folders
    // give three lines.
    EXPECT_EQ(text,
              "  /usr/share/roost (installed)\n"
              "  /b/assets (build tree)\n"
              "  /s/assets (build tree)\n");
}

TEST(AssetFoldersTest, TheRunningProgramIsFound) {
    // Tied to the test executable's own name, so renaming that target means changing this line.
    EXPECT_EQ(AssetFolders::ExecutablePath().filename(), "roost_engine_tests");
}

TEST(AssetFoldersTest, AProgramInItsBuildFolderIsToldFromAnInstalledOne) {
    // With an empty build folder the paths below would turn relative, "roost" for the first, and
    // prove nothing.
    const fs::path build = AssetFolders::BuildDirectory();
    ASSERT_FALSE(build.empty());
    struct Case {
        fs::path executable;
        bool inBuildTree;
    } cases[] = {
        {build / "roost", true},
        {build / "tests" / "roost_app_tests", true},
        {build / ".." / fs::path(build).filename() / "roost", true},
        {fs::path(build.string() + "-asan") / "roost", false},  // a sibling is another build
        {build.parent_path() / "roost", false},
        {"/usr/bin/roost", false},
        {"", false},
    };
    // For a build folder /w/build, /w/build/../build/roost is inside although it has a detour, and
    // /w/build-asan/roost is outside although its text starts with /w/build. Comparing plain
    // string prefixes would get the second wrong.
    for (const Case& c : cases)
        EXPECT_EQ(AssetFolders::InBuildTree(c.executable), c.inBuildTree) << c.executable;
    EXPECT_TRUE(AssetFolders::InBuildTree(AssetFolders::ExecutablePath()));
}
