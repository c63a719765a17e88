#pragma once
// The asset store: loads assets by path without extension ("Level/7", "Display", "Language/ja")
// from the asset folders, in the background. Files are read on a worker thread; decoding
// happens on the main loop at the start of a frame, so decoders may use the renderer or the
// mixer. A missing or malformed asset yields nothing, with an error line naming the path and the
// fault.
//
// Lookup order for a path: registered object templates, then each asset folder (generated
// content first, authored content second), trying every registered file extension.

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/assets/Asset.h"

// The answer to a background load. Awaitable from a frame task: `co_await *request;`.
class AssetRequest {
public:
    bool IsDone() const { return done_; }
    // 0 when queued, 0.5 once the file was read, 1 when decoded.
    float Progress() const { return progress_.load(); }
    // The loaded asset, or nullptr while loading or when the load failed.
    std::shared_ptr<Asset> GetAsset() const { return asset_; }
    template <typename T>
    std::shared_ptr<T> As() const {
        return std::dynamic_pointer_cast<T>(asset_);
    }
    const std::string& Path() const { return path_; }

    // Waits in a frame task until the request is answered; the request must outlive the wait.
    auto operator co_await() const;

private:
    friend class AssetStore;
    std::string path_;
    bool done_ = false;
    std::atomic<float> progress_ = 0;
    std::shared_ptr<Asset> asset_;
};

class AssetStore {
public:
    // Decodes the bytes of one file; returns nullptr (after logging why) when they are unusable.
    using Decoder =
        std::function<std::shared_ptr<Asset>(const std::string& path, std::string bytes)>;
    // Decodes a JSON data record whose "type" names it.
    using RecordDecoder =
        std::function<std::shared_ptr<Asset>(const std::string& path, const nlohmann::json&)>;

    static AssetStore& Instance();

    // Asset folders, searched in order. The default is the installed data folder beside the
    // program, else the build tree's generated then authored folder (AssetFolders).
    void SetRoots(std::vector<std::filesystem::path> roots);
    const std::vector<std::filesystem::path>& Roots() const { return roots_; }

    // Registers the decoder of a file extension (with the dot: ".png").
    void RegisterDecoder(std::string extension, Decoder decoder);
    // Registers the decoder of JSON records of a type ("LevelData").
    void RegisterRecordType(std::string type, RecordDecoder decoder);

    // Starts a background load; the request is answered at the start of a later frame.
    std::shared_ptr<AssetRequest> LoadAsync(std::string_view path);
    // Loads now, on the calling thread.
    std::shared_ptr<Asset> Load(std::string_view path);
    template <typename T>
    std::shared_ptr<T> Load(std::string_view path) {
        auto asset = Load(path);
        if (asset && !std::dynamic_pointer_cast<T>(asset)) {
            LogWrongType(path);
            return nullptr;
        }
        return std::dynamic_pointer_cast<T>(asset);
    }

    // Finds the file of an asset path, or an empty path.
    std::filesystem::path Locate(std::string_view path) const;

    // Answers the requests whose files have been read. Called by the frame loop.
    void Deliver();
    // When set, files are read at once by the caller and each delivery waits for any read still
    // under way, so that a request is answered on the next frame exactly (headless runs are
    // repeatable this way).
    void SetDeliverEveryFrame(bool wait) { deliverEveryFrame_ = wait; }
    // True while background loads are outstanding.
    bool Busy() const;
    // Drops cached assets (they stay alive while someone holds them).
    void ClearCache();

    ~AssetStore();

private:
    AssetStore();
    struct Job {
        std::shared_ptr<AssetRequest> request;
        std::filesystem::path file;
        std::string bytes;
        bool readOk = false;
        std::string error;  // why the read failed
    };

    std::shared_ptr<Asset> Decode(const std::string& path, const std::filesystem::path& file,
                                  std::string bytes);
    std::shared_ptr<Asset> DecodeRecord(const std::string& path, std::string bytes);
    void WorkerLoop();
    static void LogWrongType(std::string_view path);
    static bool ValidPath(std::string_view path);

    std::vector<std::filesystem::path> roots_;
    std::map<std::string, Decoder> decoders_;
    std::map<std::string, RecordDecoder> recordTypes_;
    std::map<std::string, std::weak_ptr<Asset>, std::less<>> cache_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> toRead_;
    std::vector<Job> readDone_;
    std::vector<std::shared_ptr<AssetRequest>> immediate_;  // answered without a file read
    int outstanding_ = 0;
    int reading_ = 0;  // jobs taken off the queue by the worker, not yet done
    bool deliverEveryFrame_ = false;
    std::condition_variable readFinished_;
    bool stopping_ = false;
    std::thread worker_;
};

// The most bytes a reader takes of a file whole: data records and texts are a few KB (a level
// about 2 KB, the settings 7 KB), pictures and sounds at most about a megabyte (the music). A
// file far larger is a broken or hostile one, not worth the memory it would take.
inline constexpr size_t MaxRecordBytes = 1u << 20;
inline constexpr size_t MaxMediaBytes = 64u << 20;
// The limit for a file by its kind: records and texts (.json, .txt), or anything else.
size_t MaxBytesFor(const std::filesystem::path& file);

// Reads a whole file of at most `limit` bytes; false when it cannot be read or is larger, with
// the reason in `error` when one is given.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out,
                   size_t limit = MaxRecordBytes, std::string* error = nullptr);

#include "engine/core/Task.h"

inline auto AssetRequest::operator co_await() const {
    return WaitUntil([this] { return done_; });
}
