#pragma once
// A small keyed scratch store that carries values from one scene to the next (the level to play
// from the lobby to the game scene). Values survive scene switches.

#include <any>
#include <cstdint>
#include <map>
#include <utility>

enum class DataCenterType : int32_t {
    // The 1-based number of the level the next switch to the game scene loads.
    CurrentLevel = 0,
};

class DataCenter {
public:
    void SetInt(DataCenterType key, int val) { values_[key] = val; }
    // 0 when nothing is stored under the key (or what is stored is not an integer).
    int GetInt(DataCenterType key) const { return GetObject<int>(key); }

    template <typename T>
    void SetObject(DataCenterType key, T val) {
        values_[key] = std::move(val);
    }
    // The stored value when it is a T, else T's empty value.
    template <typename T>
    T GetObject(DataCenterType key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return T{};
        if (const T* v = std::any_cast<T>(&it->second)) return *v;
        return T{};
    }

private:
    std::map<DataCenterType, std::any> values_;
};
