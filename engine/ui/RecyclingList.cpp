/*
 * Keeps a small pool of cell objects and moves them to whichever rows are in view. ReloadData
 * sizes the content for all the items and marks every cell as showing nothing, then Refresh finds
 * the visible rows and places cells on them. Refresh also runs on the scroll area's signal and
 * from LateUpdate when the content has moved. Cells that have no row are hidden and kept for
 * later.
 */
#include "engine/ui/RecyclingList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {
RecyclingListCellBase* CellComponentOf(GameObject& cell) {
    if (auto* c = cell.GetComponent<RecyclingListCellBase>()) return c;
    return cell.GetComponentInChildren<RecyclingListCellBase>(true);
}
}  // namespace

bool RecyclingListBase::SetCellTemplate(const std::string& path) {
    // Assigned before the check, so a failed lookup also drops the previous template. Cells
    // already made are not rebuilt from a new one.
    cellTemplate = ObjectTemplate::Find(path);
    if (!cellTemplate) {
        Debug::LogError("RecyclingList on {0}: no cell template at \"{1}\"", gameObject().Name(),
                        path);
        return false;
    }
    return true;
}

ScrollRect* RecyclingListBase::Scroll() const {
    if (ScrollRect* s = scrollRect.Get()) return s;
    return GetComponent<ScrollRect>();
}

void RecyclingListBase::Start() {
    if (ScrollRect* s = Scroll()) {
        scrolled_ = s->onValueChanged.Connect([this](Vector2) { Refresh(); });
    }
}

// With padding 10, cells of 100 and spacing 5, item 3 starts at 10 + 3 * 105 = 325.
float RecyclingListBase::ItemOffset(int index) const {
    return paddingTop + static_cast<float>(index) * (defaultCellSize + spacing);
}

void RecyclingListBase::ReloadData() {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) {
        Debug::LogError("RecyclingList on {0}: no scroll area with a content to fill",
                        gameObject().Name());
        return;
    }
    const int n = ItemCount();
    // Spacing lies only between rows, so three rows have two gaps and an empty list has none.
    const float total = paddingTop + paddingBottom + static_cast<float>(n) * defaultCellSize +
                        static_cast<float>(std::max(0, n - 1)) * spacing;
    content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, total);
    // An index of -1 matches no row, so Refresh treats each cell as free and calls ShowItem again
    // even for rows that stay in view.
    for (Cell& c : cells_)
        c.index = -1;
    Refresh();
}

bool RecyclingListBase::ViewInContent(float& dTop, float& dBottom) const {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    RectTransform* view = scroll ? scroll->Viewport() : nullptr;
    if (!content || !view) return false;
    const UiFrame cf = content->Frame();
    const UiFrame vf = view->Frame();
    Affine2 toContent;
    if (!cf.toScreen.Inverse(toContent)) return false;
    // Goes from the view's space to the screen and back into the content's space, so the distances
    // come out in the units of ItemOffset even if the content is scaled.
    const Affine2 m = toContent * vf.toScreen;
    const Rect& v = vf.rect;
    const float y0 = m.Apply({v.x, v.y}).y, y1 = m.Apply({v.x, v.y + v.height}).y;
    const float top = cf.rect.y + cf.rect.height;
    dTop = top - std::max(y0, y1);
    dBottom = top - std::min(y0, y1);
    return true;
}

bool RecyclingListBase::VisibleRange(int& first, int& last) const {
    const int n = ItemCount();
    const float step = defaultCellSize + spacing;
    float dTop = 0, dBottom = 0;
    if (n == 0 || defaultCellSize <= 0 || step <= 0 || !ViewInContent(dTop, dBottom)) return false;
    // The first row whose bottom lies below the view's top, and the last whose top lies above its
    // bottom; rows that merely touch an edge do not count. With cells of 100, no padding or
    // spacing and a view from 250 to 550, this gives rows 2 to 5.
    first = static_cast<int>(std::floor((dTop - paddingTop - defaultCellSize) / step)) + 1;
    last = static_cast<int>(std::ceil((dBottom - paddingTop) / step)) - 1;
    first = std::max(first, 0);
    last = std::min(last, n - 1);
    return first <= last;
}

