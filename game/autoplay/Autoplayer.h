#pragma once
// The automated player: sits in the game scene and plays the level the way a person would,
// through pointer input only. When the launcher is ready it copies the board, lets the planner
// choose an aim (and whether a swap helps), presses where it aims and lets go a frame later.
// Whatever the game does with that input is the real game code.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/autoplay/LineReader.h"
#include "game/autoplay/ShotPlanner.h"
#include "game/core/BoosterType.h"

// How an aimed shot goes, as the line shows it: straight to the board, off a side wall, or
// through soap bubbles (off a wall or not).
enum class AimKind { Straight, Bank, Bubble };

// One shot as the player played it: the aim (degrees from straight up, positive to the left)
// and where the ball ended (the slot's map index; -1 when it was swallowed or lost).
struct PlayedShot {
    float degrees = 0;
    int slot = -1;
    // Where the aim line showed the ball would settle (-1: swallowed or lost), the kind of shot
    // it showed, and whether balls were still springing back from the shot before.
    int foreseen = -1;
    AimKind kind = AimKind::Straight;
    bool boardMoving = false;
    bool operator==(const PlayedShot&) const = default;
};

// Who plays: the expert that weighs every aim, the project's person (by the aim line, with a
// person's aim error), or the second, independent person model that reads the line.
enum class Player { Expert, Person, LineReader };

class Autoplayer : public Component {
public:
    // 1 plays the best aim it finds; lower values play weaker aims more often and aim less
    // steadily.
    float skill = 1;
    Player player = Player::Expert;
    uint32_t seed = 1;
    // Uses the boosters through their buttons, as a player with gold would: five more balls on
    // the last ball, and a rainbow pearl or else a blast ball for a shot that would clear
    // nothing.
    bool boosters = false;
    // How far above the shooting ball the pointer is released along the aim.
    float aimReach = autoplay::AimReach;
    // Called once when the level has come to its result page (or an offered revive, which the
    // automated player never takes).
    std::function<void(const Autoplayer&)> onFinished;

    // What the player has seen of the level.
    bool Finished() const { return finished_; }
    bool Won() const { return won_; }
    int ShotsFired() const { return shots_; }
    // The stars the win stored, counted as the level was won; 0 for a level not won.
    int StarsWon() const { return starsWon_; }
    int Swaps() const { return swaps_; }
    // The boosters it used.
    int BoostersUsed() const { return boostersUsed_; }
    const std::vector<PlayedShot>& Shots() const { return played_; }
    // Shots whose settling slot the planner foresaw, out of the shots that settled.
    int ForeseenShots() const { return foreseen_; }
    int SettledShots() const { return settled_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Task Play();
    // Presses at a world point in one frame and releases in the next, reading the aim line
    // while the pointer is held.
    Task Tap(Vector3 world);
    // The same at a screen point.
    Task TapScreen(Vector2 screen);
    // Taps a booster's button (and the buy button when it asks first); waits for the booster to
    // be used or refused.
    Task UseBooster(BoosterType type);
    // Whether a booster helps before this shot, and which.
    std::optional<BoosterType> BoosterFor(const autoplay::BoardModel& board, Vector2 from,
                                          const autoplay::ShotPlanner::Decision& decision);
    bool ReadyToShoot() const;
    // How far along the aim the pointer is let go.
    float Reach(Vector2 from, Vector2 direction) const;
    autoplay::BoardModel Snapshot();

    void StateChangeCallback();
    void ShowUICallback(const std::string& name);
    void ShootBallCallback();

    autoplay::ShotPlanner planner_;
    autoplay::LineReader reader_;
    FlightGrids grids_;
    bool finished_ = false;
    bool won_ = false;
    int shots_ = 0;
    int starsWon_ = 0;
    int swaps_ = 0;
    int boostersUsed_ = 0;
    int foreseen_ = 0;
    int settled_ = 0;
    std::vector<PlayedShot> played_;
    // The flight the aim line showed at the last tap; nothing when no line was drawn.
    std::optional<FlightPath> lineShown_;
};
