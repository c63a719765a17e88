#pragma once
// The pictures the designed boards are drawn from: mirror-symmetric motifs of the forest and its
// garden (hearts, flowers, mushrooms, trees, owls, lanterns, rainbows, emblems, patterned bands).
// A picture says which slots hold a ball, which colour of the level's palette each one takes,
// where pets sit as goals and which colours the picture would like its parts to have.
//
// Pictures hang from the top row by construction; colours are palette indices (0 is the main
// colour of the picture), which the designer maps onto the colours of the level.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/core/ItemColor.h"

namespace leveldesign {

enum class Motif {
    Heart,
    Flower,
    Mushroom,
    Pine,
    Owl,
    Rainbow,
    Lanterns,
    Columns,
    Diamond,
    Shield,
    Checker,
    Chevrons,
    Cherries,
    Butterfly,
    Acorns,
    Rings,
    Bands,
    Crown,
};
const char* MotifName(Motif motif);

// Palette indices a picture paints with.
constexpr int kPaletteSize = 6;

struct Picture {
    int rows = 0;
    std::vector<int> paint;  // per map index: a palette index, or -1 for an empty slot
    // Where pets belong, best first: a slot and its mirror image (the same slot on the axis).
    std::vector<std::pair<int, int>> petSpots;
    // The colour each palette index would like to be (NONE: any colour of the level).
    std::array<ItemColor, kPaletteSize> prefer{};
};

// The picture of `motif` on a board of `rows` rows; `variant` picks among its versions (band
// widths, which part takes which palette index).
Picture DrawMotif(Motif motif, int rows, uint32_t variant);

}  // namespace leveldesign
