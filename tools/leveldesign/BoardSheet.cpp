// roost_boardsheet: draws the opening boards of a range of levels side by side on one picture,
// with the balls' own art, so that a stretch of levels can be looked at in one go.
//
//   roost_boardsheet --levels assets/Level --display assets/Display.json --art build/assets
//                    --out sheet.png [--from 11] [--to 110] [--step 5] [--columns 6]

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/LevelData.h"

namespace {

constexpr int kBall = 26;  // pixels across a ball
constexpr int kPad = 14;
constexpr int kLabel = 22;
// Sets both the height of a cell and the last row drawn, so the two stay in step; balls in row 17
// and below are left out of the picture.
constexpr int kShownRows = 17;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

int Usage() {
    std::fprintf(stderr,
                 "usage: roost_boardsheet --levels DIR --display FILE --art DIR --out FILE.png\n"
                 "                        [--from N] [--to N] [--step K] [--columns C]\n");
    return 2;
}

// Parses with exceptions turned off, so malformed text comes back as a discarded value; callers
// see the same nullopt for it as for a file that cannot be opened.
std::optional<nlohmann::json> ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    nlohmann::json value = nlohmann::json::parse(in, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path levels, display, art, out;
    int from = 11, to = 110, step = 1, columns = 6;
    // Takes options in pairs and stops before a last flag that has no value; the parity test after
    // the loop catches that case.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const char* v = argv[i + 1];
        if (a == "--levels")
            levels = v;
        else if (a == "--display")
            display = v;
        else if (a == "--art")
            art = v;
        else if (a == "--out")
            out = v;
        else if (a == "--from")
            from = std::atoi(v);
        else if (a == "--to")
            to = std::atoi(v);
        else if (a == "--step")
            step = std::max(1, std::atoi(v));
        else if (a == "--columns")
            columns = std::max(1, std::atoi(v));
        else
            return Usage();
    }
    // argc counts the program name, so complete pairs make it odd. atoi turns a word into 0, which
    // the from < 1 test then rejects.
    if (argc % 2 == 0 || levels.empty() || display.empty() || art.empty() || out.empty() ||
        from < 1 || to < from)
        return Usage();

    const auto catalogue = ReadJson(display);
    if (!catalogue || !(*catalogue)["Items"].is_array()) {
        std::fprintf(stderr, "roost_boardsheet: %s is not a display catalogue\n", display.c_str());
        return 1;
    }
    // The two libraries report success in opposite ways: IMG_Init returns the formats it loaded,
    // TTF_Init returns 0.
    if (IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "roost_boardsheet: %s\n", SDL_GetError());
        return 1;
    }
    // One picture per catalogue entry; a pet is drawn on its ball's colour.
    std::vector<Surface> sprites;
    for (const auto& item : (*catalogue)["Items"]) {
        const std::string sprite = item.value("sprite", "");
        // A map entry is used directly as an index into this list, so the catalogue's order must
        // be kept and no entry skipped.
        sprites.emplace_back(IMG_Load((art / (sprite + ".png")).c_str()), SDL_FreeSurface);
        if (!sprites.back()) {
            std::fprintf(stderr, "roost_boardsheet: no picture %s under %s\n", sprite.c_str(),
                         art.c_str());
            return 1;
        }
    }
    TTF_Font* font = TTF_OpenFont(kFont, 15);
    if (!font) {
        std::fprintf(stderr, "roost_boardsheet: %s\n", TTF_GetError());
        return 1;
    }

    std::vector<int> shown;
    // Ends only because step was raised to at least 1 when it was read.
    for (int n = from; n <= to; n += step)
        shown.push_back(n);
    const int cellW = kBall * LevelData::maxCol + 2 * kPad;
    // Rows nest into each other, so each one after the first adds 0.866 of a ball: 26 * (1 + 0.866
    // * 16) gives 386 pixels, and padding and label bring the cell to 436.
    const int cellH = static_cast<int>(kBall * (1 + 0.866 * (kShownRows - 1))) + 2 * kPad + kLabel;
    // Rounds up so that a part-filled last row gets its space: 100 levels in 6 columns make 105 /
    // 6 = 17 rows.
    const int rowsOfCells = (static_cast<int>(shown.size()) + columns - 1) / columns;
    Surface sheet(SDL_CreateRGBSurfaceWithFormat(0, columns * cellW, rowsOfCells * cellH, 32,
                                                 SDL_PIXELFORMAT_RGBA32),
                  SDL_FreeSurface);
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGB(sheet->format, 0x1d, 0x2b, 0x22));

    for (size_t k = 0; k < shown.size(); ++k) {
        const int n = shown[k];
        const int x0 = static_cast<int>(k % columns) * cellW;
        const int y0 = static_cast<int>(k / columns) * cellH;
        // The inset of 4 pixels on each side leaves 8 pixels of background between neighbouring
        // panels.
        SDL_Rect panel{x0 + 4, y0 + 4, cellW - 8, cellH - 8};
        SDL_FillRect(sheet.get(), &panel, SDL_MapRGB(sheet->format, 0x2c, 0x40, 0x33));
        const auto record = ReadJson(levels / (std::to_string(n) + ".json"));
        std::string label = "Level " + std::to_string(n);
        if (record && (*record)["map"].is_array()) {
            const auto& map = (*record)["map"];
            // This is the record's ball budget, not the number of balls drawn on the board.
            label += "   balls " + std::to_string(record->value("limitCount", 0));
            for (int row = 0; row < kShownRows; ++row) {
                for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
                    const size_t i = static_cast<size_t>(LevelData::MapIndex(row, col));
                    // A short map or an entry of another type leaves its slot blank, and the rest
                    // of the board is still drawn.
                    if (i >= map.size() || !map[i].is_number_integer()) continue;
                    const int v = map[i].get<int>();
                    // Negative entries are empty slots; the upper bound keeps a value beyond the
                    // catalogue from indexing past the sprites.
                    if (v < 0 || v >= static_cast<int>(sprites.size())) continue;
                    // Odd rows shift right by half a ball, 13 pixels. The height is cut to whole
                    // pixels after multiplying, so rounding does not add up: row 1 starts 22
                    // pixels down, row 16 starts 360.
                    SDL_Rect at{x0 + kPad + col * kBall + (row % 2 != 0 ? kBall / 2 : 0),
                                y0 + kPad + kLabel + static_cast<int>(row * kBall * 0.866), kBall,
                                kBall};
                    SDL_BlitScaled(sprites[static_cast<size_t>(v)].get(), nullptr, sheet.get(),
                                   &at);
                }
            }
        } else {
            label += "   (no record)";
        }
        SDL_Surface* text =
            TTF_RenderUTF8_Blended(font, label.c_str(), SDL_Color{244, 234, 210, 255});
        // If the text cannot be rendered, the panel just goes without its label.
        if (text) {
            SDL_Rect at{x0 + kPad, y0 + 8, text->w, text->h};
            SDL_BlitSurface(text, nullptr, sheet.get(), &at);
            SDL_FreeSurface(text);
        }
    }
    // The result is kept so that the font and libraries are released on failure too; the exit code
    // follows from it at the end.
    const bool saved = IMG_SavePNG(sheet.get(), out.c_str()) == 0;
    if (!saved) std::fprintf(stderr, "roost_boardsheet: %s\n", SDL_GetError());
    TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    // Standard output carries the path only after a successful save; errors go to stderr.
    if (saved) std::printf("%s\n", out.c_str());
    return saved ? 0 : 1;
}
