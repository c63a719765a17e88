// Loading by path in the background, and what a caller gets when a file is missing or bad.
#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "tests/testkit/TestKit.h"

namespace {

// Exercises the shared asset store against two temporary folders. The fixture points the store at
// them and registers a small record type, then each test puts down files or templates, loads them
// by a path without extension, and checks the asset or the error log. Background loads are driven
// by running frames until the request reports done. The table of bad inputs goes through the
// background load and the direct one, and both must give null and log the fault.
class NumberRecord : public Asset {
public:
    explicit NumberRecord(int v) : value(v) {}
    int value;
};

class AssetStoreTest : public EngineTest {
protected:
    AssetStoreTest() {
        // The store outlives each test, so its roots are saved before they are replaced.
        previousRoots_ = AssetStore::Instance().Roots();
        // Order matters: a file in the first folder hides one of the same path in the second.
        AssetStore::Instance().SetRoots({first_.Path(), second_.Path()});
        AssetStore::Instance().RegisterRecordType(
            "NumberRecord",
            [](const std::string& path, const nlohmann::json& j) -> std::shared_ptr<Asset> {
                // The key is checked before it is read because indexing a const json object with a
                // missing key is undefined. The integer check turns "x" into a logged null instead
                // of an exception from get<int>().
                if (!j.contains("value") || !j["value"].is_number_integer()) {
                    Debug::LogError("{0}: field \"value\" is missing", path);
                    return nullptr;
                }
                return std::make_shared<NumberRecord>(j["value"].get<int>());
            });
    }
    // This body runs before the TempDir members are destroyed, so the store has let go of their
    // paths by then.
    ~AssetStoreTest() override { AssetStore::Instance().SetRoots(previousRoots_); }

    void Write(const TempDir& root, const std::string& rel, const std::string& text) {
        auto file = root.Path() / rel;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps "\r\n" as written, and the temporary stream closes the file at the end
        // of the statement, before any load.
        std::ofstream(file, std::ios::binary) << text;
    }

    // Returns the request even if the wait ran out, so callers still have to check the result.
    std::shared_ptr<AssetRequest> LoadAndWait(const std::string& path) {
        auto r = AssetStore::Instance().LoadAsync(path);
        Runner().RunUntil([&] { return r->IsDone(); }, 2);
        return r;
    }

