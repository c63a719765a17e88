#include "tools/leveldesign/LevelDesigner.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/core/LevelData.h"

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

struct Cell {
    int row, col;
};

// The up to six slots around (row, col); odd rows sit half a slot to the right.
std::vector<Cell> Around(int row, int col) {
    std::vector<Cell> cells{{row, col - 1}, {row, col + 1}};
    const int left = row % 2 == 0 ? col - 1 : col;
    for (int r : {row - 1, row + 1}) {
        for (int c : {left, left + 1})
            cells.push_back({r, c});
    }
    std::erase_if(cells, [](const Cell& cell) {
        return cell.row < 0 || cell.row >= LevelData::MaxRow || cell.col < 0 ||
               cell.col >= LevelData::GetMaxCol(cell.row);
    });
    return cells;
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

// True when slot (row, col) belongs to the shape.
bool InShape(Shape shape, int rows, int row, int col) {
    if (row >= rows) return false;
    const int width = LevelData::GetMaxCol(row);
    const double centre = (width - 1) / 2.0;
    const double off = std::abs(col - centre);
    switch (shape) {
        case Shape::Pyramid:  // hangs wide from the top and narrows to a point
            return off <=
                   std::max(1.0, (width / 2.0) * (1.0 - static_cast<double>(row) / rows) + 1);
        case Shape::Funnel:  // two thick walls joined by a roof
            return row < std::max(2, rows / 3) || off >= 2.0;
        case Shape::Islands:  // a roof with columns hanging from it
            return row < 2 || (col % 5 != 2 && col % 5 != 3) || (row % 2 == 1 && col % 5 == 2);
        default:
            return true;
    }
}

}  // namespace

const char* ShapeName(Shape shape) {
    switch (shape) {
        case Shape::Wall:
            return "wall";
        case Shape::Pyramid:
            return "pyramid";
        case Shape::Funnel:
            return "funnel";
        case Shape::Bands:
            return "bands";
        case Shape::Stripes:
            return "stripes";
        case Shape::Stone:
            return "stone";
        case Shape::Islands:
            return "islands";
    }
    return "?";
}

LevelPlan PlanLevel(int level, uint32_t seed) {
    Rng rng(Mix(seed, level, 0, 0x706C616E));
    // 0 at level 11, 1 at level 110.
    const double t = std::clamp((level - 11) / 99.0, 0.0, 1.0);
    LevelPlan plan;
    plan.level = level;
    // Level 10 plays six colours; the designed levels go on from four and reach six again.
    plan.colors = std::min(6, 4 + static_cast<int>(t * 3));
    plan.pets = std::clamp(3 + static_cast<int>(std::lround(t * 7)) - rng.Below(2), 3, 10);
    plan.rows = 8 + static_cast<int>(t * 6) + rng.Below(3);
    plan.specials = 2 + static_cast<int>(t * 14) + rng.Below(3);
    // Every fifth level is a breather; the shapes rotate so neighbours look different.
    static constexpr Shape kCycle[] = {Shape::Wall,    Shape::Bands,  Shape::Pyramid,
                                       Shape::Stripes, Shape::Funnel, Shape::Islands};
    plan.shape = kCycle[(level + rng.Below(2)) % 6];
    if (level >= kFirstStone && level % 5 == 2) {
        // Pets behind stones are freed by a fall: fewer of them, on a board people can read.
        plan.shape = Shape::Stone;
        plan.pets = std::max(2, plan.pets / 2);
        plan.colors = std::max(4, plan.colors - 1);
        plan.rows = std::max(8, plan.rows - 2);
    }
    plan.margin = 0.5 - 0.35 * t;
    if (level % 5 == 0) {
        plan.margin += 0.15;
        plan.rows = std::max(8, plan.rows - 2);
    }
    return plan;
}

