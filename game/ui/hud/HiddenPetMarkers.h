#pragma once
// Marks each pet that hangs out of sight above the canopy (the top tenth of the screen, which the
// board's top border never sinks into) with a small tag on the canopy's lower edge, over the
// pet's column: a card pointing up with the pet looking up, unlike any ball. On a board taller
// than the screen the player knows from the first shot where the hidden pets are, before the
// board comes down to them.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;

class HiddenPetMarkers : public Component {
public:
    // Above the balls, the canopy and the branch, under the pets that fly to the goal icon.
    static constexpr int SortingOrder = 34;

    // Puts a badge over every hidden pet and takes the others down.
    void Refresh();
    // The badges shown now (tests).
    int Shown() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void BoardChangeCallback() { Refresh(); }

    std::vector<Ref<GameObject>> markers_;
};
