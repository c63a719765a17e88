#pragma once
// The games service's own leaderboard screen, as a platform draws it over the game: a sheet
// with a tab per board and the whole of the chosen board, the signed-in player's row marked.
// It takes every touch while it is up and closes with its close button.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"

class GameObject;

class LeaderboardScreen : public Component {
public:
    static constexpr int SortingOrder = 900;

    struct Row {
        int rank = 0;
        std::string name;
        int64_t value = 0;
        bool own = false;
    };
    struct Board {
        std::string title;
        std::vector<Row> rows;
    };

    // Puts the screen up with these boards, the first one shown (replaces one that is up).
    static void Show(std::vector<Board> boards);
    static bool IsShown();
    static void Close();
    // The screen's object and its rows' parent while it is up (tests); nullptr otherwise.
    static GameObject* Object();
    static GameObject* Rows();
    // Shows another board of the screen.
    void ShowBoard(size_t index);

private:
    void Build();
    std::vector<Board> boards_;
    std::vector<Connection> clicks_;
    Ref<GameObject> rows_;
    std::vector<Ref<GameObject>> tabs_;
};
