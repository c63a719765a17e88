#pragma once
// Base of a button's action: listens to the DelayClick of its own object while active and acts
// when the delayed click fires.

#include "engine/core/Component.h"
#include "engine/core/Signal.h"

class DelayClickAction : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual void DelayedClick() = 0;

private:
    Connection click_;
};
