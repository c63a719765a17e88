/*
 * Keeps one process-wide map from asset path to template. Entries are shared pointers, so a
 * template a caller got from Find outlives its replacement or ClearRegistry.
 */
#include "engine/core/ObjectTemplate.h"

#include <map>

namespace {
std::map<std::string, std::shared_ptr<ObjectTemplate>, std::less<>>& Registry() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static std::map<std::string, std::shared_ptr<ObjectTemplate>, std::less<>> registry;
    return registry;
}
}  // namespace

void ObjectTemplate::Register(std::string path, std::string rootName, Builder builder) {
    auto t = std::make_shared<ObjectTemplate>(std::move(rootName), std::move(builder));
    // Must come before the next line, which moves path into the map key.
    t->SetPath(path);
    Registry()[std::move(path)] = std::move(t);
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::Find(std::string_view path) {
    auto& r = Registry();
    auto it = r.find(path);
    return it == r.end() ? nullptr : it->second;
}

void ObjectTemplate::ClearRegistry() {
    Registry().clear();
}
