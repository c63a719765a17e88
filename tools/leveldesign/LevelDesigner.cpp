#include "tools/leveldesign/LevelDesigner.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/core/LevelData.h"
#include "tools/leveldesign/Grid.h"

namespace leveldesign {

namespace {

// Indices of the display catalogue ("Display").
constexpr int kPetBase = 6;     // pets of RED .. ORANGE follow the plain balls
constexpr int kChangeAll = 12;  // RED -> YELLOW -> GREEN -> BLUE -> VIOLET -> ORANGE -> RED
constexpr int kChangeRYB = 18;  // RED -> YELLOW -> BLUE -> RED
constexpr int kChangeGVO = 21;  // GREEN -> VIOLET -> ORANGE -> GREEN
constexpr int kRandom = 24;
constexpr int kDevour = 25;
constexpr int kDestory = 26;
constexpr int kAny = 27;
constexpr int kStone = 28;  // a NONE ball: only an ANY ball groups with it
constexpr int kCatalogueSize = 29;

// Level 10 shows every kind once; from 11 they come back one after another and then together.
constexpr int kFirstAny = 11;
constexpr int kFirstRandom = 13;
constexpr int kFirstChange = 16;
constexpr int kFirstDestory = 19;
constexpr int kFirstStone = 22;
constexpr int kFirstDevour = 26;

// splitmix64: small, fast and the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }
    template <typename T>
    void Shuffle(std::vector<T>& v) {
        for (int i = static_cast<int>(v.size()) - 1; i > 0; --i)
            std::swap(v[i], v[Below(i + 1)]);
    }

private:
    uint64_t state_;
};

uint64_t Mix(uint32_t seed, int level, int attempt, uint64_t salt) {
    return (static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(level) * 0x100000001B3ull) ^
           (static_cast<uint64_t>(attempt) << 20) ^ salt;
}

int Index(int row, int col) {
    return LevelData::MapIndex(row, col);
}

ItemColor ColorOf(int value) {
    if (value >= 0 && value < kPetBase) return static_cast<ItemColor>(value + 1);
    if (value >= kPetBase && value < kPetBase + 6)
        return static_cast<ItemColor>(value - kPetBase + 1);
    return ItemColor::NONE;
}

int PlainBall(ItemColor c) {
    return static_cast<int>(c) - 1;
}
int Pet(ItemColor c) {
    return kPetBase + static_cast<int>(c) - 1;
}

// What each stretch of ten teaches, the kind its special balls favour (-1: change balls, 0: none
// above the others): rainbow pearls that bridge colours, change balls to be timed, soap bubbles
// that open bank shots, pets behind stones (kStoneStretch), black holes in the way, random balls
// among six colours, bubbles again past black holes, change balls by stones, black holes among
// six colours, and the grand tour with everything.
constexpr int kFeatured[10] = {kAny, -1, kDestory, 0, kDevour, kRandom, kDestory, -1, kDevour, 0};
constexpr int kStoneStretch = 3;  // 41-50

// Each stretch of ten levels has a character of its own; neighbours never share a picture.
// Levels 22, 27, 32, ... (pets behind stones) fall on the second and seventh of a stretch.
constexpr Motif kStretches[10][10] = {
    // 11-20, the meadow: plain shapes, four colours.
    {Motif::Bands, Motif::Heart, Motif::Chevrons, Motif::Mushroom, Motif::Checker, Motif::Flower,
     Motif::Rings, Motif::Cherries, Motif::Butterfly, Motif::Crown},
    // 21-30, the orchard: trees and their fruit.
    {Motif::Pine, Motif::Acorns, Motif::Chevrons, Motif::Cherries, Motif::Mushroom, Motif::Owl,
     Motif::Lanterns, Motif::Bands, Motif::Heart, Motif::Flower},
    // 31-40, the garden.
    {Motif::Butterfly, Motif::Flower, Motif::Rings, Motif::Heart, Motif::Columns, Motif::Cherries,
     Motif::Mushroom, Motif::Diamond, Motif::Chevrons, Motif::Crown},
    // 41-50, lantern night.
    {Motif::Lanterns, Motif::Owl, Motif::Columns, Motif::Rainbow, Motif::Bands, Motif::Pine,
     Motif::Shield, Motif::Checker, Motif::Butterfly, Motif::Rings},
    // 51-60, emblems.
    {Motif::Shield, Motif::Diamond, Motif::Crown, Motif::Rings, Motif::Checker, Motif::Heart,
     Motif::Owl, Motif::Chevrons, Motif::Acorns, Motif::Rainbow},
    // 61-70, the deep forest.
    {Motif::Pine, Motif::Mushroom, Motif::Owl, Motif::Acorns, Motif::Columns, Motif::Butterfly,
     Motif::Lanterns, Motif::Flower, Motif::Diamond, Motif::Cherries},
    // 71-80, rainbows and arches.
    {Motif::Rainbow, Motif::Crown, Motif::Bands, Motif::Heart, Motif::Shield, Motif::Rings,
     Motif::Columns, Motif::Chevrons, Motif::Mushroom, Motif::Flower},
    // 81-90, the fortress.
    {Motif::Shield, Motif::Lanterns, Motif::Diamond, Motif::Checker, Motif::Pine, Motif::Owl,
     Motif::Crown, Motif::Acorns, Motif::Rainbow, Motif::Butterfly},
    // 91-100, mosaics.
    {Motif::Checker, Motif::Rings, Motif::Chevrons, Motif::Diamond, Motif::Bands, Motif::Heart,
     Motif::Mushroom, Motif::Columns, Motif::Cherries, Motif::Shield},
    // 101-110, the grand tour.
    {Motif::Owl, Motif::Pine, Motif::Rainbow, Motif::Flower, Motif::Crown, Motif::Lanterns,
     Motif::Diamond, Motif::Butterfly, Motif::Heart, Motif::Mushroom},
};

// The groups of touching balls of one colour, as lists of map indices.
std::vector<std::vector<int>> GroupsOf(const std::vector<ItemColor>& colour) {
    std::vector<std::vector<int>> groups;
    std::vector<bool> seen(colour.size(), false);
    for (int row = 0; row < LevelData::MaxRow; ++row) {
        for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
            const int start = Index(row, col);
            if (seen[start] || !IsPlayableColor(colour[start])) continue;
            std::vector<int> group;
            std::vector<Cell> stack{{row, col}};
            seen[start] = true;
            while (!stack.empty()) {
                const Cell cell = stack.back();
                stack.pop_back();
                group.push_back(Index(cell.row, cell.col));
                for (const Cell& n : Around(cell.row, cell.col)) {
                    const int i = Index(n.row, n.col);
                    if (!seen[i] && colour[i] == colour[start]) {
                        seen[i] = true;
                        stack.push_back(n);
                    }
                }
            }
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

// The slots across the middle of a patch, with their mirror images: its middle row, or, when
// that row would make a patch too large itself, the slots down its middle.
std::vector<int> SeamOf(std::vector<int> group, int largest) {
    std::sort(group.begin(), group.end());
    const int top = RowOf(group.front()), bottom = RowOf(group.back());
    std::vector<int> seam;
    if (top != bottom) {
        const int row = (top + bottom + 1) / 2;
        for (int i : group) {
            if (RowOf(i) == row) seam.push_back(i);
        }
    }
    if (top == bottom || static_cast<int>(seam.size()) > largest) {
        std::vector<double> across;
        for (int i : group)
            across.push_back(SlotX(RowOf(i), i - Index(RowOf(i), 0)));
        std::vector<double> sorted = across;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double middle = sorted[sorted.size() / 2];
        seam.clear();
        for (size_t k = 0; k < group.size(); ++k) {
            if (std::abs(across[k] - middle) <= 0.5) seam.push_back(group[k]);
        }
    }
    for (size_t k = 0, n = seam.size(); k < n; ++k)
        seam.push_back(MirrorOf(seam[k]));
    std::sort(seam.begin(), seam.end());
    seam.erase(std::unique(seam.begin(), seam.end()), seam.end());
    return seam;
}

// A colour of the level that the picture leaves out gets a seam across its largest patch.
void BringInEveryColour(std::vector<ItemColor>& colour, const std::vector<ItemColor>& palette) {
    for (ItemColor c : palette) {
        if (std::find(colour.begin(), colour.end(), c) != colour.end()) continue;
        auto groups = GroupsOf(colour);
        auto big = std::max_element(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
            return a.size() < b.size();
        });
        if (big == groups.end()) return;
        for (int i : SeamOf(*big, static_cast<int>(big->size())))
            colour[i] = c;
    }
}

// Breaks every patch larger than `largest` with a seam across its middle row (or, for a patch
// in one row, at its middle), in the colour that joins the fewest balls, and the same at the
// mirror image, so that the picture keeps its symmetry and no single shot takes a whole part.
void SplitLargePatches(std::vector<ItemColor>& colour, const std::vector<ItemColor>& palette,
                       int largest) {
    for (int pass = 0; pass < 400; ++pass) {
        auto groups = GroupsOf(colour);
        auto big = std::max_element(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
            return a.size() < b.size();
        });
        if (big == groups.end() || static_cast<int>(big->size()) <= largest) return;
        const std::vector<int> seam = SeamOf(*big, largest);
        const ItemColor was = colour[big->front()];
        ItemColor best = was;
        size_t bestSize = std::numeric_limits<size_t>::max();
        // Seams of a colour take its partner colour where they can, so that a part reads as
        // striped rather than patched.
        const auto at = std::find(palette.begin(), palette.end(), was);
        const size_t partner =
            at == palette.end() ? 0
                                : (static_cast<size_t>(at - palette.begin()) + 1) % palette.size();
        std::vector<ItemColor> tries{palette[partner]};
        tries.insert(tries.end(), palette.begin(), palette.end());
        for (ItemColor c : tries) {
            if (c == was) continue;
            for (int i : seam)
                colour[i] = c;
            size_t worst = 0;
            for (const auto& g : GroupsOf(colour)) {
                if (std::find_first_of(g.begin(), g.end(), seam.begin(), seam.end()) != g.end())
                    worst = std::max(worst, g.size());
            }
            if (worst < bestSize) {
                bestSize = worst;
                best = c;
            }
            if (static_cast<int>(bestSize) <= largest) break;
        }
        for (int i : seam)
            colour[i] = best;
        if (best == was) return;  // one colour only: nothing more to do
    }
}

}  // namespace

