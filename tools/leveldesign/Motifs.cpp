/*
 * Paints symmetrical pictures as palette indices on a hexagonal ball grid, for a level to be built
 * from. DrawMotif makes one Canvas, hands it to the painter of the chosen motif and takes the
 * finished picture from it. The painters work in ball widths and know nothing of slots: they pass
 * shape tests to the canvas, which asks them about each slot's centre. Later strokes cover earlier
 * ones, so the order within a painter is part of its picture. Pets must be placed after the shapes
 * they sit on, because a spot is looked for among the slots painted so far.
 */
#include "tools/leveldesign/Motifs.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include "game/core/LevelData.h"
#include "tools/leveldesign/Grid.h"

namespace leveldesign {

namespace {

// Rows stand 0.866 ball widths apart; x runs from -4.5 to 4.5 ball widths across the board.
constexpr double kRow = 0.8660254;
constexpr double kPi = std::numbers::pi;
// A painter's answer for a slot: leave it as it is, or empty it.
constexpr int kKeep = -1;
constexpr int kErase = -2;

// The board a picture is painted on, in ball widths: x across from the middle, y down from the
// top row.
class Canvas {
public:
    // The paint array covers the whole map however few rows are drawn, with -1 for an empty slot,
    // so a slot's index is the same for each depth. `rows` must fit in that map.
    explicit Canvas(int rows) : rows_(rows) {
        picture_.rows = rows;
        picture_.paint.assign(LevelData::MapSize, -1);
        picture_.prefer.fill(ItemColor::NONE);
    }

    // The y of the last row's centres, not of the balls' lower edge: 11 rows give 10 * 0.866 =
    // 8.66.
    double Bottom() const { return (rows_ - 1) * kRow; }
    int Rows() const { return rows_; }

    // `at(x, y)` gives the palette index of a slot, kKeep or kErase.
    template <typename At>
    void Paint(At&& at) {
        // Row 0 has y = 0 and row 1 has y = 0.87, which is why the painters test y < 0.5 to mean
        // the top row alone.
        for (int row = 0; row < rows_; ++row) {
            for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
                const int v = at(SlotX(row, col), row * kRow);
                int& slot = picture_.paint[LevelData::MapIndex(row, col)];
                if (v >= 0) slot = v;
                if (v == kErase) slot = -1;
            }
        }
    }
    // Paints `colour` where `inside` holds.
    template <typename Inside>
    void Fill(Inside&& inside, int colour) {
        Paint([&](double x, double y) { return inside(x, y) ? colour : kKeep; });
    }
    // Paints the slots of a shape that touch its outside with `edge`, the rest with `body`.
    template <typename Inside>
    void FillOutlined(Inside&& inside, int body, int edge) {
        // Both tests run on the formula of the shape, not on what is painted. A shape that runs on
        // past the side of the board therefore gets no rim there. `body` may be kKeep, which
        // redraws just the rim over an interior painted before.
        Paint([&](double x, double y) {
            if (!inside(x, y)) return kKeep;
            // The six neighbours of a slot in the hexagonal grid: one ball width to either side,
            // and half a width across in the rows above and below.
            const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x - 0.5, y - kRow) ||
                             !inside(x + 0.5, y - kRow) || !inside(x - 0.5, y + kRow) ||
                             !inside(x + 0.5, y + kRow);
            return rim ? edge : body;
        });
    }
    // A pet belongs at the painted slot nearest to (x, y), and at its mirror image.
    void Pet(double x, double y) {
        // A request with no painted slot nearer than 1.2 ball widths is dropped without a word, so
        // painters may ask for spots that exist only at some depths or variants.
        int best = -1;
        double bestDistance = 1.2;
        // The top and bottom rows are left out, so a spot aimed at the last row moves up to the
        // one above it if that is near enough. Under three rows there is no row to search.
        for (int row = 1; row < rows_ - 1; ++row) {
            for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
                const int i = LevelData::MapIndex(row, col);
                if (picture_.paint[i] < 0) continue;
                const double d = std::hypot(SlotX(row, col) - x, row * kRow - y);
                // Ties go to the left, so that a spot and its mirror give the same pair.
                if (d < bestDistance - 1e-9) {
                    bestDistance = d;
                    best = i;
                }
            }
        }
        if (best < 0) return;
        // The smaller index goes first, so the same two slots compare equal whichever side was
        // found, and a repeated request adds nothing. The list keeps the order of the painter's
        // calls.
        std::pair<int, int> spot{std::min(best, MirrorOf(best)), std::max(best, MirrorOf(best))};
        if (std::find(picture_.petSpots.begin(), picture_.petSpots.end(), spot) ==
            picture_.petSpots.end())
            picture_.petSpots.push_back(spot);
    }
    // `index` is a palette index as used in the painting, not a slot. Entries that are not set
    // stay NONE.
    void Prefer(int index, ItemColor colour) { picture_.prefer[index] = colour; }

    // The picture, keeping only what hangs from the top row.
    Picture Take() {
        // A flood fill from the painted slots of row 0. A shape that touches nothing leading up to
        // the top row vanishes here, so each painter has to give its parts a rope, stem or
        // neighbour to hang by.
        std::vector<int>& paint = picture_.paint;
        std::vector<bool> hangs(paint.size(), false);
        std::deque<int> open;
        for (int col = 0; col < LevelData::GetMaxCol(0); ++col) {
            if (paint[col] >= 0) {
                hangs[col] = true;
                open.push_back(col);
            }
        }
        while (!open.empty()) {
            const int i = open.front();
            open.pop_front();
            const int row = RowOf(i), col = i - LevelData::MapIndex(row, 0);
            for (const Cell& n : Around(row, col)) {
                // Neighbours can lie below the last row of this picture, since the map may be
                // deeper than the picture.
                if (n.row >= rows_) continue;
                const int j = LevelData::MapIndex(n.row, n.col);
                if (paint[j] >= 0 && !hangs[j]) {
                    hangs[j] = true;
                    open.push_back(j);
                }
            }
        }
        for (size_t i = 0; i < paint.size(); ++i) {
            if (!hangs[i]) paint[i] = -1;
        }
        // Testing the first slot of a pair is enough because the pictures are mirror images: its
        // partner was painted and hangs as well.
        std::erase_if(picture_.petSpots,
                      [&](const std::pair<int, int>& s) { return paint[s.first] < 0; });
        return picture_;
    }

