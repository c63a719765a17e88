/*
 * Turns asset paths into shared decoded objects, either at once on the calling thread or through a
 * request answered later. A background load looks in the cache and the object templates first,
 * then finds the file and queues a job. A lazily started worker reads the bytes, and Deliver
 * decodes them on its caller's thread and marks the request done. The mutex guards the queues and
 * counters that both threads touch, while the cache, decoders and folders are used without it and
 * so belong to the loading thread. JSON files take one more step, in which their "type" field
 * picks the record decoder.
 */
#include "engine/assets/AssetStore.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/assets/AssetFolders.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/ObjectTemplate.h"

namespace fs = std::filesystem;

size_t MaxBytesFor(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".json" || ext == ".txt" ? MaxRecordBytes : MaxMediaBytes;
}

namespace {
// Rounds down to whole units for messages: 1048576 bytes gives "1 MB", 1536 bytes gives "1 KB".
std::string Size(size_t bytes) {
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MB"
                               : std::to_string(bytes >> 10) + " KB";
}
}  // namespace

// Gathers the bytes in a local string and moves them to `out` only at the end, so a failed read
// leaves the caller's string as it was. An empty file succeeds with an empty string.
bool ReadWholeFile(const fs::path& file, std::string& out, size_t limit, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return fail(std::strerror(errno));
    std::string data;
    char buffer[1 << 16];
    size_t n;
    // Counted as it is read: the size a folder lists may change, or mean nothing (a pipe).
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // Tested before appending, so `data` never grows past the limit; a file of exactly `limit`
        // bytes still passes.
        if (data.size() + n > limit) {
            std::fclose(f);
            return fail("the file is larger than the " + Size(limit) +
                        " a file of its kind may be");
        }
        data.append(buffer, n);
    }
    // fread returns 0 both at the end of the file and on an error; only the stream's error flag
    // tells them apart, and it must be asked before fclose.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return fail("a read failed");
    out = std::move(data);
    return true;
}

AssetStore& AssetStore::Instance() {
    static AssetStore store;
    return store;
}

AssetStore::AssetStore() {
    const auto candidates = AssetFolders::Candidates(AssetFolders::ExecutablePath());
    // When no layout is complete the folders stay empty, and file lookups find nothing until
    // SetRoots is called.
    if (auto layout = AssetFolders::Choose(candidates)) roots_ = layout->roots;
    decoders_[".txt"] = [](const std::string&, std::string bytes) -> std::shared_ptr<Asset> {
        return std::make_shared<TextAsset>(std::move(bytes));
    };
    decoders_[".json"] = [this](const std::string& path, std::string bytes) {
        return DecodeRecord(path, std::move(bytes));
    };
}

AssetStore::~AssetStore() {
    {
        // The flag changes under the mutex so that the worker cannot miss it between testing its
        // condition and going to sleep. A read under way is finished before the join returns; jobs
        // still queued are dropped.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void AssetStore::SetRoots(std::vector<fs::path> roots) {
    roots_ = std::move(roots);
    // The cache is keyed by asset path alone, so an entry from the old folders would otherwise
    // answer for the new ones.
    ClearCache();
}

void AssetStore::RegisterDecoder(std::string extension, Decoder decoder) {
    decoders_[std::move(extension)] = std::move(decoder);
}

void AssetStore::RegisterRecordType(std::string type, RecordDecoder decoder) {
    recordTypes_[std::move(type)] = std::move(decoder);
}

bool AssetStore::ValidPath(std::string_view path) {
    // Asset paths are relative names inside the asset folders; nothing may climb out of them.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // The bound includes path.size() so that a trailing slash is caught: for "Level/" the second
    // round starts at 6, finds an empty part and refuses the path.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

fs::path AssetStore::Locate(std::string_view path) const {
    if (!ValidPath(path)) return {};
    // Folders form the outer loop, so an earlier folder wins whatever the extension. Within one
    // folder the map's sorted order decides: "x.json" is taken before "x.txt".
    for (const fs::path& root : roots_) {
        for (const auto& [ext, decoder] : decoders_) {
            fs::path candidate = root / (std::string(path) + ext);
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return {};
}

std::shared_ptr<Asset> AssetStore::Load(std::string_view path) {
    if (auto it = cache_.find(path); it != cache_.end()) {
        // The cache holds weak pointers; an entry whose asset has died falls through and is loaded
        // afresh.
        if (auto alive = it->second.lock()) return alive;
    }
    if (auto tmpl = ObjectTemplate::Find(path)) return tmpl;
    if (!ValidPath(path)) {
        Debug::LogError("Asset \"{0}\" cannot be loaded: not a valid asset path", path);
        return nullptr;
    }
    fs::path file = Locate(path);
    if (file.empty()) {
        Debug::LogError("Asset \"{0}\" not found in the asset folders", path);
        return nullptr;
    }
    std::string bytes, why;
    if (!ReadWholeFile(file, bytes, MaxBytesFor(file), &why)) {
        Debug::LogError("Asset \"{0}\" could not be read from {1}: {2}", path, file.string(), why);
        return nullptr;
    }
    return Decode(std::string(path), file, std::move(bytes));
}

// The returned request is never done yet, even for a cached asset or a bad path: every outcome
// passes through a queue and is answered by Deliver, so callers wait in one way only.
std::shared_ptr<AssetRequest> AssetStore::LoadAsync(std::string_view path) {
    auto request = std::make_shared<AssetRequest>();
    request->path_ = std::string(path);
    bool fromMemory = false;
    if (auto it = cache_.find(path); it != cache_.end()) {
        if (auto alive = it->second.lock()) {
            request->asset_ = alive;
            fromMemory = true;
        }
    }
    if (!fromMemory) {
        if (auto tmpl = ObjectTemplate::Find(path)) {
            request->asset_ = tmpl;
            fromMemory = true;
        }
    }
    if (!fromMemory) {
        fs::path file = Locate(path);
        if (file.empty()) {
            if (!ValidPath(path)) {
                Debug::LogError("Asset \"{0}\" cannot be loaded: not a valid asset path", path);
            } else {
                Debug::LogError("Asset \"{0}\" not found in the asset folders", path);
            }
            fromMemory = true;  // answered with nothing on the next delivery
        } else {
#ifdef __EMSCRIPTEN__
            // The page's files are in memory, and a thread's file access would wait for the main
            // thread anyway.
            const bool readNow = true;
#else
            // Delivery would wait for the worker's read: a hand-over to a thread and back for
            // nothing.
            const bool readNow = deliverEveryFrame_;
#endif
            Job job{request, file, {}, false, {}};
            if (readNow) {
                // Read at once, delivered with the next frame as the worker's reads are.
                job.readOk = ReadWholeFile(job.file, job.bytes, MaxBytesFor(job.file), &job.error);
                request->progress_ = 0.5f;
            }
            // Taken only after the read above, so that file access never holds up the worker or
            // Deliver.
            std::lock_guard lock(mutex_);
            if (readNow) {
                readDone_.push_back(std::move(job));
            } else {
                // The worker starts with the first load that needs it.
                if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
                toRead_.push_back(std::move(job));
                wake_.notify_one();
            }
            ++outstanding_;
            return request;
        }
    }
    std::lock_guard lock(mutex_);
    immediate_.push_back(request);
    ++outstanding_;
    return request;
}

void AssetStore::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !toRead_.empty(); });
        if (stopping_) return;
        Job job = std::move(toRead_.front());
        toRead_.pop_front();
        // Raised before the lock is released; otherwise Deliver could see an empty queue and no
        // read under way while this job is still in hand.
        ++reading_;
        lock.unlock();
        // The job is now local to this thread, so the slow read can run unlocked.
        job.readOk = ReadWholeFile(job.file, job.bytes, MaxBytesFor(job.file), &job.error);
        job.request->progress_ = 0.5f;
        lock.lock();
        --reading_;
        readDone_.push_back(std::move(job));
        readFinished_.notify_all();
        MainThread::Wake();
    }
}