LevelPlan PlanLevel(int level, uint32_t seed) {
    Rng rng(Mix(seed, level, 0, 0x706C616E));
    // 0 at level 11, 1 at level 110.
    const double t = std::clamp((level - 11) / 99.0, 0.0, 1.0);
    LevelPlan plan;
    plan.level = level;
    // Four colours in the first designed stretch, five from level 21 and six from 61.
    plan.colors = level <= 20 ? 4 : level <= 60 ? 5 : 6;
    plan.pets = std::clamp(3 + static_cast<int>(std::lround(t * 6)) - rng.Below(2), 3, 9);
    // The whole board fits in view, from under the heads-up bar down to where the launcher
    // still has room: eleven rows at most.
    plan.rows = std::min(MostRows, 9 + static_cast<int>(t * 2.5) + rng.Below(2));
    plan.specials = 2 + static_cast<int>(t * 12) + rng.Below(3);
    plan.largestGroup = std::clamp(8 - (level - 11) / 30, 5, 8);
    const int stretch = std::clamp((level - 11) / 10, 0, 9);
    plan.motif = kStretches[stretch][(level - 11 + 100) % 10];
    plan.featured = kFeatured[stretch];
    // The first level of a stretch shows its own kind plainly: the only special kind on it (but
    // for black holes, which alone would swallow every other shot; they come with the others).
    plan.onlyFeatured = level % 10 == 1 && plan.featured != 0 && plan.featured != kDevour;
    // Pets behind stones every fifth level from 22, and on every other level of the stretch
    // that is about them.
    if ((level >= kFirstStone && level % 5 == 2) || (stretch == kStoneStretch && level % 2 == 1)) {
        // Pets behind stones are freed by a fall: fewer of them, on a board people can read.
        plan.stones = true;
        plan.pets = std::max(3, plan.pets * 2 / 3);
    }
    plan.margin = 0.5 - 0.35 * t;
    if (level % 10 == 0) {
        // A milestone closes its stretch: the deepest board, more pets and special balls.
        plan.milestone = true;
        plan.rows = MostRows;
        plan.pets = std::min(10, plan.pets + 1);
        plan.specials += 4;
        plan.margin = std::max(0.1, plan.margin - 0.1);
    }
    return plan;
}

