/*
 * Fills the result pages from the level just played. The reward, number and score are written in
 * Start, taking their values from the level runtime or the data center, and the reward is also
 * paid into the saved data there. The remaining pets are instead rebuilt at each enable by
 * counting the tagged balls on the board, so the board must still be standing when the page comes
 * up.
 */
#include "game/ui/result/ResultLabels.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/DisplayData.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/core/PlayerData.h"
#include "game/play/Ball.h"
#include "game/shell/language/ShowLanguage.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/widgets/UiBuild.h"

void LevelReward::Start() {
    const ::LevelRuntime* runtime = GameLogic::LevelRuntime();
    const int gold = runtime ? runtime->GetRewardGold() : 0;
    if (Text* label = GetComponent<Text>()) label->SetText(std::to_string(gold));
    // Paid even if this object has no Text. It belongs in Start, since in OnEnable each showing of
    // the page would pay again.
    GameLogic::PersistData().AddGold(gold);
}

void LevelNumber::Start() {
    const int level = GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel);
    if (ShowLanguage* label = GetComponent<ShowLanguage>()) {
        label->SetLanguageType(LanguageType::LevelNumberDescription, {std::to_string(level)});
    }
}

void LevelScore::Start() {
    const ::LevelRuntime* runtime = GameLogic::LevelRuntime();
    ShowLanguage* label = GetComponent<ShowLanguage>();
    if (label && runtime) {
        label->SetLanguageType(LanguageType::ScoreDescription,
                               {std::to_string(runtime->PlayerData().Score())});
    }
}

void PetsLeft::OnEnable() {
    // Clears the pictures of an earlier showing. The loop runs over a copy of the child list, so
    // destroying children can't upset it.
    for (Transform* child : std::vector<Transform*>(transform().Children()))
        GameObject::Destroy(&child->gameObject());
    const ::LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return;
    std::map<ItemColor, int> left;
    for (GameObject* o : GameObject::FindGameObjectsWithTag(Constant::TagFixedBall)) {
        const Ball* ball = o->GetComponent<Ball>();
        if (ball && ball->BallType() == ItemTypes::Target) ++left[ball->ShowColor()];
    }
    std::vector<std::pair<ItemColor, int>> shown(left.begin(), left.end());
    // The map lists colours in enum order, and the stable sort keeps that order between equal
    // counts.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (shown.size() > MaxShown) shown.resize(MaxShown);
    const auto* rect = GetComponent<RectTransform>();
    const Vector2 room =
        rect ? Vector2{rect->rect().width, rect->rect().height} : Vector2{640, 230};
    const float n = static_cast<float>(shown.size());
    // Four colours in a room of 640 by 230 give min(230, 640 / 4 - 10) = 150. The max avoids
    // dividing by zero when no pets are left.
    const float size = std::min(room.y, room.x / std::max(n, 1.f) - 10);
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto [color, count] = shown[i];
        std::string picture = std::string("Sprites/Pet/") + ItemColorName(color);
        // The name built from the colour is only a fallback; a matching Target item in the level's
        // display data replaces it, the last match winning.
        for (const ItemKind& kind : runtime->DisplayData().Items) {
            if (kind.itemType == ItemTypes::Target && kind.color == color) picture = kind.sprite;
        }
        // Centres the row on the parent: four pictures of 150 stand at -240, -80, 80 and 240.
        const float x = (static_cast<float>(i) - (n - 1) / 2) * (size + 10);
        GameObject* pet = UiBuild::Element("Pet", gameObject(), {0.5f, 0.5f}, {x, 0}, {size, size});
        UiBuild::AddImage(*pet, picture.c_str());
        if (count > 1) {
            GameObject* badge = UiBuild::Element(
                "Count", *pet, {1, 0}, {-size * 0.12f, size * 0.12f}, {size * 0.6f, size * 0.36f});
            UiBuild::Outline(
                *UiBuild::AddText(*badge, "x" + std::to_string(count), size * 0.3f, Color::White()),
                UiBuild::Brown, 4);
        }
    }
}
