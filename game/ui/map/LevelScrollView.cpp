#include "game/ui/map/LevelScrollView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/GameLogic.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/map/LevelStep.h"

void LevelScrollView::Start() {
    std::vector<LevelRowData> rows;
    for (int row = 1; row <= RowCount; ++row)
        rows.push_back({row});
    SetData(std::move(rows));
    SetTargetPosition();
    RecyclingListBase::Start();
}

void LevelScrollView::SetTargetPosition() {
    ScrollRect* scroll = Scroll();
    if (!scroll || !scroll->content) return;
    RectTransform* content = scroll->content.Get();
    const int highest = GameLogic::PersistData().HighestLevel();
    const int rowFromTop = (Constant::MaxLevel - highest) / ColCount;
    const float viewHeight = scroll->Viewport() ? scroll->Viewport()->rect().height : 0;
    // Near either end of the map the row cannot come that far: the list stops at its end
    // rather than overshooting and springing back.
    scroll->ScrollTo(
        {content->anchoredPosition().x, defaultCellSize * rowFromTop - viewHeight / 2});
    Refresh();
}

void LevelRowItem::Awake() {
    levelStepArray = gameObject().GetComponentsInChildren<LevelStep>(true);
}

int LevelRowItem::ColumnUp(int row) {
    // Rows counted from the bottom (k = 0 is the bottom row) run right to left when k is even,
    // so they turn upwards at the left end.
    const int k = LevelScrollView::RowCount - row;
    return k % 2 == 0 ? 1 : LevelScrollView::ColCount;
}

int LevelRowItem::ColumnDown(int row) {
    const int k = LevelScrollView::RowCount - row;
    return k % 2 == 0 ? LevelScrollView::ColCount : 1;
}

float LevelRowItem::ColumnX(int index) {
    return (index - (LevelScrollView::ColCount + 1) / 2.f) * ColumnSpacing;
}

void LevelRowItem::UpdateContent(const LevelRowData& item) {
    for (LevelStep* step : levelStepArray)
        step->SetLevelData(item.Row());
    auto moveTo = [](GameObject* piece, int column, bool shown) {
        if (!piece) return;
        piece->SetActive(shown);
        const Vector3 p = piece->transform().LocalPosition();
        piece->transform().SetLocalPosition({ColumnX(column), p.y, p.z});
    };
    moveTo(pathUp, ColumnUp(item.Row()), item.Row() > 1);
    moveTo(pathDown, ColumnDown(item.Row()), item.Row() < LevelScrollView::RowCount);
    if (ground && ground->sprite) {
        const float h = static_cast<float>(ground->sprite->Height()) / GroundSlices;
        const int slice = (item.Row() - 1) % GroundSlices;
        ground->spriteRect = {0, h * slice, static_cast<float>(ground->sprite->Width()), h};
    }
    if (scenery) {
        const float side = item.Row() % 2 == 0 ? 1.f : -1.f;
        scenery->transform().SetLocalScale({side, 1, 1});
        // Each row leaves out a different piece, so no two rows in view look alike.
        int i = 0;
        for (Transform* piece : scenery->transform().Children())
            piece->gameObject().SetActive((item.Row() + i++) % 3 != 0);
    }
}