namespace {

// The colours of a level and the one each palette index of its picture takes.
struct Palette {
    std::vector<ItemColor> colors;  // the level's colours
    std::array<ItemColor, kPaletteSize> of{};
};

// The colours the picture asks for, then the others in the level's own order; each palette index
// of the picture takes one of them (a redrawn board leaves the picture's wishes aside now and
// then, for a change of colour). A picture with more parts than colours gives a part the colour
// of the parts it touches least, so that the parts still stand apart.
Palette ChoosePalette(const Picture& picture, const LevelPlan& plan, int attempt, Rng& rng) {
    std::vector<ItemColor> all{ItemColor::RED,  ItemColor::YELLOW, ItemColor::GREEN,
                               ItemColor::BLUE, ItemColor::VIOLET, ItemColor::ORANGE};
    rng.Shuffle(all);
    Palette palette;
    std::vector<ItemColor>& colors = palette.colors;
    const bool followWishes = attempt % 2 == 0;
    for (ItemColor c : picture.prefer) {
        if (followWishes && c != ItemColor::NONE &&
            std::find(colors.begin(), colors.end(), c) == colors.end())
            colors.push_back(c);
    }
    for (ItemColor c : all) {
        if (std::find(colors.begin(), colors.end(), c) == colors.end()) colors.push_back(c);
    }
    colors.resize(plan.colors);
    std::vector<ItemColor> unused = colors;
    for (int i = 0; i < kPaletteSize; ++i) {
        const ItemColor wish = picture.prefer[i];
        auto it = std::find(unused.begin(), unused.end(), wish);
        if (followWishes && wish != ItemColor::NONE && it != unused.end()) {
            palette.of[i] = wish;
            unused.erase(it);
        }
    }
    // How often a ball of palette index a touches one of index b in the picture.
    std::array<std::array<int, kPaletteSize>, kPaletteSize> touching{};
    std::array<bool, kPaletteSize> painted{};
    for (int row = 0; row < plan.rows; ++row) {
        for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
            const int a = picture.paint[Index(row, col)];
            if (a < 0) continue;
            painted[a] = true;
            for (const Cell& n : Around(row, col)) {
                const int b = picture.paint[Index(n.row, n.col)];
                if (b >= 0 && b != a) ++touching[a][b];
            }
        }
    }
    for (int i = 0; i < kPaletteSize; ++i) {
        if (palette.of[i] != ItemColor::NONE || !painted[i]) continue;
        if (!unused.empty()) {
            palette.of[i] = unused.front();
            unused.erase(unused.begin());
            continue;
        }
        int fewest = std::numeric_limits<int>::max();
        for (ItemColor c : colors) {
            int contacts = 0;
            for (int j = 0; j < kPaletteSize; ++j) {
                if (j != i && palette.of[j] == c) contacts += touching[i][j];
            }
            if (contacts < fewest) {
                fewest = contacts;
                palette.of[i] = c;
            }
        }
    }
    return palette;
}

