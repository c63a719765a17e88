#pragma once
// Writing the data folder back where its files are not durable by themselves. The web page keeps
// them in memory with IndexedDB behind them: there the host installs how the folder is written
// back, and a write counts as kept only when that write-back has completed. Without a host (the
// desktop, where a committed SQLite write is on disk already) a write is kept at once.
//
// Writers call Request() after each change that must survive; a request made while a write-back
// runs is carried by the next one, so requests never pile up.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DataFolderSync {
public:
    // Begins writing the folder back; `changed` names the files requested since the last start
    // (the host must see them as changed even when their time stamps say otherwise).
    using WriteBack = std::function<void(const std::vector<std::string>& changed)>;
    // Installs the host's write-back; the host calls Completed() when a start is done. An empty
    // function removes it (writes are kept at once again).
    static void Install(WriteBack start);
    // True while a host's write-back is installed: the folder's files live in memory.
    static bool Installed();
    // Asks for what was written so far to be kept, naming the file written if there is one;
    // returns the request's number.
    static uint64_t Request(const std::string& changedFile = {});
    // The host's answer to the last start: false with the reason when nothing was written.
    static void Completed(bool ok, const std::string& error);
    // The number of the last request known to be kept (0: none yet).
    static uint64_t Kept();
    // True while some request is not kept yet.
    static bool Pending();
};