private:
    int rows_;
    Picture picture_;
};

// The squared distance from the centre in units of the radii: 0 at the centre, 1 on the edge,
// under 1 inside. Being squared, a limit of 0.25 marks half the way out, not a quarter. Neither
// radius may be zero.
double Ellipse(double x, double y, double cx, double cy, double rx, double ry) {
    const double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v;
}

// Angle from straight down around (cx, cy), folded onto one side: 0 below, pi above.
double FoldedAngle(double x, double y, double cx, double cy) {
    return std::atan2(std::abs(x - cx), y - cy);
}

void Heart(Canvas& c, uint32_t variant) {
    const double top = kRow, bottom = c.Bottom();
    c.Fill([](double, double y) { return y < 0.5; }, 2);
    // Sets berries into the top row: |x| = 2.5 gives 3, which divides by three and takes colour 3,
    // while 1.5 and 3.5 give 2 and 4 and keep the leaves.
    c.Paint([](double x, double y) {
        return y < 0.5 && static_cast<int>(std::abs(x) + 0.5) % 3 == 0 ? 3 : kKeep;
    });
    // The classic heart curve (x² + y² - 1)³ - x²y³ <= 0, stretched to the board. hy runs from 1.1
    // at row 1 to -1 at the last row, and hx reaches 1.14, about the curve's widest, at 4.3 ball
    // widths. The height is a divisor, so the board needs at least three rows.
    auto inside = [&](double x, double y) {
        if (y < top - 0.1) return false;
        const double hx = x / 4.3 * 1.14;
        const double hy = 1.1 - (y - top) / (bottom - top) * 2.1;
        const double s = hx * hx + hy * hy - 1;
        return s * s * s - hx * hx * hy * hy * hy <= 0;
    };
    c.FillOutlined(inside, 0, 1);
    // A second heart inside the first, in the third colour, on some boards.
    if (variant % 2 == 1) {
        // Multiplying the distances from a centre 45 % of the way down by 1.9 before the test
        // shrinks the heart to about 53 % of its size. The first test keeps the small heart from
        // spilling over the big one.
        c.Paint([&](double x, double y) {
            const double cy = top + (bottom - top) * 0.45;
            return inside(x, y) && inside(x * 1.9, cy + (y - cy) * 1.9) ? 4 : kKeep;
        });
    }
    // The inverse of the hy formula above, so pets can be placed in the curve's own units: 1.1
    // gives the top of the heart and -1 the last row. It keeps them at the same part of the heart
    // at each depth.
    auto heartY = [&](double hy) { return top + (1.1 - hy) / 2.1 * (bottom - top); };
    c.Pet(-2.0, heartY(0.55));
    c.Pet(0, heartY(-0.35));
    c.Pet(-1.2, heartY(0.0));
    c.Pet(-3.2, heartY(0.5));
    c.Pet(0, heartY(0.45));
    c.Pet(-0.8, heartY(-0.7));
    c.Prefer(0, ItemColor::RED);
}

void Flower(Canvas& c, uint32_t variant) {
    const double bottom = c.Bottom();
    // The flower grows with the board between fixed limits: 11 rows give a radius of 3.83, while 8
    // rows would give 2.53 and are held at 2.6. The centre is set so that the lowest petal reaches
    // 0.3 past the last row.
    const double radius = std::clamp((bottom - 1.0) / 2, 2.6, 3.9);
    const double cy = bottom - radius + 0.3;
    c.Fill([](double, double y) { return y < 0.5; }, 3);
    // The stem and its leaves.
    c.Fill([&](double x, double y) { return std::abs(x) <= 0.6 && y < cy; }, 2);
    // Puts the leaves near the middle of the visible stem, but no higher than 1.6, where they
    // would run into the top row.
    const double leafY = std::max(1.6, (cy - radius) / 2 + 0.8);
    c.Fill([&](double x, double y) { return Ellipse(std::abs(x), y, 1.5, leafY, 1.3, 0.9) <= 1; },
           2);
    // Six petals around the heart of the flower.
    c.Paint([&](double x, double y) {
        const double r = std::hypot(x, y - cy);
        if (r > radius) return kKeep;
        if (r <= radius * 0.36) return 1;
        // Shifting by half a petal centres the sectors on 0, 60, 120 and 180 degrees: an angle of
        // 60 gives 1.5, so petal 1. Folding the angle mirrors sectors 1 and 2, which makes six
        // petals that alternate in colour all the way round.
        const int petal = static_cast<int>((FoldedAngle(x, y, 0, cy) + kPi / 6) / (kPi / 3));
        return petal % 2 == 0 ? 0 : 4;
    });
    // Vines down the sides on deep boards.
    if (c.Rows() >= 11 || variant % 2 == 1)
        c.Fill([&](double x, double y) { return std::abs(x) >= 4.0 && y < bottom * 0.55; }, 5);
    c.Pet(0, cy);
    for (double a : {kPi / 3, 2 * kPi / 3, 0.0, kPi}) {
        // The petal centres in the same angle convention as FoldedAngle, 0 pointing down, on the
        // left side; Pet adds the right one.
        c.Pet(-radius * 0.68 * std::sin(a), cy + radius * 0.68 * std::cos(a));
    }
    c.Pet(-4.2, bottom * 0.45);
    c.Prefer(0, ItemColor::VIOLET);
    c.Prefer(1, ItemColor::YELLOW);
    c.Prefer(2, ItemColor::GREEN);
}