// The board being designed: which slots hold a ball and the colour each shows.
struct Sketch {
    std::vector<ItemColor> colour = std::vector<ItemColor>(LevelData::MapSize, ItemColor::NONE);
    std::vector<Cell> cells;  // the slots that hold a ball, in map order

    bool Holds(int i) const { return colour[static_cast<size_t>(i)] != ItemColor::NONE; }
    void Add(const Cell& c, ItemColor color) {
        colour[static_cast<size_t>(Index(c.row, c.col))] = color;
        cells.push_back(c);
    }
    void Sort() {
        std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
            return Index(a.row, a.col) < Index(b.row, b.col);
        });
    }
};

Sketch PaintPicture(const Picture& picture, const LevelPlan& plan, const Palette& palette) {
    Sketch sketch;
    for (int row = 0; row < plan.rows; ++row) {
        for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
            const int p = picture.paint[Index(row, col)];
            if (p >= 0) sketch.Add({row, col}, palette.of[p]);
        }
    }
    return sketch;
}

// The balls that fall when the ball at `cut` goes and nothing else does.
int FallWithout(const Sketch& sketch, int cut) {
    std::vector<char> seen(LevelData::MapSize, 0);
    std::deque<Cell> open;
    for (const Cell& c : sketch.cells) {
        const int i = Index(c.row, c.col);
        if (c.row == 0 && i != cut) {
            seen[i] = 1;
            open.push_back(c);
        }
    }
    int reached = 0;
    while (!open.empty()) {
        const Cell c = open.front();
        open.pop_front();
        ++reached;
        for (const Cell& n : Around(c.row, c.col)) {
            const int i = Index(n.row, n.col);
            if (!seen[i] && i != cut && sketch.Holds(i)) {
                seen[i] = 1;
                open.push_back(n);
            }
        }
    }
    return static_cast<int>(sketch.cells.size()) - 1 - reached;
}