void AssetStore::Deliver() {
    std::vector<Job> done;
    std::vector<std::shared_ptr<AssetRequest>> immediate;
    {
        std::unique_lock lock(mutex_);
        if (deliverEveryFrame_) {
            readFinished_.wait(lock, [this] { return toRead_.empty() && reading_ == 0; });
        }
        // Both queues are emptied under the lock but handled after it is released. A decoder may
        // therefore call LoadAsync, which takes the same non-recursive mutex; what it requests
        // waits for a later Deliver.
        done.swap(readDone_);
        immediate.swap(immediate_);
        outstanding_ -= static_cast<int>(done.size() + immediate.size());
    }
    for (auto& r : immediate) {
        r->progress_ = 1;
        r->done_ = true;
    }
    for (Job& job : done) {
        AssetRequest& r = *job.request;
        if (job.readOk) {
            r.asset_ = Decode(r.path_, job.file, std::move(job.bytes));
        } else {
            Debug::LogError("Asset \"{0}\" could not be read from {1}: {2}", r.path_,
                            job.file.string(), job.error);
        }
        r.progress_ = 1;
        // Set on failure too, so a waiting task resumes and finds a null asset. It comes after the
        // asset is stored, since done is what waiters test.
        r.done_ = true;
    }
}

bool AssetStore::Busy() const {
    std::lock_guard lock(mutex_);
    return outstanding_ > 0;
}

void AssetStore::ClearCache() {
    cache_.clear();
}

std::shared_ptr<Asset> AssetStore::Decode(const std::string& path, const fs::path& file,
                                          std::string bytes) {
    auto it = decoders_.find(file.extension().string());
    if (it == decoders_.end()) {
        Debug::LogError("Asset \"{0}\": no decoder for {1} files", path, file.extension().string());
        return nullptr;
    }
    std::shared_ptr<Asset> asset = it->second(path, std::move(bytes));
    // Failures are not cached, so the next load of the path tries the file again.
    if (!asset) return nullptr;
    asset->SetPath(path);
    cache_[path] = asset;
    return asset;
}

std::shared_ptr<Asset> AssetStore::DecodeRecord(const std::string& path, std::string bytes) {
    nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        Debug::LogError("Asset \"{0}\" is not valid JSON", path);
        return nullptr;
    }
    // The order matters: indexing a JSON value that is not an object by key throws, and this test
    // stands outside the try block below.
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
        Debug::LogError("Asset \"{0}\" has no \"type\" naming its record type", path);
        return nullptr;
    }
    const std::string type = doc["type"].get<std::string>();
    auto it = recordTypes_.find(type);
    if (it == recordTypes_.end()) {
        Debug::LogError("Asset \"{0}\" has the unknown record type \"{1}\"", path, type);
        return nullptr;
    }
    try {
        return it->second(path, doc);
    } catch (const std::exception& e) {
        // Record decoders should check their fields; this only keeps a slip from crashing.
        Debug::LogError("Asset \"{0}\" could not be decoded as {1}: {2}", path, type, e.what());
        return nullptr;
    }
}

// Reached from the typed Load after the asset itself loaded well; only the cast to the requested
// type failed.
void AssetStore::LogWrongType(std::string_view path) {
    Debug::LogError("Asset \"{0}\" is not of the requested kind", path);
}