void RecyclingListBase::Refresh() {
    // Drops cells whose object is gone. This must come before the pointers below are taken,
    // because erasing from the deque invalidates them.
    std::erase_if(cells_, [](const Cell& c) { return !c.object; });
    int first = 0, last = -1;
    if (!VisibleRange(first, last)) {
        // An empty range makes every cell spare, so the last loop hides them all.
        first = 0;
        last = -1;
    }
    ScrollRect* scroll = Scroll();
    if (RectTransform* content = scroll ? scroll->content.Get() : nullptr) {
        // Noted here so that LateUpdate does not repeat the work for the same position.
        lastContentPosition_ = content->anchoredPosition();
    }
    // Rows in view that have a cell keep it; the other cells are free for the rest.
    std::vector<bool> shown(static_cast<size_t>(std::max(0, last - first + 1)), false);
    std::vector<Cell*> spare;
    for (Cell& c : cells_) {
        if (c.index >= first && c.index <= last) {
            shown[static_cast<size_t>(c.index - first)] = true;
        } else {
            spare.push_back(&c);
        }
    }
    for (int i = first; i <= last; ++i) {
        if (shown[static_cast<size_t>(i - first)]) continue;
        Cell* cell = nullptr;
        if (!spare.empty()) {
            cell = spare.back();
            spare.pop_back();
        } else {
            cell = MakeCell();
            // A cell is made only once no spare is left, so returning here skips no cell that
            // should be hidden.
            if (!cell) return;
        }
        Place(*cell, i);
    }
    // Hidden, not destroyed: the pool stays as large as the most rows shown at once.
    for (Cell* c : spare) {
        c->index = -1;
        if (GameObject* o = c->object.Get(); o && o->ActiveSelf()) o->SetActive(false);
        if (RecyclingListCellBase* comp = c->component.Get()) comp->index_ = -1;
    }
}

RecyclingListBase::Cell* RecyclingListBase::MakeCell() {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (!cellTemplate || !content) {
        if (!warnedNoTemplate_) {
            // Refresh may fail here at every scroll step, so the error is logged once per list.
            warnedNoTemplate_ = true;
            Debug::LogError("RecyclingList on {0}: no cell template to make rows from",
                            gameObject().Name());
        }
        return nullptr;
    }
    GameObject* o = GameObject::Instantiate(*cellTemplate, {}, 0, &content->transform());
    if (!o) return nullptr;
    if (!o->GetComponent<RectTransform>()) o->AddComponent<RectTransform>();
    cells_.push_back({o, CellComponentOf(*o), -1});
    return &cells_.back();
}

void RecyclingListBase::Place(Cell& cell, int index) {
    GameObject* o = cell.object.Get();
    if (!o) return;
    auto* rt = o->GetComponent<RectTransform>();
    // Stretched across the content's width and hung from its top edge. As y runs up, the row at
    // offset 325 sits at -325.
    rt->SetAnchors({0, 1}, {1, 1}, {0.5f, 1});
    rt->sizeDelta = {0, defaultCellSize};
    rt->SetAnchoredPosition({0, -ItemOffset(index)});
    cell.index = index;
    if (!o->ActiveSelf()) o->SetActive(true);
    if (RecyclingListCellBase* comp = cell.component.Get()) comp->index_ = index;
    // Comes last, so the cell is active and Index() already gives the new row when its component
    // gets the item.
    ShowItem(*o, index);
}

void RecyclingListBase::ScrollToIndex(int index) {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    float dTop = 0, dBottom = 0;
    if (!content || !ViewInContent(dTop, dBottom)) return;
    index = std::clamp(index, 0, std::max(0, ItemCount() - 1));
    scroll->StopMovement();
    // Raising the content increases dTop by the same amount: for a row at 325 and a dTop of 125 it
    // goes up 200. The ends are not checked here, so a late row can leave a gap, which a vertical
    // Elastic or Clamped scroll area closes in its own LateUpdate.
    content->SetAnchoredPosition(content->anchoredPosition() +
                                 Vector2{0, ItemOffset(index) - dTop});
    Refresh();
}

std::vector<std::pair<int, GameObject*>> RecyclingListBase::VisibleCells() const {
    std::vector<std::pair<int, GameObject*>> out;
    for (const Cell& c : cells_) {
        if (c.index >= 0 && c.object) out.emplace_back(c.index, c.object.Get());
    }
    // Cells lie in the order they were made, which reuse makes unrelated to their rows.
    std::sort(out.begin(), out.end());
    return out;
}

// Catches content moved by other code without waiting for the scroll signal. The huge starting
// value of lastContentPosition_ makes the first pass refresh.
void RecyclingListBase::LateUpdate() {
    ScrollRect* scroll = Scroll();
    RectTransform* content = scroll ? scroll->content.Get() : nullptr;
    if (content && content->anchoredPosition() != lastContentPosition_) Refresh();
}