void Mushroom(Canvas& c, uint32_t variant) {
    const double bottom = c.Bottom();
    const double rim = bottom * 0.52;
    // The upper half of an ellipse that peaks half a ball above the top row, so the cap is cut off
    // there and has several slots to hang from. With 11 rows, rim is 4.5 and the cap is still
    // about 2.1 wide to each side at y = 0.
    auto cap = [&](double x, double y) {
        return y <= rim && Ellipse(x, y, 0, rim, 4.8, rim + 0.5) <= 1;
    };
    c.Fill(cap, 0);
    // Spots on the cap.
    const double spots[][2] = {{0, rim * 0.3}, {2.5, rim * 0.55}, {3.7, rim * 0.95}};
    for (const auto& s : spots) {
        c.Fill(
            [&](double x, double y) {
                // The cap test clips the spots, so one near the rim doesn't change the outline.
                return cap(x, y) && std::hypot(std::abs(x) - s[0], y - s[1]) <= 0.85;
            },
            1);
    }
    // The band is 0.9 high, slightly more than the row spacing, so a row falls into it wherever
    // rim lies between rows. Without such a row the stem would lose its hold on the cap.
    c.Fill([&](double x, double y) { return y > rim && y <= rim + 0.9 && std::abs(x) <= 3.8; }, 2);
    // The stem flares a little toward the ground; its rings on some boards.
    c.Paint([&](double x, double y) {
        if (y <= rim + 0.9) return kKeep;
        // Runs from 0 at the rim to 1 at the last row and widens the stem from 1.4 to 2 to each
        // side. The lower limit of 1 keeps the divisor from reaching zero.
        const double t = (y - rim) / std::max(1.0, bottom - rim);
        if (std::abs(x) > 1.4 + 0.6 * t) return kKeep;
        return variant % 2 == 1 && static_cast<int>(std::lround(y / kRow)) % 3 == 0 ? 4 : 3;
    });
    for (const auto& s : spots)
        c.Pet(-s[0], s[1]);
    c.Pet(-2.0, rim + 0.5);
    c.Pet(0, bottom - 1.5);
    c.Pet(-1.3, rim * 0.8);
    c.Prefer(0, ItemColor::RED);
    c.Prefer(1, ItemColor::YELLOW);
    c.Prefer(3, ItemColor::ORANGE);
}

void Pine(Canvas& c, uint32_t variant) {
    const int rows = c.Rows();
    const int tiers = rows >= 11 ? 3 : 2;
    const int trunk = 2;
    // Rounded down; the last tier takes the rows left over, so the tiers end right above the two
    // trunk rows at each depth.
    const int tierRows = (rows - trunk) / tiers;
    // The star on the top.
    c.Fill([](double x, double y) { return y < 0.5 && std::abs(x) <= 0.5; }, 1);
    for (int k = 0; k < tiers; ++k) {
        // A tier starts on the row where the one above ends: 11 rows give 0 to 3, 3 to 6 and 6 to
        // 8. The lower tier is painted later and covers the middle of the garland on the shared
        // row.
        const int first = k * tierRows, last = k == tiers - 1 ? rows - trunk - 1 : first + tierRows;
        const double w0 = 0.9 + 1.2 * k, w1 = 2.4 + 1.1 * k + (tiers == 2 ? 0.8 : 0);
        c.Paint([&](double x, double y) {
            const int row = static_cast<int>(std::lround(y / kRow));
            // Row 0 is left to the star, so the whole tree hangs from the star's slots.
            if (row < std::max(first, 1) || row > last) return kKeep;
            const double t = static_cast<double>(row - first) / std::max(1, last - first);
            if (std::abs(x) > w0 + (w1 - w0) * t) return kKeep;
            if (row == last) return 1;  // a garland along the foot of each tier
            return (k + static_cast<int>(variant)) % 2 == 0 ? 0 : 4;
        });
        c.Pet(-(w1 - 0.6), last * kRow);
        c.Pet(0, (first + last) / 2.0 * kRow);
    }
    c.Fill(
        [&](double x, double y) { return y > (rows - trunk - 0.5) * kRow && std::abs(x) <= 0.9; },
        3);
    c.Pet(-1.6, (rows - trunk - 2) * kRow);
    c.Prefer(0, ItemColor::GREEN);
    c.Prefer(1, ItemColor::YELLOW);
    c.Prefer(3, ItemColor::ORANGE);
}