// A part that hangs by one ball falls whole to one cut. Where a ball alone holds more than a
// handful, the slot beside it (and its mirror image) takes a ball of a neighbour's colour, so the
// part hangs by two: a good shot still brings a lot down, but no longer a whole picture.
void ThickenNecks(Sketch& sketch, const LevelPlan& plan, Rng& rng) {
    for (int pass = 0; pass < 12; ++pass) {
        int worst = -1, worstFall = MostHeldByOne;
        for (const Cell& c : sketch.cells) {
            const int i = Index(c.row, c.col);
            const int fall = FallWithout(sketch, i);
            if (fall > worstFall) {
                worstFall = fall;
                worst = i;
            }
        }
        if (worst < 0) return;
        const int row = RowOf(worst), col = worst - Index(row, 0);
        // Beside the neck in its own row or the row above, where a second hold can hang.
        std::vector<Cell> beside;
        for (const Cell& n : Around(row, col)) {
            const int i = Index(n.row, n.col);
            if (sketch.Holds(i) || n.row > row || n.row >= plan.rows) continue;
            bool holds = n.row == 0;
            for (const Cell& up : Around(n.row, n.col))
                holds = holds || (up.row < n.row && sketch.Holds(Index(up.row, up.col)));
            if (holds) beside.push_back(n);
        }
        if (beside.empty()) return;
        const Cell pick = beside[rng.Below(static_cast<int>(beside.size()))];
        std::vector<ItemColor> near;
        for (const Cell& n : Around(pick.row, pick.col)) {
            if (sketch.Holds(Index(n.row, n.col)))
                near.push_back(sketch.colour[Index(n.row, n.col)]);
        }
        const ItemColor c = near[rng.Below(static_cast<int>(near.size()))];
        const int i = Index(pick.row, pick.col);
        sketch.Add(pick, c);
        const int m = MirrorOf(i);
        if (m != i && !sketch.Holds(m)) sketch.Add({RowOf(m), m - Index(RowOf(m), 0)}, c);
        sketch.Sort();
    }
}

// A picture's parts are one colour each, so whole rows read as stripes and a shot along one
// takes a stripe at a time. A share of the balls below the top row (in mirrored pairs) takes
// another colour of the level, more of them deeper into the game; the outline stays.
void MixColours(Sketch& sketch, const LevelPlan& plan, const std::vector<ItemColor>& colors,
                Rng& rng) {
    const double t = std::clamp((plan.level - 11) / 99.0, 0.0, 1.0);
    const double share = 0.2 + 0.2 * t;
    for (const Cell& c : sketch.cells) {
        const int i = Index(c.row, c.col);
        if (c.row == 0 || i > MirrorOf(i) || !rng.Chance(share)) continue;
        const ItemColor to = colors[rng.Below(static_cast<int>(colors.size()))];
        sketch.colour[i] = to;
        sketch.colour[MirrorOf(i)] = to;
    }
}

// Pets where the picture puts them, a pair or one on the axis at a time, none touching another;
// any still missing go to mirrored places inside the picture.
std::vector<int> PlacePets(const Picture& picture, const Sketch& sketch, const LevelPlan& plan,
                           Rng& rng) {
    std::vector<int> pets;
    auto crowded = [&](int i) {
        const int row = RowOf(i), col = i - Index(row, 0);
        for (const Cell& n : Around(row, col)) {
            if (std::find(pets.begin(), pets.end(), Index(n.row, n.col)) != pets.end()) return true;
        }
        return std::find(pets.begin(), pets.end(), i) != pets.end();
    };
    auto addSpot = [&](const std::pair<int, int>& spot) {
        const int count = spot.first == spot.second ? 1 : 2;
        if (static_cast<int>(pets.size()) + count > plan.pets) return;
        const int row = RowOf(spot.first);
        if (row < 1 || row >= plan.rows - 1) return;
        if (!sketch.Holds(spot.first) || !sketch.Holds(spot.second)) return;
        if (crowded(spot.first) || crowded(spot.second)) return;
        if (count == 2 && std::abs(spot.first - spot.second) == 1) return;  // side by side
        pets.push_back(spot.first);
        if (count == 2) pets.push_back(spot.second);
    };
    for (const auto& spot : picture.petSpots)
        addSpot(spot);
    std::vector<std::pair<int, int>> more;
    for (const Cell& cell : sketch.cells) {
        const int i = Index(cell.row, cell.col);
        if (i <= MirrorOf(i) && cell.row >= 2) more.push_back({i, MirrorOf(i)});
    }
    rng.Shuffle(more);
    for (const auto& spot : more)
        addSpot(spot);
    return pets;
}