DesignedLevel DesignLevel(const LevelPlan& plan, uint32_t seed, int attempt) {
    Rng rng(Mix(seed, plan.level, attempt, 0x626F617264));
    DesignedLevel out;
    out.level = plan.level;
    out.plan = plan;
    out.map.assign(LevelData::MapSize, -1);

    // The colours of the level, in an order that is the level's own.
    std::vector<ItemColor> all{ItemColor::RED,  ItemColor::YELLOW, ItemColor::GREEN,
                               ItemColor::BLUE, ItemColor::VIOLET, ItemColor::ORANGE};
    rng.Shuffle(all);
    std::vector<ItemColor> colors(all.begin(), all.begin() + plan.colors);
    auto randomColor = [&] { return colors[rng.Below(plan.colors)]; };

    // The slots of the shape that hang from the top through their neighbours.
    std::vector<bool> inShape(LevelData::MapSize, false), hangs(LevelData::MapSize, false);
    std::deque<Cell> open;
    for (int row = 0; row < plan.rows; ++row) {
        for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
            inShape[Index(row, col)] = InShape(plan.shape, plan.rows, row, col);
            if (row == 0 && inShape[Index(row, col)]) {
                hangs[Index(row, col)] = true;
                open.push_back({row, col});
            }
        }
    }
    while (!open.empty()) {
        const Cell cell = open.front();
        open.pop_front();
        for (const Cell& n : Around(cell.row, cell.col)) {
            const int i = Index(n.row, n.col);
            if (inShape[i] && !hangs[i]) {
                hangs[i] = true;
                open.push_back(n);
            }
        }
    }
    std::vector<Cell> cells;
    for (int row = 0; row < plan.rows; ++row) {
        for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
            if (hangs[Index(row, col)]) cells.push_back({row, col});
        }
    }

    // Colours: patches that grow from their neighbours, or bands and stripes with some noise.
    // Patches stay small, so that no single shot brings the board down.
    const int bandHeight = 1 + rng.Below(2);
    const int stripeWidth = 2 + rng.Below(2);
    const int largestPatch = plan.level < 45 ? 3 : 2;
    auto groupWith = [&](const Cell& at, ItemColor c) {
        std::vector<bool> seen(LevelData::MapSize, false);
        std::vector<Cell> stack{at};
        seen[Index(at.row, at.col)] = true;
        int size = 0;
        while (!stack.empty()) {
            const Cell cell = stack.back();
            stack.pop_back();
            ++size;
            for (const Cell& n : Around(cell.row, cell.col)) {
                const int i = Index(n.row, n.col);
                if (!seen[i] && out.map[i] >= 0 && ColorOf(out.map[i]) == c) {
                    seen[i] = true;
                    stack.push_back(n);
                }
            }
        }
        return size;
    };
    for (const Cell& cell : cells) {
        // Bands and stripes are broken up where they would grow long enough to clear at once.
        ItemColor c = randomColor();
        if (plan.shape == Shape::Bands) c = colors[(cell.row / bandHeight) % plan.colors];
        if (plan.shape == Shape::Stripes) c = colors[(cell.col / stripeWidth) % plan.colors];
        const bool patterned = plan.shape == Shape::Bands || plan.shape == Shape::Stripes;
        if (!patterned || rng.Chance(0.12) || groupWith(cell, c) > largestPatch + 2) {
            for (int tries = 0; tries < 8; ++tries) {
                c = randomColor();
                if (rng.Chance(0.45)) {
                    // Copy the slot to the left or a slot above.
                    std::vector<int> known;
                    for (const Cell& n : Around(cell.row, cell.col)) {
                        if (n.row < cell.row || (n.row == cell.row && n.col < cell.col)) {
                            const int v = out.map[Index(n.row, n.col)];
                            if (v >= 0) known.push_back(v);
                        }
                    }
                    if (!known.empty())
                        c = ColorOf(known[rng.Below(static_cast<int>(known.size()))]);
                }
                if (groupWith(cell, c) <= largestPatch) break;
            }
        }
        out.map[Index(cell.row, cell.col)] = PlainBall(c);
    }

    // Pets sit in the lower part of the board, not next to each other.
    const int petTop = std::max(1, plan.rows / 3);
    std::vector<Cell> petSlots;
    for (const Cell& cell : cells) {
        // A stone shape keeps a row under each pet for its stones,
        // and none sits in the last row, where the first ball would free it.
        const int bottom = plan.rows - 2;
        if (cell.row >= petTop && cell.row <= bottom) petSlots.push_back(cell);
    }
    rng.Shuffle(petSlots);
    std::vector<Cell> pets;
    for (const Cell& cell : petSlots) {
        if (static_cast<int>(pets.size()) >= plan.pets) break;
        bool crowded = false;
        for (const Cell& p : pets) {
            if (std::abs(p.row - cell.row) <= 1 && std::abs(p.col - cell.col) <= 1) crowded = true;
        }
        if (crowded) continue;
        pets.push_back(cell);
        int& v = out.map[Index(cell.row, cell.col)];
        v = Pet(ColorOf(v));
    }

    // Stones under the pets: the player frees them by cutting loose what holds them up.
    if (plan.shape == Shape::Stone) {
        for (const Cell& p : pets) {
            for (const Cell& n : Around(p.row, p.col)) {
                int& v = out.map[Index(n.row, n.col)];
                if (n.row == p.row + 1 && v >= 0 && v < kPetBase) v = kStone;
            }
        }
    }

    // Special balls, more kinds and more of them as the levels go on.
    std::vector<int> kinds;
    if (plan.level >= kFirstAny) kinds.push_back(kAny);
    if (plan.level >= kFirstRandom) kinds.push_back(kRandom);
    if (plan.level >= kFirstDestory) kinds.push_back(kDestory);
    if (plan.level >= kFirstStone) kinds.push_back(kStone);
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
    std::vector<Cell> free;
    for (const Cell& cell : cells) {
        const int v = out.map[Index(cell.row, cell.col)];
        // Row 0 stays plain so the board keeps a hold on the top.
        if (cell.row > 0 && v >= 0 && v < kPetBase) free.push_back(cell);
    }
    rng.Shuffle(free);
    for (int i = 0; i < plan.specials && i < static_cast<int>(free.size()) && !kinds.empty(); ++i) {
        int kind = kinds[rng.Below(static_cast<int>(kinds.size()))];
        if (kind == -1) {
            const int chain = chains[rng.Below(static_cast<int>(chains.size()))];
            const int length = chain == kChangeAll ? 6 : 3;
            kind = chain + rng.Below(length);
        }
        out.map[Index(free[i].row, free[i].col)] = kind;
    }

    // The first balls dealt: colours of the lowest balls, where the player aims first.
    std::vector<ItemColor> low;
    for (const Cell& cell : cells) {
        const int v = out.map[Index(cell.row, cell.col)];
        if (cell.row >= plan.rows - 2 && v >= 0 && v < kPetBase) low.push_back(ColorOf(v));
    }
    if (low.empty()) low = colors;
    for (int i = 0; i < 3; ++i)
        out.fixedColor.push_back(low[rng.Below(static_cast<int>(low.size()))]);

    // A generous first budget; the tuner brings it down to what the player needs.
    out.limitCount = std::min(255, static_cast<int>(cells.size()) + 20);
    out.starScore = {100, 200, 300};
    return out;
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
