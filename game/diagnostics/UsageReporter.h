#pragma once
// When the usage report is sent: the launch report once start-up is done, and a result report
// at the end of each level (its success or failure page). Only when the setting UsageReports is
// on; it is off unless the player has agreed. Lives on the long-lived GameImmortal object.

#include <string>

#include "engine/core/Component.h"

class UsageReporter : public Component {
public:
    // Whether the setting UsageReports allows sending.
    static bool Allowed();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowUICallback(const std::string& uiName);
};