void Owl(Canvas& c, uint32_t variant) {
    const double bottom = c.Bottom();
    const double cy = bottom * 0.5 + 0.3;
    // The ellipse reaches half a ball above the top row so that the body hangs from a wide stretch
    // of it. The tufts, eyes, beak and belly are then painted over it in that order.
    c.Fill([&](double x, double y) { return Ellipse(x, y, 0, cy, 4.7, cy + 0.5) <= 1; }, 0);
    // Ear tufts.
    c.Fill([&](double x, double y) { return std::abs(x) >= 2.9 && y <= (std::abs(x) - 2.9) * 1.4; },
           3);
    // The eyes are discs around |x| = 2.1 with a radius of 1.75, which leaves 0.35 to each side of
    // the middle, so they don't run together. The lower limit on eyeY keeps them under the top row
    // on shallow boards.
    const double eyeY = std::max(1.8, bottom * 0.36), eyeX = 2.1, eye = 1.75;
    c.Paint([&](double x, double y) {
        const double r = std::hypot(std::abs(x) - eyeX, y - eyeY);
        if (r > eye) return kKeep;
        return r <= 0.6 ? 5 : (r <= 1.15 ? 1 : 2);
    });
    const double beak = eyeY + 0.5;
    c.Fill(
        [&](double x, double y) {
            return y >= beak && y <= beak + 1.8 && std::abs(x) <= 0.95 - (y - beak) * 0.45;
        },
        3);
    // Feathers on the belly, in rows of chevrons.
    const double belly = beak + 1.9;
    c.Paint([&](double x, double y) {
        if (y < belly || Ellipse(x, y, 0, cy, 4.7, cy + 0.5) > 1) return kKeep;
        // The term in |x| makes the bands slope down toward the sides. It can make the value
        // negative, and floor then gives band -1; a plain cast would round it to 0 and make the
        // first band twice as high.
        const int band = static_cast<int>(std::floor((y - belly - 0.55 * std::abs(x)) / 1.3));
        return (band + static_cast<int>(variant)) % 2 == 0 ? 4 : 0;
    });
    c.Pet(-eyeX, eyeY);
    c.Pet(0, bottom - 1.0);
    c.Pet(-2.6, bottom - 1.6);
    c.Pet(0, belly + 0.4);
    c.Pet(-3.8, eyeY + 1.5);
    c.Prefer(0, ItemColor::VIOLET);
    c.Prefer(1, ItemColor::YELLOW);
    c.Prefer(3, ItemColor::ORANGE);
}

void Rainbow(Canvas& c, uint32_t variant) {
    const double bottom = c.Bottom();
    // The bow's centre lies below the board, so only the upper part of the circles shows. Its
    // outermost arc just reaches row 1 at the middle, because the bands share out the distance
    // from inner to cy - kRow.
    const double cy = bottom + 1.2;
    const double inner = std::max(2.3, bottom * 0.34);
    // Thin arcs, so that each colour reads as a line of the bow.
    const int bands = std::max(5, static_cast<int>((cy - kRow - inner) / 1.05));
    const double width = (cy - kRow - inner) / bands;
    c.Paint([&](double x, double y) {
        const double r = std::hypot(x, y - cy);
        if (y < 0.5) return 5;
        // Has to come before the band is worked out: just inside the bow the quotient is a small
        // negative number, which the cast would turn into band 0.
        if (r < inner) return kKeep;
        const int band = static_cast<int>((r - inner) / width);
        if (band >= bands) return 5;  // the sky above the bow
        const int colour = band % 5;
        return variant % 2 == 0 ? 4 - colour : colour;
    });
    // Pet spots follow the arcs: the middle of band n lies at inner + width * (n + 0.5) from the
    // centre, with angles measured from straight up. With 11 rows, mid is 3.55 and the first spot
    // is at y = 6.31.
    const double mid = inner + width * 0.5;
    c.Pet(0, cy - mid);
    c.Pet(-mid * std::sin(0.9), cy - mid * std::cos(0.9));
    c.Pet(-(inner + width * 2.5) * std::sin(0.55), cy - (inner + width * 2.5) * std::cos(0.55));
    c.Pet(-(inner + width * 1.5), bottom - 0.3);
    c.Pet(0, cy - inner - width * 3.5);
    c.Pet(-4.0, 1.5);
    // Red outside, violet inside, as the bow is seen.
    const ItemColor bow[] = {ItemColor::VIOLET, ItemColor::BLUE, ItemColor::GREEN,
                             ItemColor::YELLOW, ItemColor::RED};
    for (int b = 0; b < 5; ++b)
        c.Prefer(variant % 2 == 0 ? 4 - b : b, bow[4 - b]);
}