    TempDir first_, second_;
    std::vector<std::filesystem::path> previousRoots_;
};

TEST_F(AssetStoreTest, LoadsRecordsAndTextsInTheBackground) {
    Write(second_, "Level/7.json", R"({"type":"NumberRecord","value":7})");
    Write(second_, "Language/ja.txt", "a=b\r\n");
    auto level = AssetStore::Instance().LoadAsync("Level/7");
    // No frame has run since the call, so the request must still be pending.
    EXPECT_FALSE(level->IsDone());
    Runner().RunUntil([&] { return level->IsDone(); }, 2);
    ASSERT_TRUE(level->IsDone());
    ASSERT_TRUE(level->GetAsset()) << "no asset";
    ASSERT_TRUE(level->As<NumberRecord>()) << typeid(*level->GetAsset()).name();
    EXPECT_EQ(level->As<NumberRecord>()->value, 7);
    EXPECT_EQ(level->GetAsset()->Path(), "Level/7");
    EXPECT_FLOAT_EQ(level->Progress(), 1);
    auto text = LoadAndWait("Language/ja");
    ASSERT_TRUE(text->As<TextAsset>());
    EXPECT_EQ(text->As<TextAsset>()->Text(), "a=b\r\n");
}

TEST_F(AssetStoreTest, EarlierFolderWins) {
    Write(first_, "Display.json", R"({"type":"NumberRecord","value":1})");
    Write(second_, "Display.json", R"({"type":"NumberRecord","value":2})");
    EXPECT_EQ(AssetStore::Instance().Load<NumberRecord>("Display")->value, 1);
}

TEST_F(AssetStoreTest, FrameTaskCanAwaitALoad) {
    Write(second_, "Level/1.json", R"({"type":"NumberRecord","value":1})");
    int got = 0;
    struct Loader : Component {};
    auto* c = GameObject::Create("loader")->AddComponent<Loader>();
    // The lambda captures nothing: captures would die with the temporary lambda, while parameters
    // live in the coroutine's frame. The referenced got outlives the wait below.
    c->StartTask([](int& out) -> Task {
        auto r = AssetStore::Instance().LoadAsync("Level/1");
        co_await *r;
        // A failed load gives -1, not 0, so the wait ends and the comparison fails.
        out = r->As<NumberRecord>() ? r->As<NumberRecord>()->value : -1;
    }(got));
    Runner().RunUntil([&] { return got != 0; }, 2);
    EXPECT_EQ(got, 1);
}

// A record or text far beyond any the game ships is refused before it is read whole: an 80 MB
// level file would take hundreds of megabytes once parsed.
TEST_F(AssetStoreTest, AFileLargerThanItsKindMayBeIsRefusedNamingTheFile) {
    // Trailing spaces are valid JSON, so size alone is at fault: the record's 33 bytes put Level/8
    // 33 over the limit.
    const std::string padding(MaxRecordBytes, ' ');
    Write(second_, "Level/8.json", R"({"type":"NumberRecord","value":8})" + padding);
    Write(second_, "Language/ko.txt", "a=b\r\n" + padding);
    for (const char* path : {"Level/8", "Language/ko"}) {
        SCOPED_TRACE(path);
        // Otherwise errors from the previous path could satisfy these checks.
        log_.Clear();
        EXPECT_EQ(LoadAndWait(path)->GetAsset(), nullptr);
        EXPECT_EQ(AssetStore::Instance().Load(path), nullptr);
        EXPECT_TRUE(log_.Contains(path, LogType::Error));
        EXPECT_TRUE(log_.Contains(second_.Path().string(), LogType::Error)) << "the file is named";
        EXPECT_TRUE(log_.Contains("larger than the 1 MB", LogType::Error));
    }
    // Just within the limit still loads.
    Write(second_, "Level/9.json",
          R"({"type":"NumberRecord","value":9})" + padding.substr(0, MaxRecordBytes - 40));
    // 33 bytes of record plus MaxRecordBytes - 40 of padding is 7 under the limit.
    ASSERT_NE(AssetStore::Instance().Load<NumberRecord>("Level/9"), nullptr);
}

struct BadAsset;
void PrintTo(const BadAsset& c, std::ostream* os);
struct BadAsset {
    const char* name;
    const char* file;  // written under the second folder, or nothing
    const char* content;
    const char* path;    // what is asked for
    const char* logged;  // part of the error line
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const BadAsset& c, std::ostream* os) {
    *os << c.name;
}

class AssetFailureTest : public AssetStoreTest, public ::testing::WithParamInterface<BadAsset> {};

TEST_P(AssetFailureTest, YieldsNothingAndNamesPathAndFault) {
    const BadAsset& c = GetParam();
    if (*c.file) Write(second_, c.file, c.content);
    auto r = LoadAndWait(c.path);
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->GetAsset(), nullptr);
    EXPECT_TRUE(log_.Contains(c.path, LogType::Error));
    EXPECT_TRUE(log_.Contains(c.logged, LogType::Error));
    // Cleared so that the direct load has to log the fault itself.
    log_.Clear();
    EXPECT_EQ(AssetStore::Instance().Load(c.path), nullptr);
    EXPECT_TRUE(log_.Contains(c.logged, LogType::Error));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssetFailureTest,
    ::testing::Values(
        BadAsset{"Missing", "", "", "Level/99", "not found"},
        BadAsset{"NotJson", "Level/2.json", "{\"type\":", "Level/2", "not valid JSON"},
        BadAsset{"NoType", "Level/3.json", "{\"value\":3}", "Level/3", "no \"type\""},
        BadAsset{"UnknownType", "Level/4.json", "{\"type\":\"Nope\"}", "Level/4",
                 "unknown record type"},
        BadAsset{"BadField", "Level/5.json", "{\"type\":\"NumberRecord\",\"value\":\"x\"}",
                 "Level/5", "\"value\""},
        BadAsset{"ClimbsOut", "", "", "../secret", "not a valid asset path"},
        BadAsset{"Absolute", "", "", "/etc/passwd", "not a valid asset path"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetStoreTest, TemplatesAreFoundByPath) {
    ObjectTemplate::Register("Dialog/Test", "TestDialog", [](GameObject&) {});
    auto r = LoadAndWait("Dialog/Test");
    ASSERT_TRUE(r->As<ObjectTemplate>());
    EXPECT_EQ(r->As<ObjectTemplate>()->Name(), "TestDialog");
    // The registry is shared, so the template would otherwise stay for later tests.
    ObjectTemplate::ClearRegistry();
}

}  // namespace
