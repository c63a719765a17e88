#pragma once
// A long vertical list that makes cells only for the rows in view: cells come from one
// template, are laid out one below the other inside a scroll area's content, and are reused
// for other rows as they scroll out of view. Each time a cell is shown for a row, its cell
// component is told which item it shows.
//
//   class LevelRow : public RecyclingListCell<RowData> {
//       void UpdateContent(const RowData& item) override { ... }
//   };
//   class LevelList : public RecyclingList<RowData> {};
//   list->cellTemplate = ObjectTemplate::Find("Lobby/LevelRow");
//   list->SetData(rows);   // reloads: every shown cell is told its item again

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Signal.h"

class ScrollRect;
class RectTransform;

class RecyclingListCellBase : public Component {
public:
    // The item this cell shows, -1 while it shows none.
    int Index() const { return index_; }

private:
    friend class RecyclingListBase;
    int index_ = -1;
};

class RecyclingListBase : public Component {
public:
    // The cell template; each cell's root gets anchored across the top of the content.
    std::shared_ptr<ObjectTemplate> cellTemplate;
    // The scroll area whose content holds the cells; the one on this object when not set.
    Ref<ScrollRect> scrollRect;
    // Height of a cell in canvas units (the list's default cell size).
    float defaultCellSize = 100;
    float spacing = 0;
    float paddingTop = 0;
    float paddingBottom = 0;

    // Looks up a template by asset path; false (and an error line) when there is none.
    bool SetCellTemplate(const std::string& path);

    virtual int ItemCount() const = 0;
    // Lays the content out for the items and tells every shown cell its item again.
    void ReloadData();
    // Brings the cells in line with the content's position now (done every frame anyway).
    void Refresh();
    // Moves the content so that item `index` is at the top of the view.
    void ScrollToIndex(int index);
    // Top of item `index` below the top of the content, in canvas units.
    float ItemOffset(int index) const;
    // Cells now showing an item, with their item index.
    std::vector<std::pair<int, GameObject*>> VisibleCells() const;
    int CellCount() const { return static_cast<int>(cells_.size()); }

    ScrollRect* Scroll() const;

    void Start() override;
    void LateUpdate() override;

protected:
    // Tells the cell's component which item it shows.
    virtual void ShowItem(GameObject& cell, int index) = 0;

private:
    struct Cell {
        Ref<GameObject> object;
        Ref<RecyclingListCellBase> component;
        int index = -1;
    };
    // How far below the content's top the view's top and bottom edges are.
    bool ViewInContent(float& dTop, float& dBottom) const;
    bool VisibleRange(int& first, int& last) const;
    Cell* MakeCell();
    void Place(Cell& cell, int index);

    std::deque<Cell> cells_;  // stable addresses while cells are added
    bool warnedNoTemplate_ = false;
    Vector2 lastContentPosition_{1e30f, 1e30f};
    Connection scrolled_;
};

template <typename T>
class RecyclingListCell : public RecyclingListCellBase {
public:
    // The cell now shows `item`.
    virtual void UpdateContent(const T& item) = 0;
};

template <typename T>
class RecyclingList : public RecyclingListBase {
public:
    // Replaces the items and reloads the list.
    void SetData(std::vector<T> items) {
        items_ = std::move(items);
        ReloadData();
    }
    const std::vector<T>& Data() const { return items_; }
    int ItemCount() const override { return static_cast<int>(items_.size()); }

protected:
    void ShowItem(GameObject& cell, int index) override {
        if (index < 0 || index >= ItemCount()) return;
        for (RecyclingListCell<T>* c : CellComponents(cell))
            c->UpdateContent(items_[index]);
    }

private:
    static std::vector<RecyclingListCell<T>*> CellComponents(GameObject& cell) {
        std::vector<RecyclingListCell<T>*> out = cell.GetComponents<RecyclingListCell<T>>();
        if (out.empty()) {
            if (auto* c = cell.GetComponentInChildren<RecyclingListCell<T>>(true)) out.push_back(c);
        }
        return out;
    }
    std::vector<T> items_;
};
