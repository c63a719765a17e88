#pragma once
// A list of callbacks with RAII connections: a subscriber holds its Connection and is removed
// when the connection goes away, so nothing can call a destroyed subscriber.
// Raising calls the subscribers present when the raise began, in subscription order, except
// those disconnected meanwhile.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(Connection&& o) noexcept : disconnect_(std::exchange(o.disconnect_, {})) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            disconnect_ = std::exchange(o.disconnect_, {});
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (disconnect_) std::exchange(disconnect_, {})();
    }
    bool Connected() const { return static_cast<bool>(disconnect_); }

private:
    std::function<void()> disconnect_;
};

template <typename... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    Signal() : state_(std::make_shared<State>()) {}

    [[nodiscard]] Connection Connect(Callback cb) {
        int id = ++state_->nextId;
        state_->entries.push_back({id, std::make_shared<Callback>(std::move(cb))});
        std::weak_ptr<State> weak = state_;
        return Connection([weak, id] {
            if (auto s = weak.lock()) {
                auto it = std::find_if(s->entries.begin(), s->entries.end(),
                                       [id](const Entry& e) { return e.id == id; });
                if (it != s->entries.end()) {
                    *it->alive = false;
                    s->entries.erase(it);
                }
            }
        });
    }

    void Raise(Args... args) const {
        if (state_->entries.empty()) return;
        auto snapshot = state_->entries;
        for (auto& e : snapshot) {
            // A subscriber disconnected by an earlier handler of this raise may be gone.
            if (*e.alive) (*e.fn)(args...);
        }
    }

    size_t Count() const { return state_->entries.size(); }

private:
    struct Entry {
        int id;
        std::shared_ptr<Callback> fn;
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    };
    struct State {
        std::vector<Entry> entries;
        int nextId = 0;
    };
    std::shared_ptr<State> state_;
};