void Lanterns(Canvas& c, uint32_t variant) {
    const double bottom = c.Bottom();
    const double radius = bottom >= 8 ? 1.6 : 1.4;
    const double low = bottom - radius;
    // The higher lanterns hang 2.2 above the low ones, but never so high that their rope
    // disappears. With 11 rows low is 7.06 and high 4.86; with 8 rows the limit applies and high
    // is 3.2 instead of 2.46.
    const double high = std::max(radius + 1.8, low - 2.2);
    const bool middleLow = variant % 2 == 0;
    c.Fill([](double, double y) { return y < 0.5; }, 2);
    struct Lantern {
        double x, y;
    };
    const Lantern lanterns[] = {
        {-3.0, middleLow ? high : low}, {0, middleLow ? low : high}, {3.0, middleLow ? high : low}};
    for (const Lantern& l : lanterns) {
        // Rope, lantern (two halves) and tassel.
        c.Fill([&](double x, double y) { return std::abs(x - l.x) <= 0.5 && y < l.y; }, 3);
        c.Paint([&](double x, double y) {
            const double r = std::hypot(x - l.x, y - l.y);
            if (r > radius) return kKeep;
            return y < l.y - 0.3 ? 0 : 1;
        });
        c.Fill(
            [&](double x, double y) {
                return std::abs(x - l.x) <= 0.5 && y > l.y + radius && y <= l.y + radius + 0.9;
            },
            4);
    }
    // Two loops, so that all the lantern centres stand in the list of spots before the places
    // lower down.
    for (const Lantern& l : lanterns)
        c.Pet(l.x, l.y);
    for (const Lantern& l : lanterns)
        c.Pet(l.x - 0.6, l.y + 0.8);
    c.Prefer(0, ItemColor::RED);
    c.Prefer(1, ItemColor::YELLOW);
    c.Prefer(2, ItemColor::ORANGE);
}

void Columns(Canvas& c, uint32_t variant) {
    const double bottom = c.Bottom();
    c.Fill([](double, double y) { return y < 0.5; }, 2);
    const bool middleLong = variant % 2 == 0;
    for (double cx : {-3.25, 0.0, 3.25}) {
        const bool middle = cx == 0;
        // The comparison of the two flags picks the long columns: on even variants the middle one
        // reaches the last row and the outer ones stop 2 short, on odd variants the other way
        // round.
        const double length = middle == middleLong ? bottom : bottom - 2.0;
        c.Paint([&](double x, double y) {
            // The 0.1 lets a row lying exactly on the column's end pass in spite of rounding. The
            // widths leave one empty slot between neighbouring columns.
            if (y < 0.5 || y > length + 0.1 || std::abs(x - cx) > 1.0) return kKeep;
            // Two rows to a segment, counted from row 1: rows 1 and 2 give 0, rows 3 and 4 give 1.
            const int segment = static_cast<int>(std::lround(y / kRow) - 1) / 2;
            if (middle) return segment % 2 == 0 ? 0 : 1;
            return segment % 2 == 0 ? 3 : 4;
        });
    }
    // Pets at the top of the columns, then along them.
    c.Pet(0, 2 * kRow);
    c.Pet(-3.25, 2 * kRow);
    c.Pet(0, bottom * 0.55);
    c.Pet(-3.25, bottom * 0.5);
    c.Pet(-3.0, bottom - 2.8);
    c.Prefer(2, ItemColor::ORANGE);
}

void Diamond(Canvas& c, uint32_t variant) {
    const double bottom = c.Bottom();
    // Centred between row 1 and the last row; the extra 0.5 in the half height makes the tips
    // cover those rows. With 11 rows cy is 4.76 and hh is 4.40.
    const double cy = (bottom + kRow) / 2, hh = (bottom - kRow) / 2 + 0.5, hw = 3.9;
    c.Fill([](double, double y) { return y < 0.5; }, 2);
    const int rings[] = {1, 0, 3, variant % 2 == 0 ? 0 : 4};
    c.Paint([&](double x, double y) {
        if (y < 0.5) return kKeep;
        const double d = std::abs(x) / hw + std::abs(y - cy) / hh;
        if (d > 1) return kKeep;
        // d is 0 in the middle and 1 on the edge, so four times d numbers the rings from the
        // inside out: 0.6 gives ring 2. The min catches d = 1, which would read past the array.
        return rings[std::min(3, static_cast<int>(d * 4))];
    });
    // Leaves in the upper corners hold the diamond up by its shoulders as well as its point.
    c.Paint([&](double x, double y) {
        if (y < 0.5 || y > cy) return kKeep;
        const double d = std::abs(x) / hw + std::abs(y - cy) / hh;
        return d > 1 && y <= cy - 0.5 && std::abs(x) <= 3.6 ? 4 : kKeep;
    });
    // Small diamonds in the corners below, held up by the big one.
    c.Fill(
        [&](double x, double y) {
            // A diamond around each lower corner, 1.3 to the side and about 1.08 up, so it takes
            // in the last two rows. Take removes it on boards where it touches nothing that hangs.
            return std::abs(std::abs(x) - 4.0) + std::abs(y - bottom) * 1.2 <= 1.3;
        },
        5);
    c.Pet(0, cy);
    c.Pet(-hw * 0.55, cy);
    c.Pet(0, cy + hh * 0.6);
    c.Pet(0, cy - hh * 0.55);
    c.Pet(-hw * 0.3, cy + hh * 0.35);
    c.Pet(-hw * 0.3, cy - hh * 0.35);
}

