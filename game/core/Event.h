#pragma once
// One event of the game's hub: a list of callbacks raised synchronously on the main loop.
//
// A component subscribes a member function with its owner and removes it with the same pair:
//
//   void OnEnable() override  { EngineProxy::OnStateChange.Add(this, &Hud::StateChangeCallback); }
//   void OnDisable() override { EngineProxy::OnStateChange.Remove(this, &Hud::StateChangeCallback);
//   }
//
// or keeps the Connection that Subscribe returns as a member, which removes the entry when it
// goes away. The owner is held weakly: a destroyed owner is never called and its entries are
// dropped, so a component that forgets to unsubscribe cannot be called after its destruction.
//
// Raising calls the entries present when the raise began, in the order they subscribed; an
// entry added or removed by a handler takes effect from the next raise. Removing takes away the
// most recent entry of the same handler of the same owner, so adding twice needs removing twice.

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Signal.h"

template <typename... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Appends the member function `handler` of `owner`.
    template <typename T, typename M>
    void Add(T* owner, void (M::*handler)(Args...)) {
        static_assert(std::is_base_of_v<Object, T>, "event owners are engine objects");
        static_assert(std::is_base_of_v<M, T>, "the handler must be a member of the owner");
        if (!owner || !handler) return;
        Append(owner, KeyOf<M>(handler),
               [owner, handler](Args... args) { (static_cast<M*>(owner)->*handler)(args...); });
    }

    // Removes the most recent entry of `handler` of `owner`; nothing when there is none.
    template <typename T, typename M>
    void Remove(T* owner, void (M::*handler)(Args...)) {
        static_assert(std::is_base_of_v<Object, T>, "event owners are engine objects");
        if (!owner || !handler) return;
        DropDead();
        Object* key = static_cast<Object*>(owner);
        const std::string id = KeyOf<M>(handler);
        auto& entries = state_->entries;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->ownerKey == key && it->handlerKey == id) {
                entries.erase(std::next(it).base());
                return;
            }
        }
    }

    // Appends `handler` for as long as the returned connection lives. With an owner the entry
    // is also skipped once the owner is destroyed; without one, the caller's connection must
    // not outlive what the handler uses.
    [[nodiscard]] Connection Subscribe(Callback handler) { return Subscribe(nullptr, handler); }
    [[nodiscard]] Connection Subscribe(Object* owner, Callback handler) {
        if (!handler) return {};
        int id = Append(owner, std::string(), std::move(handler));
        std::weak_ptr<State> weak = state_;
        return Connection([weak, id] {
            if (auto state = weak.lock()) state->Erase(id);
        });
    }
    // A member function, removed when the connection goes away.
    template <typename T, typename M>
    [[nodiscard]] Connection Subscribe(T* owner, void (M::*handler)(Args...)) {
        static_assert(std::is_base_of_v<M, T>, "the handler must be a member of the owner");
        if (!owner || !handler) return {};
        return Subscribe(static_cast<Object*>(owner), [owner, handler](Args... args) {
            (static_cast<M*>(owner)->*handler)(args...);
        });
    }

    // Calls every entry present now, in subscription order.
    void Raise(Args... args) const {
        if (state_->entries.empty()) return;
        const auto snapshot = state_->entries;
        bool dead = false;
        for (const auto& e : snapshot) {
            // A connection dropped by an earlier handler of this raise may take its captures
            // with it; a destroyed owner is never called.
            if (!*e.connected) continue;
            if (e.owned && !Alive(e)) {
                dead = true;
                continue;
            }
            (*e.fn)(args...);
        }
        if (dead) DropDead();
    }

    // Entries of owners still alive.
    size_t Count() const {
        DropDead();
        return state_->entries.size();
    }

private:
    struct Entry {
        int id = 0;
        bool owned = false;
        Object* ownerKey = nullptr;  // identity only; never dereferenced
        std::weak_ptr<Object*> owner;
        std::string handlerKey;  // type and bytes of the member function; empty for callbacks
        std::shared_ptr<Callback> fn;
        std::shared_ptr<bool> connected;
    };
    struct State {
        std::vector<Entry> entries;
        int nextId = 0;
        void Erase(int id) {
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if (it->id == id) {
                    *it->connected = false;
                    entries.erase(it);
                    return;
                }
            }
        }
    };

    static bool Alive(const Entry& e) {
        auto anchor = e.owner.lock();
        return anchor && *anchor;
    }

    // Member function pointers compare only within one class; the class's type and the
    // pointer's bytes together identify a handler across classes.
    template <typename M, typename H>
    static std::string KeyOf(H handler) {
        std::string key = std::type_index(typeid(M)).name();
        key.push_back('\0');
        const size_t at = key.size();
        key.resize(at + sizeof(H));
        std::memcpy(key.data() + at, &handler, sizeof(H));
        return key;
    }

    int Append(Object* owner, std::string handlerKey, Callback fn) {
        Entry e;
        e.id = ++state_->nextId;
        if (owner) {
            e.owned = true;
            e.ownerKey = owner;
            e.owner = owner->Anchor();
        }
        e.handlerKey = std::move(handlerKey);
        e.fn = std::make_shared<Callback>(std::move(fn));
        e.connected = std::make_shared<bool>(true);
        state_->entries.push_back(std::move(e));
        return state_->entries.back().id;
    }

    void DropDead() const {
        auto& entries = state_->entries;
        std::erase_if(entries, [](const Entry& e) {
            if (!e.owned || Alive(e)) return false;
            *e.connected = false;
            return true;
        });
    }

    std::shared_ptr<State> state_;
};
