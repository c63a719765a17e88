/*
 * Measures and draws the developer overlay's figures. Update keeps the frame rate, while OnEnable
 * and the state callback recount the colour groups, so OnGUI draws the stored count without
 * walking the board. The lifecycle methods work in pairs: Awake takes over the target frame rate
 * and OnDestroy gives it back, OnEnable adds the state listener and OnDisable removes it.
 */
#include "game/diagnostics/DebugPanel.h"

#include <algorithm>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/ui/GUI.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/Dummy.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/ui/hud/HudTemplates.h"

namespace {
constexpr float kLabelWidth = 400;
constexpr float kLabelHeight = 200;
}  // namespace

// Collects a group from each fixed ball in turn, so a group of three is found three times. Each
// find gets the same name, and the set keeps it once.
int DebugPanel::CountNearestGroups() {
    std::set<std::string> groups;
    for (GameObject* object : GameObject::FindGameObjectsWithTag(Constant::TagFixedBall)) {
        Ball* ball = object->GetComponent<Ball>();
        if (!ball) continue;
        BallSet group;
        group.Add(ball);
        ball->CheckNextNearestColor(group);
        std::vector<int> ids;
        for (const Ball* member : group) {
            if (member->Square()) ids.push_back(member->Square()->ID());
        }
        // The group's slots from the highest id down name it, whichever ball it was found from.
        std::sort(ids.rbegin(), ids.rend());
        std::string name;
        // Slots 3, 12 and 4 give "12,4,3,". The comma keeps different groups apart: without it
        // slots 12 and 3 would read the same as 23 and 1 in another order of digits, or 1 and 23
        // as 12 and 3.
        for (int id : ids)
            name += std::to_string(id) + ",";
        groups.insert(std::move(name));
    }
    return static_cast<int>(groups.size());
}

std::string DebugPanel::FpsText() const {
    // The shortest text that reads back as the same number ("60", "59.94006").
    return fmt::format("FPS: {}", m_FPS);
}

std::string DebugPanel::LevelText() const {
    return "LEVEL: " + std::to_string(GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel));
}

std::string DebugPanel::NearestText() const {
    return "NEAREST: " + std::to_string(nearestCount);
}

void DebugPanel::Awake() {
    // Must be read before the next line overwrites it, or OnDestroy would restore the panel's own
    // rate.
    previousFrameRate = Application::TargetFrameRate();
    Application::SetTargetFrameRate(TargetFrameRate);
}

void DebugPanel::Start() {
    // Starts the first interval now; from the initial 0 it would span the whole time since
    // start-up and give a far too low rate.
    m_LastUpdateShowTime = static_cast<float>(Time::RealtimeSinceStartup());
}

void DebugPanel::OnEnable() {
    EngineProxy::OnStateChange.Add(this, &DebugPanel::StateChangeCallback);
    // Shown in the middle of a level (F3), the panel counts the board it finds at once.
    if (const LevelRuntime* runtime = GameLogic::LevelRuntime();
        runtime && runtime->State() != GameState::Loading) {
        nearestCount = CountNearestGroups();
    }
}

void DebugPanel::OnDisable() {
    EngineProxy::OnStateChange.Remove(this, &DebugPanel::StateChangeCallback);
}

void DebugPanel::OnDestroy() {
    Application::SetTargetFrameRate(previousFrameRate);
}

void DebugPanel::Update() {
    ++m_FrameUpdate;
    const double now = Time::RealtimeSinceStartup();
    const auto elapsed = static_cast<float>(now - m_LastUpdateShowTime);
    // Frames are gathered until the interval is long enough: at 4 ms a frame the third one reaches
    // 12 ms, and 3 / 0.012 gives 250. The test against 0 guards the division should the interval
    // be set to 0.
    if (elapsed >= m_UpdateShowDeltaTime && elapsed > 0) {
        m_FPS = static_cast<float>(m_FrameUpdate) / elapsed;
        m_FrameUpdate = 0;
        m_LastUpdateShowTime = static_cast<float>(now);
    }
}

void DebugPanel::OnGUI() {
    const float x = static_cast<float>(Screen::width() / 2);
    GUIStyle style = GUI::DefaultLabelStyle();
    // Readable over the bright sky and the dark trees alike.
    style.outline = Color(0, 0, 0, 0.85f);
    style.outlineWidth = 2;
    // Under the heads-up bar, whose level and score it would otherwise cover.
    float top = 10;
    if (GameObject* bar = GameObject::Find(Hud::NameScorePanel)) {
        if (const auto* rect = bar->GetComponent<RectTransform>()) {
            const Rect box = rect->ScreenRect();
            // A bar from 0 to 60 puts the lines at 68, 88 and 108; without a bar they start at 10.
            top = std::max(top, box.y + box.height + 8);
        }
    }
    GUI::Label({x, top, kLabelWidth, kLabelHeight}, FpsText(), style);
    GUI::Label({x, top + 20, kLabelWidth, kLabelHeight}, LevelText(), style);
    GUI::Label({x, top + 40, kLabelWidth, kLabelHeight}, NearestText(), style);
}

void DebugPanel::StateChangeCallback() {
    // The event carries no state, so it is read from the runtime, which may be absent.
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return;
    switch (runtime->State()) {
        case GameState::Prelude:
        case GameState::Result:
        case GameState::Relive:
            nearestCount = CountNearestGroups();
            break;
        default:
            break;
    }
}