// Stones shield each pet on its outer side, below and beside it; the way in from below on the
// inner side stays open, or the pet comes free when what holds it is cut loose.
void ShieldPets(const std::vector<int>& pets, std::vector<int32_t>& map) {
    for (int p : pets) {
        const int row = RowOf(p), col = p - Index(row, 0);
        const double x = SlotX(row, col);
        for (const Cell& n : Around(row, col)) {
            const double nx = SlotX(n.row, n.col);
            const bool outer = x == 0 ? n.row == row : std::abs(nx) > std::abs(x);
            int& v = map[Index(n.row, n.col)];
            if (outer && n.row >= row && v >= 0 && v < kPetBase) v = kStone;
        }
    }
}

// Special balls, more kinds and more of them as the levels go on, in mirrored pairs.
void PlaceSpecials(const Sketch& sketch, const LevelPlan& plan,
                   const std::vector<ItemColor>& colors, Rng& rng, std::vector<int32_t>& map) {
    std::vector<int> kinds;
    if (plan.level >= kFirstAny) kinds.push_back(kAny);
    if (plan.level >= kFirstRandom) kinds.push_back(kRandom);
    if (plan.level >= kFirstDestory) kinds.push_back(kDestory);
    if (plan.level >= kFirstDevour) kinds.push_back(kDevour);
    auto has = [&](std::initializer_list<ItemColor> need) {
        return std::all_of(need.begin(), need.end(), [&](ItemColor c) {
            return std::find(colors.begin(), colors.end(), c) != colors.end();
        });
    };
    // A Change ball only ever shows colours of the level.
    std::vector<int> chains;
    if (plan.level >= kFirstChange) {
        if (plan.colors == 6) chains.push_back(kChangeAll);
        if (has({ItemColor::RED, ItemColor::YELLOW, ItemColor::BLUE})) chains.push_back(kChangeRYB);
        if (has({ItemColor::GREEN, ItemColor::VIOLET, ItemColor::ORANGE}))
            chains.push_back(kChangeGVO);
    }
    if (!chains.empty()) kinds.push_back(-1);
    if (plan.onlyFeatured) {
        kinds.assign(1, plan.featured);
        if (plan.featured == -1 && chains.empty()) kinds.clear();
    }
    // The stretch's own kind comes up twice as often.
    if (plan.featured != 0 && !plan.onlyFeatured) {
        const bool offered = plan.featured == -1 ? !chains.empty()
                                                 : std::find(kinds.begin(), kinds.end(),
                                                             plan.featured) != kinds.end();
        if (offered) kinds.insert(kinds.end(), kinds.size(), plan.featured);
    }
    std::vector<int> free;
    for (const Cell& cell : sketch.cells) {
        const int i = Index(cell.row, cell.col);
        const int v = map[i];
        // Row 0 stays plain so the board keeps a hold on the top.
        if (cell.row > 0 && i <= MirrorOf(i) && v >= 0 && v < kPetBase && map[MirrorOf(i)] == v)
            free.push_back(i);
    }
    rng.Shuffle(free);
    // Every colour of the level keeps some plain balls.
    std::array<int, 7> plain{};
    for (int v : map) {
        if (v >= 0 && v < kPetBase) ++plain[static_cast<size_t>(v) + 1];
    }
    int placed = 0;
    for (size_t k = 0; k < free.size() && placed < plan.specials && !kinds.empty(); ++k) {
        int& left = plain[static_cast<size_t>(map[free[k]]) + 1];
        const int taken = free[k] == MirrorOf(free[k]) ? 1 : 2;
        if (left - taken < 3) continue;
        int kind = kinds[rng.Below(static_cast<int>(kinds.size()))];
        if (kind == -1) {
            const int chain = chains[rng.Below(static_cast<int>(chains.size()))];
            const int length = chain == kChangeAll ? 6 : 3;
            kind = chain + rng.Below(length);
        }
        // A Devour ball never stands by a pet, a stone or another Devour: a row of them would
        // swallow every way in.
        if (kind == kDevour) {
            const int row = RowOf(free[k]);
            bool blocks = false;
            for (const Cell& n : Around(row, free[k] - Index(row, 0))) {
                const int v = map[Index(n.row, n.col)];
                blocks =
                    blocks || (v >= kPetBase && v < kPetBase + 6) || v == kStone || v == kDevour;
            }
            if (blocks) continue;
        }
        map[free[k]] = kind;
        map[MirrorOf(free[k])] = kind;
        left -= taken;
        placed += taken;
    }
}

