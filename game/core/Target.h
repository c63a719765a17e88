#pragma once
// The goal counter of a level: how many pets are to be rescued and how many are so far.

#include "game/core/ItemColor.h"

class ITargetCheck {
public:
    virtual ~ITargetCheck() = default;
    virtual bool CheckComplete() const = 0;
};

class Target : public ITargetCheck {
public:
    Target(::TargetType type, int total) : totalCount(total), targetType(type) {}

    int CurrentCount() const { return currentCount; }
    int TotalCount() const { return totalCount; }
    ::TargetType TargetType() const { return targetType; }

    // One more pet rescued (its flight to the counter has begun); announces OnTargetChange.
    virtual void AddCount();
    // True once every pet is rescued; a level without pets is complete from the start.
    bool CheckComplete() const override { return currentCount >= totalCount; }

private:
    int currentCount = 0;
    int totalCount = 0;
    ::TargetType targetType;
};