void Shield(Canvas& c, uint32_t variant) {
    const double bottom = c.Bottom();
    const double top = kRow, shoulder = top + (bottom - top) * 0.5;
    c.Fill([](double, double y) { return y < 0.5; }, 2);
    auto inside = [&](double x, double y) {
        if (y < top - 0.1 || y > bottom + 0.1) return false;
        double w = 4.4;
        if (y > shoulder) {
            // The added 0.6 keeps t under 1 on the last row, so the shield ends blunt instead of
            // in a single point: with 11 rows t is 0.87 there and the half width 2.2.
            const double t = (y - shoulder) / (bottom - shoulder + 0.6);
            w = 4.4 * std::sqrt(std::max(0.0, 1 - t * t));
        }
        return std::abs(x) <= w;
    };
    const double chevron = top + (bottom - top) * (variant % 2 == 0 ? 0.3 : 0.4);
    c.Paint([&](double x, double y) {
        if (!inside(x, y)) return kKeep;
        // The line falls by 0.55 for each ball width away from the middle, so the chevron points
        // up. It splits the field into colour 0 above and colour 4 below.
        const double line = chevron + 0.55 * std::abs(x);
        if (std::abs(y - line) <= 0.8) return 3;
        return y < line ? 0 : 4;
    });
    // Must follow the field and the chevron: it keeps their colours inside and paints only the rim
    // over them.
    c.FillOutlined(inside, kKeep, 1);
    c.Pet(0, top + 1.0);
    c.Pet(0, bottom - 1.2);
    c.Pet(-1.9, bottom - 2.4);
    c.Pet(-3.0, top + 1.3);
    c.Pet(-1.5, chevron + 2.2);
    c.Pet(0, chevron + 3.0);
    c.Prefer(1, ItemColor::YELLOW);
    c.Prefer(3, ItemColor::RED);
}

void Checker(Canvas& c, uint32_t variant) {
    const int cell = 2;
    c.Paint([&](double x, double y) {
        const int row = static_cast<int>(std::lround(y / kRow));
        // Counting from the middle keeps the pattern symmetrical, and makes the square in the
        // middle twice as wide as the others.
        const int across = static_cast<int>(std::abs(x) / cell);
        const int down = row / cell;
        // The pair of colours changes after every two rows of squares, and three pairs use up
        // colours 0 to 5. With variant 0, row 5 at x = 2.5 has across 1, down 2 and pair 1, so it
        // gets colour 3.
        const int pair = (down / 2 + static_cast<int>(variant)) % 3;
        return ((across + down) % 2 == 0 ? 0 : 1) + 2 * pair;
    });
    for (int down = 1; down <= c.Rows() / cell; down += 2) {
        c.Pet(-1.5, (down * cell + 0.5) * kRow);
        c.Pet(-3.5, ((down + 1) * cell + 0.5) * kRow);
    }
    c.Pet(0, (c.Rows() / 2) * kRow);
}

void Chevrons(Canvas& c, uint32_t variant) {
    const double width = 1.35 + 0.25 * (variant % 3);
    const double slope = variant % 2 == 0 ? 0.75 : -0.75;
    c.Paint([&](double x, double y) {
        // The 8 keeps the sum positive when the slope is negative: at y = 0 and |x| = 4.5 it is 8
        // - 3.375 = 4.625. Without it the remainder could be negative, which Paint doesn't take as
        // a colour, and the board would have holes.
        const int band = static_cast<int>(std::floor((y + slope * std::abs(x) + 8) / width));
        return band % 4;
    });
    for (double y = 2 * kRow; y < c.Bottom() - 0.5; y += 2 * width) {
        c.Pet(0, y);
        c.Pet(-3.5, y + width);
    }
}

void Cherries(Canvas& c, uint32_t variant) {
    const double bottom = c.Bottom();
    // The limit of 2.1 is less than cx, so the two cherries never meet in the middle.
    const double radius = std::clamp((bottom - 2.4) / 2, 1.6, 2.1);
    const double cx = 2.5, cy = bottom - radius + 0.2;
    // A branch along the top with its leaves, a stalk down to each cherry, and the shine.
    c.Fill([](double, double y) { return y < 0.5; }, 3);
    c.Fill([](double x, double y) { return Ellipse(std::abs(x), y, 0.9, 1.2, 1.1, 0.8) <= 1; }, 2);
    c.Fill([&](double x, double y) { return std::abs(std::abs(x) - cx) <= 0.5 && y < cy; }, 2);
    c.Paint([&](double x, double y) {
        const double r = std::hypot(std::abs(x) - cx, y - cy);
        if (r > radius) return kKeep;
        // The shine sits up and toward the middle of the board on both cherries, since they are
        // mirror images.
        return std::hypot(std::abs(x) - (cx - 0.8), y - (cy - 0.8)) <= 0.6 ? 1 : 0;
    });
    // Blossom on the branch's ends on some boards.
    if (variant % 2 == 1)
        c.Fill([](double x, double y) { return std::abs(x) >= 3.9 && y < 2.2; }, 4);
    c.Pet(-cx, cy);
    c.Pet(-cx - 0.8, cy + 1.0);
    c.Pet(-cx + 0.8, cy + 1.0);
    c.Pet(-cx, cy - radius - 1.0);
    c.Pet(-0.9, 1.5);
    c.Prefer(0, ItemColor::RED);
    c.Prefer(2, ItemColor::GREEN);
    c.Prefer(3, ItemColor::ORANGE);
}