// The first balls dealt: colours of the lowest balls, where the player aims first, but not the
// colour of a pet's patch (a first deal that matches the pets hands the level over), and not one
// colour three times.
std::vector<ItemColor> DealFirstColours(const Sketch& sketch, const LevelPlan& plan,
                                        const std::vector<ItemColor>& colors,
                                        const std::vector<int32_t>& map, Rng& rng) {
    std::vector<ItemColor> petColours;
    for (int v : map) {
        if (v >= kPetBase && v < kPetBase + 6) petColours.push_back(ColorOf(v));
    }
    std::vector<ItemColor> low, lowWithoutPets;
    for (const Cell& cell : sketch.cells) {
        const int v = map[Index(cell.row, cell.col)];
        if (cell.row < plan.rows - 2 || v < 0 || v >= kPetBase) continue;
        low.push_back(ColorOf(v));
        if (std::find(petColours.begin(), petColours.end(), ColorOf(v)) == petColours.end())
            lowWithoutPets.push_back(ColorOf(v));
    }
    const std::vector<ItemColor> from = !lowWithoutPets.empty() ? lowWithoutPets
                                        : !low.empty()          ? low
                                                                : colors;
    std::vector<ItemColor> dealt;
    for (int i = 0; i < 3; ++i) {
        ItemColor c = from[rng.Below(static_cast<int>(from.size()))];
        if (i == 2 && c == dealt[0] && c == dealt[1]) {
            for (ItemColor other : from) {
                if (other != c) {
                    c = other;
                    break;
                }
            }
        }
        dealt.push_back(c);
    }
    return dealt;
}

}  // namespace

DesignedLevel DesignLevel(const LevelPlan& plan, uint32_t seed, int attempt) {
    Rng rng(Mix(seed, plan.level, attempt, 0x626F617264));
    DesignedLevel out;
    out.level = plan.level;
    out.plan = plan;
    out.map.assign(LevelData::MapSize, -1);
    const Picture picture = DrawMotif(plan.motif, plan.rows, static_cast<uint32_t>(rng.Below(6)));
    const Palette palette = ChoosePalette(picture, plan, attempt, rng);
    Sketch sketch = PaintPicture(picture, plan, palette);
    ThickenNecks(sketch, plan, rng);
    MixColours(sketch, plan, palette.colors, rng);
    BringInEveryColour(sketch.colour, palette.colors);
    SplitLargePatches(sketch.colour, palette.colors, plan.largestGroup);
    for (const Cell& cell : sketch.cells)
        out.map[Index(cell.row, cell.col)] = PlainBall(sketch.colour[Index(cell.row, cell.col)]);
    const std::vector<int> pets = PlacePets(picture, sketch, plan, rng);
    for (int i : pets)
        out.map[i] = Pet(sketch.colour[i]);
    if (plan.stones) ShieldPets(pets, out.map);
    PlaceSpecials(sketch, plan, palette.colors, rng, out.map);
    out.fixedColor = DealFirstColours(sketch, plan, palette.colors, out.map, rng);
    // A generous first budget; the tuner brings it down to what the player needs.
    out.limitCount = std::min(255, static_cast<int>(sketch.cells.size()) + 20);
    out.starScore = {100, 200, 300};
    return out;
}

int MostHeldByOneBall(const std::vector<int32_t>& map) {
    Sketch sketch;
    for (int row = 0; row < LevelData::MaxRow; ++row) {
        for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
            if (map[static_cast<size_t>(Index(row, col))] >= 0)
                sketch.Add({row, col}, ItemColor::RED);
        }
    }
    int most = 0;
    for (const Cell& c : sketch.cells)
        most = std::max(most, FallWithout(sketch, Index(c.row, c.col)));
    return most;
}

std::array<int32_t, 3> StarThresholds(int worstWinningScore) {
    auto down50 = [](double v) { return static_cast<int32_t>(std::floor(v / 50.0)) * 50; };
    std::array<int32_t, 3> stars{down50(worstWinningScore * 0.35), down50(worstWinningScore * 0.65),
                                 down50(worstWinningScore)};
    stars[0] = std::max(stars[0], 50);
    stars[1] = std::max(stars[1], stars[0] + 50);
    stars[2] = std::max(stars[2], stars[1] + 50);
    return stars;
}

