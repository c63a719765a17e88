#pragma once
// Base of every loaded asset. Assets are shared: a level record or a picture may be held by
// several users at once.

#include <memory>
#include <string>

class Asset {
public:
    virtual ~Asset() = default;
    // The asset path it was loaded from, without extension ("Level/7").
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
};

// A text file (".txt"), as it stands.
class TextAsset : public Asset {
public:
    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};