void Butterfly(Canvas& c, uint32_t variant) {
    const double bottom = c.Bottom();
    // Antennae from the top down to the head, and the body below it.
    c.Fill(
        [&](double x, double y) {
            // The antennae close in on the body as they come down: 1.8 from the middle at row 0,
            // 1.15 at row 1 and 0.5 at row 2, where they meet it. The whole butterfly hangs from
            // them, so their slant and width must leave no gap.
            return y <= 2 * kRow + 0.1 && std::abs(std::abs(x) - (1.8 - y * 0.75)) <= 0.45;
        },
        1);
    c.Fill([&](double x, double y) { return std::abs(x) <= 0.5 && y >= 1.5 && y <= bottom - 0.4; },
           3);
    const double upY = bottom * 0.36 + 0.9, upR = bottom * 0.3;
    const double lowY = bottom * 0.8, lowR = bottom * 0.2;
    c.Paint([&](double x, double y) {
        // Leaves the body and the antennae, painted before, uncovered by the wings.
        if (std::abs(x) < 0.6 || y < 1.5) return kKeep;
        const double up = Ellipse(std::abs(x), y, 2.6, upY, 2.05, upR);
        const double low = Ellipse(std::abs(x), y, 2.1, lowY, 1.6, lowR);
        // The upper wing is tested first and so lies over the lower one where they overlap. The
        // limits are on squared distances: 0.2 makes an eye spot 45 % of the wing's size, 0.3 one
        // of 55 %.
        if (up <= 1) return up <= (variant % 2 == 0 ? 0.2 : 0.3) ? 1 : 0;
        if (low <= 1) return low <= 0.25 ? 4 : 2;
        return kKeep;
    });
    c.Pet(-2.6, upY);
    c.Pet(-2.1, lowY);
    c.Pet(0, bottom - 1.2);
    c.Pet(-3.9, upY + 0.9);
    c.Pet(-1.4, upY - 1.4);
    c.Pet(0, 2.6);
    c.Prefer(0, ItemColor::BLUE);
    c.Prefer(1, ItemColor::YELLOW);
}

void Acorns(Canvas& c, uint32_t variant) {
    const double bottom = c.Bottom();
    const double cx = 2.45, capY = 2.0, radius = 2.05;
    // Chosen so that the nut, centred at capY + nut - 0.4, ends exactly on the last row. Its top
    // lies 0.4 above capY, but the cap is drawn there, so the two join without a gap.
    const double nut = (bottom - capY) / 2 + 0.2;
    c.Paint([&](double x, double y) {
        const double ax = std::abs(x) - cx;
        if (y < 0.5 && std::abs(ax) <= 0.6) return 3;  // stalk
        if (y <= capY && std::hypot(ax, y - capY) <= radius) {
            const int row = static_cast<int>(std::lround(y / kRow));
            const int col = static_cast<int>(std::floor(std::abs(x) + 0.5));
            // Every third slot along a diagonal takes the second colour; using |x| for the column
            // mirrors the pattern.
            return (row + col) % 3 == 0 ? 4 : 3;  // the cap's cross-hatch
        }
        if (y > capY && Ellipse(ax, y, 0, capY + nut - 0.4, 1.85, nut) <= 1) return 0;
        return kKeep;
    });
    // A leaf hanging between them.
    const double leafY = bottom * 0.45, leafH = bottom * 0.38;
    // The leaf hangs by this stalk, which reaches down to its middle. On odd variants the leaf
    // leaves out its centre line, so the line is stalk above leafY and open below it.
    c.Fill([&](double x, double y) { return std::abs(x) <= 0.5 && y < leafY; }, 2);
    c.Fill(
        [&](double x, double y) {
            return std::abs(x) / 1.2 + std::abs(y - leafY) / leafH <= 1 &&
                   (variant % 2 == 0 || std::abs(x) > 0.4);
        },
        2);
    c.Pet(-cx, capY + nut);
    c.Pet(0, leafY);
    c.Pet(-cx, capY + 0.4);
    c.Pet(-cx - 0.7, bottom - 1.0);
    c.Pet(0, leafY + leafH * 0.6);
    c.Prefer(0, ItemColor::YELLOW);
    c.Prefer(2, ItemColor::GREEN);
    c.Prefer(3, ItemColor::ORANGE);
}

void Rings(Canvas& c, uint32_t variant) {
    const double cy = c.Bottom() * 0.55 + 0.3;
    const int colours[] = {1, 0, 2, 3, 0, 4, 2, 3};
    c.Paint([&](double x, double y) {
        if (y < 0.5) return 5;
        // The factor 1.15 makes vertical distances count for more, which flattens the circles into
        // ovals.
        const double r = std::hypot(x, (y - cy) * (variant % 2 == 0 ? 1.0 : 1.15));
        // Adding 0.5 rounds to the nearest ring, so the middle disc is half as wide as a ring: r =
        // 2.1 gives ring 2. Everything beyond the last ring keeps its colour.
        return colours[std::min(7, static_cast<int>(r / 1.05 + 0.5))];
    });
    c.Pet(0, cy);
    c.Pet(-2.1, cy);
    c.Pet(0, cy + 2.1);
    c.Pet(0, cy - 2.1);
    c.Pet(-3.2, cy + 2.4);
    c.Pet(-3.2, cy - 2.4);
}