std::string CheckLevel(const DesignedLevel& level) {
    if (level.map.size() != static_cast<size_t>(LevelData::MapSize))
        return "the map has the wrong size";
    for (int i = LevelData::MapIndex(LevelData::MaxRow, 0); i < LevelData::MapSize; ++i) {
        if (level.map[i] != -1) return fmt::format("entry {} lies past the grid", i);
    }
    // Rows from 0 without a gap, every ball hanging from the top through its neighbours.
    std::vector<bool> seen(LevelData::MapSize, false);
    std::deque<Cell> open;
    int balls = 0, pets = 0;
    bool ended = false;
    std::vector<ItemColor> onBoard;
    for (int row = 0; row < LevelData::MaxRow; ++row) {
        bool any = false;
        for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
            const int v = level.map[Index(row, col)];
            if (v >= kCatalogueSize)
                return fmt::format("slot {},{} holds {}, not in the catalogue", row, col, v);
            if (v < 0) continue;
            if (ended) return fmt::format("row {} lies below an empty row", row);
            any = true;
            ++balls;
            if (v >= kPetBase && v < kPetBase + 6) ++pets;
            if (v < kPetBase + 6) onBoard.push_back(ColorOf(v));
            if (row == 0) {
                seen[Index(row, col)] = true;
                open.push_back({row, col});
            }
        }
        if (!any) ended = true;
    }
    int hanging = 0;
    while (!open.empty()) {
        const Cell cell = open.front();
        open.pop_front();
        ++hanging;
        for (const Cell& n : Around(cell.row, cell.col)) {
            const int i = Index(n.row, n.col);
            if (!seen[i] && level.map[i] >= 0) {
                seen[i] = true;
                open.push_back(n);
            }
        }
    }
    if (hanging != balls) return fmt::format("{} balls do not hang from the top", balls - hanging);
    if (pets == 0) return "no pets to rescue";
    if (level.fixedColor.empty()) return "no colours dealt first";
    for (ItemColor c : level.fixedColor) {
        if (std::find(onBoard.begin(), onBoard.end(), c) == onBoard.end())
            return fmt::format("{} is dealt but not on the board", ItemColorName(c));
    }
    if (level.limitCount < 1 || level.limitCount > 255) return "the ball budget is out of range";
    if (!(0 < level.starScore[0] && level.starScore[0] < level.starScore[1] &&
          level.starScore[1] < level.starScore[2]))
        return "the star thresholds are not ascending";
    return {};
}

std::string ToJson(const DesignedLevel& level) {
    std::string colors;
    for (ItemColor c : level.fixedColor) {
        colors += fmt::format("{}\"{}\"", colors.empty() ? "" : ", ", ItemColorName(c));
    }
    std::string out = fmt::format(
        "{{\n  \"type\": \"LevelData\",\n  \"target\": \"RescuePets\",\n  \"limitCount\": {},\n"
        "  \"fixedColor\": [{}],\n  \"starScore\": [{}, {}, {}],\n  \"map\": [\n",
        level.limitCount, colors, level.starScore[0], level.starScore[1], level.starScore[2]);
    auto line = [&](int from, int to, bool last) {
        out += "    ";
        for (int i = from; i < to; ++i) {
            out += std::to_string(level.map[i]);
            if (i + 1 < to || !last) out += i + 1 < to ? ", " : ",";
        }
        out += "\n";
    };
    for (int row = 0; row < LevelData::MaxRow; ++row) {
        const int from = Index(row, 0);
        line(from, from + LevelData::GetMaxCol(row), false);
    }
    line(Index(LevelData::MaxRow, 0), LevelData::MapSize, true);
    out += "  ]\n}\n";
    return out;
}

DesignedLevel FromJson(int level, const std::string& text, std::string& error) {
    DesignedLevel out;
    out.level = level;
    out.plan.level = level;
    const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    if (!record.is_object() || !record.contains("map") || !record["map"].is_array() ||
        record["map"].size() != static_cast<size_t>(LevelData::MapSize)) {
        error = "not a level record with a full map";
        return out;
    }
    for (const auto& v : record["map"]) {
        if (!v.is_number_integer()) {
            error = "a map entry is not a whole number";
            return out;
        }
        out.map.push_back(v.get<int32_t>());
    }
    for (const auto& c : record.value("fixedColor", nlohmann::json::array())) {
        const auto color = c.is_string() ? ParseItemColor(c.get<std::string>()) : std::nullopt;
        if (!color) {
            error = "a dealt colour is not a colour";
            return out;
        }
        out.fixedColor.push_back(*color);
    }
    const auto& limit = record.value("limitCount", nlohmann::json());
    out.limitCount = limit.is_number_integer() ? limit.get<int>() : 0;
    const auto stars = record.value("starScore", nlohmann::json::array());
    for (size_t i = 0; i < 3 && i < stars.size(); ++i) {
        if (stars[i].is_number_integer()) out.starScore[i] = stars[i].get<int32_t>();
    }
    error = CheckLevel(out);
    return out;
}

}  // namespace leveldesign
