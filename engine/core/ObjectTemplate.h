#pragma once
// An object template: a factory that builds a fresh object tree under a given root.
// Templates are registered under asset paths ("Dialog/Settings") and can be loaded through the
// asset store like any other asset.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"

class GameObject;

class ObjectTemplate : public Asset {
public:
    using Builder = std::function<void(GameObject& root)>;

    ObjectTemplate(std::string name, Builder builder)
        : name_(std::move(name)), builder_(std::move(builder)) {}
    // The root object's name.
    const std::string& Name() const { return name_; }
    void Build(GameObject& root) const {
        if (builder_) builder_(root);
    }

    // Registers a template under an asset path, replacing any earlier one.
    static void Register(std::string path, std::string rootName, Builder builder);
    // The template registered under the path, or nullptr.
    static std::shared_ptr<ObjectTemplate> Find(std::string_view path);
    static void ClearRegistry();

private:
    std::string name_;
    Builder builder_;
};
