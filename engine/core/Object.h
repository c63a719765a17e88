#pragma once
// Base of everything the engine owns and may destroy: scene objects, components, tasks.
// Other code keeps weak references (Ref<T>) that read as empty once the thing is gone.

#include <memory>

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        if (anchor_) *anchor_ = nullptr;
    }

    // The shared cell that weak references read; made on first use.
    const std::shared_ptr<Object*>& Anchor() {
        if (!anchor_) anchor_ = std::make_shared<Object*>(this);
        return anchor_;
    }

private:
    std::shared_ptr<Object*> anchor_;
};

// A weak reference to an engine object; empty once the object is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(T* object) {        // NOLINT: a reference is naturally made from a pointer
        if (object) anchor_ = static_cast<Object*>(object)->Anchor();
    }
    T* Get() const { return anchor_ && *anchor_ ? static_cast<T*>(*anchor_) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() { anchor_.reset(); }

private:
    std::shared_ptr<Object*> anchor_;
};
