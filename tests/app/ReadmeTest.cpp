// What the README promises a newcomer holds: every `./play.sh --headless ...` command it quotes
// with the words it "prints" is run, and prints them. A level retuned without its README line
// fails here.
#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "engine/assets/AssetFolders.h"
#include "tests/app/RoostProcess.h"
#include "tests/testkit/TestKit.h"

namespace {

using namespace roosttest;

// Parses README.md into QuotedRun values and checks each against the real program. QuotedRuns
// works on a plain string, so the second test can feed it a small sample without starting a
// process. The first test starts ROOST_BINARY directly with the arguments that follow ./play.sh,
// each run in its own temporary folder, and looks for the quoted text in standard output.
struct QuotedRun {
    std::vector<std::string> args;  // after ./play.sh
    std::string prints;
};

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    // Text of only blanks must return here, since substr would throw when given npos as its start.
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The commands of the README's shell blocks whose comment (on the command's line and the comment
// lines under it) says what they print: `# ... prints "TEXT"`.
std::vector<QuotedRun> QuotedRuns(const std::string& readme) {
    std::vector<QuotedRun> runs;
    std::istringstream in(readme);
    std::string line;
    bool inShell = false;
    std::optional<QuotedRun> open;
    std::string comment;
    // Ends the pending command, keeping it only if its gathered comment quotes an output. With
    // nothing pending it does no harm, so every fence, every line that doesn't continue a comment
    // and the end of the text can call it.
    auto close = [&] {
        // The \s+ lets the quoted text start on the comment line below "prints", as the lines are
        // joined with a space.
        static const std::regex quoted(R"re(prints\s+"([^"]+)")re");
        std::smatch m;
        if (open && std::regex_search(comment, m, quoted)) {
            open->prints = m[1];
            runs.push_back(*open);
        }
        open.reset();
        comment.clear();
    };
    while (std::getline(in, line)) {
        if (line.starts_with("```")) {
            close();
            // A fence inside a shell block ends it whatever follows the backticks; outside one,
            // only an exact "```sh" opens it, so other blocks stay skipped.
            inShell = !inShell && line == "```sh";
            continue;
        }
        if (!inShell) continue;
        const std::string text = Trim(line);
        if (text.starts_with("#") && open) {
            comment += " " + text.substr(1);
            continue;
        }
        close();
        if (!text.starts_with("./play.sh ")) continue;
        const std::string command = Trim(text.substr(0, text.find('#')));
        if (const auto hash = text.find('#'); hash != std::string::npos)
            comment = text.substr(hash + 1);
        QuotedRun run;
        // Words are split at whitespace without shell quoting, so a quoted argument containing a
        // space would arrive in pieces.
        std::istringstream words(command.substr(std::string("./play.sh").size()));
        for (std::string word; words >> word;)
            run.args.push_back(word);
        open = run;
    }
    // Keeps a last command that no fence or further line has ended.
    close();
    return runs;
}

TEST(ReadmeTest, TheQuotedHeadlessRunsPrintWhatTheReadmeSays) {
    std::ifstream file(AssetFolders::SourceDirectory() / "README.md");
    ASSERT_TRUE(file) << "README.md was not found in " << AssetFolders::SourceDirectory();
    std::ostringstream readme;
    readme << file.rdbuf();
    const std::vector<QuotedRun> runs = QuotedRuns(readme.str());
    // The first of them is the README's promise about level 1.
    ASSERT_FALSE(runs.empty()) << "the README quotes no output of a ./play.sh command";
    EXPECT_EQ(runs.front().args, (std::vector<std::string>{"--headless", "--autoplay", "--level",
                                                           "1", "--seed", "7"}));
    for (const QuotedRun& run : runs) {
        std::string shown = "./play.sh";
        for (const std::string& a : run.args)
            shown += " " + a;
        if (std::find(run.args.begin(), run.args.end(), "--headless") == run.args.end()) {
            ADD_FAILURE() << shown << ": only headless runs can be checked here";
            continue;
        }
        TempDir dir;
        std::vector<std::string> argv{ROOST_BINARY};
        argv.insert(argv.end(), run.args.begin(), run.args.end());
        argv.insert(argv.end(), {"--data-dir", (dir.Path() / "data").string()});
        const ProcessResult r = RunProcess(argv, dir.Path());
        EXPECT_EQ(r.exitCode, 0) << shown << "\n" << r.err;
        // The newlines on both sides demand a whole line: "level 2 won" does not match "level 2
        // won 3". The one put before the output lets its first line match too.
        EXPECT_NE(("\n" + r.out).find("\n" + run.prints + "\n"), std::string::npos)
            << shown << " printed:\n"
            << r.out << "the README says it prints:\n"
            << run.prints << "\n";
    }
}

TEST(ReadmeTest, QuotedOutputsAreReadFromTheCommandsComment) {
    const std::string readme =
        "Some text \"prints\" nothing\n"
        "```sh\n"
        "./play.sh --headless --level 2   # it prints\n"
        "                                 # \"level 2 won\"\n"
        "./play.sh --autoplay             # watch it\n"
        "./play.sh --headless --level 3   # prints \"level 3 lost\"\n"
        "```\n"
        "```\n"
        "./play.sh --headless --level 4   # prints \"not a shell block\"\n"
        "```\n";
    const std::vector<QuotedRun> runs = QuotedRuns(readme);
    // Of four commands, the one without "prints" and the one in the plain block are dropped.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"--headless", "--level", "2"}));
    EXPECT_EQ(runs[0].prints, "level 2 won");
    EXPECT_EQ(runs[1].prints, "level 3 lost");
}

}  // namespace
