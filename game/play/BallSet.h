#pragma once
// A set of balls that enumerates in the order the balls were added: group searches, the search
// for loose balls and the hit wave all depend on that order (it decides burst order, fall delays
// and which of two equally near balls comes first).

#include <cstddef>
#include <unordered_set>
#include <vector>

class Ball;

class BallSet {
public:
    bool Contains(const Ball* ball) const { return members_.count(ball) != 0; }
    // Adds the ball; false when it was already in the set.
    bool Add(Ball* ball) {
        if (!ball || !members_.insert(ball).second) return false;
        order_.push_back(ball);
        return true;
    }
    void Clear() {
        members_.clear();
        order_.clear();
    }
    size_t Count() const { return order_.size(); }
    bool Empty() const { return order_.empty(); }
    const std::vector<Ball*>& Items() const { return order_; }
    std::vector<Ball*>::const_iterator begin() const { return order_.begin(); }
    std::vector<Ball*>::const_iterator end() const { return order_.end(); }

private:
    std::unordered_set<const Ball*> members_;
    std::vector<Ball*> order_;
};