void Bands(Canvas& c, uint32_t variant) {
    const int height = 2 + static_cast<int>(variant % 2);
    c.Paint([&](double x, double y) {
        const int row = static_cast<int>(std::lround(y / kRow));
        if (std::abs(x) <= 0.5 && row > 0) return 5;  // a ribbon down the middle
        // With a height of 2, row 5 is in band 2 and row 9 in band 4, which starts again at colour
        // 0.
        return (row / height) % 4;
    });
    for (int band = 1; band * height < c.Rows() - 1; ++band) {
        // Half a row below the band's first row, on alternating columns so the pets zigzag down
        // the board.
        c.Pet(band % 2 == 0 ? -4.0 : -2.0, (band * height + 0.5) * kRow);
    }
    c.Pet(0, (c.Rows() - 2) * kRow);
}

void Crown(Canvas& c, uint32_t variant) {
    const double bottom = c.Bottom();
    const double band = bottom - 2.6;
    // Five points that rise to the top, the band with its jewels, the velvet below.
    c.Paint([&](double x, double y) {
        if (y > band) return kKeep;
        for (double cx : {0.0, 2.25, 4.5, -2.25, -4.5}) {
            // The points widen from 0.5 at the tip to 1.5 at the band. They stand 2.25 apart, so
            // neighbours grow together from about 63 % of the way down and leave notches above
            // that.
            const double reach = 0.5 + (y / std::max(1.0, band)) * 1.0;
            if (std::abs(x - cx) <= reach) return 1;
        }
        return kKeep;
    });
    // At 1.8 high the band covers at least two rows. The velvet starts 0.8 above the last row's
    // centres, less than a row's spacing, so it is that row alone.
    c.Fill([&](double, double y) { return y > band && y <= band + 1.8; }, 1);
    c.Paint([&](double x, double y) {
        for (double cx : {0.0, 2.5, -2.5}) {
            if (std::hypot(x - cx, y - (band + 0.9)) <= 0.7) return cx == 0 ? 0 : 3;
        }
        return kKeep;
    });
    c.Fill([&](double, double y) { return y > band + 1.8; }, variant % 2 == 0 ? 4 : 5);
    // Jewels on the tips.
    c.Fill(
        [&](double x, double y) {
            return y < 0.5 && (std::abs(x) <= 0.5 || std::abs(std::abs(x) - 2.25) <= 0.3);
        },
        0);
    c.Pet(0, band + 0.9);
    c.Pet(-2.5, band + 0.9);
    c.Pet(-2.25, band * 0.6);
    c.Pet(0, band * 0.5);
    c.Pet(-4.5, band * 0.6);
    c.Pet(-1.2, bottom - 0.5);
    c.Prefer(1, ItemColor::YELLOW);
    c.Prefer(0, ItemColor::RED);
    c.Prefer(3, ItemColor::BLUE);
}

}  // namespace

const char* MotifName(Motif motif) {
    switch (motif) {
        case Motif::Heart:
            return "heart";
        case Motif::Flower:
            return "flower";
        case Motif::Mushroom:
            return "mushroom";
        case Motif::Pine:
            return "pine";
        case Motif::Owl:
            return "owl";
        case Motif::Rainbow:
            return "rainbow";
        case Motif::Lanterns:
            return "lanterns";
        case Motif::Columns:
            return "columns";
        case Motif::Diamond:
            return "diamond";
        case Motif::Shield:
            return "shield";
        case Motif::Checker:
            return "checker";
        case Motif::Chevrons:
            return "chevrons";
        case Motif::Cherries:
            return "cherries";
        case Motif::Butterfly:
            return "butterfly";
        case Motif::Acorns:
            return "acorns";
        case Motif::Rings:
            return "rings";
        case Motif::Bands:
            return "bands";
        case Motif::Crown:
            return "crown";
    }
    // Reached only for a value that is not one of the listed motifs. There is no default case, so
    // compilers that check enum switches can point out a motif without a name.
    return "?";
}

// Nothing here is random: the same motif, rows and variant give the same picture. The painters
// mostly use the variant's remainder by 2 or 3, so different variants can look alike. A value
// outside the enum gives an empty picture.
Picture DrawMotif(Motif motif, int rows, uint32_t variant) {
    Canvas canvas(rows);
    switch (motif) {
        case Motif::Heart:
            Heart(canvas, variant);
            break;
        case Motif::Flower:
            Flower(canvas, variant);
            break;
        case Motif::Mushroom:
            Mushroom(canvas, variant);
            break;
        case Motif::Pine:
            Pine(canvas, variant);
            break;
        case Motif::Owl:
            Owl(canvas, variant);
            break;
        case Motif::Rainbow:
            Rainbow(canvas, variant);
            break;
        case Motif::Lanterns:
            Lanterns(canvas, variant);
            break;
        case Motif::Columns:
            Columns(canvas, variant);
            break;
        case Motif::Diamond:
            Diamond(canvas, variant);
            break;
        case Motif::Shield:
            Shield(canvas, variant);
            break;
        case Motif::Checker:
            Checker(canvas, variant);
            break;
        case Motif::Chevrons:
            Chevrons(canvas, variant);
            break;
        case Motif::Cherries:
            Cherries(canvas, variant);
            break;
        case Motif::Butterfly:
            Butterfly(canvas, variant);
            break;
        case Motif::Acorns:
            Acorns(canvas, variant);
            break;
        case Motif::Rings:
            Rings(canvas, variant);
            break;
        case Motif::Bands:
            Bands(canvas, variant);
            break;
        case Motif::Crown:
            Crown(canvas, variant);
            break;
    }
    return canvas.Take();
}

}  // namespace leveldesign
