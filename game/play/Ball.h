#pragma once
// One ball in play, on the board or in the launcher. A launcher ball waits in one of the
// launcher's three places; the one in the shooting place reads the player's touch, is fired,
// flies at a held speed, bounces off the side borders and snaps into the nearest free slot when
// it touches the board or the top border. A grid ball stays in its slot until it is cleared, cut
// loose or rescued.
//
// Only the shooting ball's component is enabled (input and speed control); contact notices
// reach every ball, enabled or not, and the contact rules rely on that.
//
// Defined in three files, along the ball's life:
//   Ball.cpp           set-up, roles, the shot, contacts, snapping and swallowing
//   BallMatching.cpp   matching, clearing, Change balls, the hold on the top border, falling
//   BallRescue.cpp     the rescue flight of a pet, the power flight, the hit wave

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/ItemColor.h"
#include "game/play/BallSet.h"
#include "game/play/BallState.h"

class ClipAnimation;
class CircleCollider2D;
class Dummy;
class LevelRuntime;
class Rigidbody2D;
class SpriteRenderer;
struct ItemKind;

class Ball : public Component {
public:
    BallState CurrentState() const { return currentState; }
    ItemColor ShowColor() const { return showColor; }
    ItemTypes BallType() const { return ballType; }
    int NextIndex() const { return nextIndex; }
    // The slot the ball occupies; nullptr for launcher and flying balls. A ball on its way out
    // stays linked to the slot it left.
    Dummy* Square() const { return square; }
    // Where StartThrow throws the ball; zero otherwise.
    Vector3 ThrowTarget() const { return target; }
    // The ball's physics body; only the shooting ball and falling balls have one.
    Rigidbody2D* Body() const;
    bool TouchBegin() const { return touchBegin; }

    // --- Set-up and roles ---

    // Gives a freshly made ball its kind and role: a launcher ball when `newball`, else a grid
    // ball. The component ends up disabled either way.
    void SetupBall(bool newball = false, const ItemKind* itemKind = nullptr);
    // Links a grid ball and its slot both ways, where the ball already stands (the board
    // builder's balls).
    void TakeSlot(Dummy& slot);
    // The launcher's next-but-one, ready and shooting places.
    void BecomeBegin();
    void BecomeReady();
    void BecomeShoot();

    // --- The shot ---

    // True when a shot at `aim` from `from` is within 60 degrees of straight up.
    static bool IsShotAngleAllowed(Vector2 from, Vector2 aim);
    // Fires the loaded ball toward a world point, as a release of the pointer there would (the
    // keys and the game controller aim this way); false when no shot may go now or there.
    bool ShootToward(Vector2 worldPoint);
    // Ends a flight: no body, no input, state Map.
    void StopBall();
    // Frame task: snaps a stopped ball into the nearest free slot among the candidates, runs the
    // matches and finishes the turn.
    Task PullToMap(std::vector<Dummy*> candidate);

    // --- Matching, clearing and falling ---

    // The colour rule: ANY matches everything, NONE only ANY, colours match when equal.
    bool ColorComparision(ItemColor color) const;
    // Adds to `b` every ball reachable from this one through matching neighbours.
    void CheckNextNearestColor(BallSet& b);
    // Group search from the fired ball: clears a group of 3 or more and scores it, or breaks
    // the series.
    void CheckNearestColor();
    // Turns the Change balls around this ball.
    void CheckChangeBall();
    // A Change ball turns into its next kind; other kinds stay.
    void ChangeToNext();
    // Bursts the ball after `second` seconds; `index` is its place in the cleared group.
    void StartDelayExplode(float second, int index);
    // True when this ball hangs from the top border. `b` collects the balls of the current
    // search, `fixedBall` the balls already known to hang.
    bool CheckNearestBall(BallSet& b, BallSet& fixedBall);
    // Cuts the ball loose: a plain ball falls after `sec` seconds, a pet flies to the goal
    // counter, a Destory ball vanishes. `index` is not used.
    void StartDelayFall(float sec, int index);
    // Removes the ball at once, without an effect.
    void QuietDestory();
    // The display colour of the ball's colour; white when the catalogue has none.
    Color GetShowColor() const;

    // --- Boosters ---

    // Rings of slots a blast ball clears around the slot it lands in.
    static constexpr int BlastRings = 2;
    // The ball becomes a rainbow pearl, the catalogue's Simple kind of ANY; false, changing
    // nothing, when the catalogue has none.
    bool BecomeRainbow();
    // The ball becomes a blast ball: where it lands it clears every ball out to BlastRings rings
    // around its slot, whatever their colour or kind, instead of matching, and shows `effect` (a
    // template; none when empty) there. It is not swallowed by a black hole but blasts it.
    void ArmBlast(std::string effect);
    bool IsBlast() const { return blast_; }

    // --- Hit wave ---

    // Starts the hit wave at this ball and spreads it to the touching balls near the impact.
    void StartPlayHitWave(Vector3 hitPoint, BallSet& waveBall);
    // Where the ball rests in its slot, also while a hit wave moves its picture: its collider
    // stays there, so a shot meets the ball where the aim line shows it (not where the wave has
    // it this instant and no longer has it when the shot arrives).
    Vector3 RestPosition() const;

    // --- Engine callbacks ---

    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;

private:
    // In flight: fired, and not yet stopped.
    bool Flying() const { return currentState == BallState::Fly && fired_; }
    // The level the ball belongs to: the one current when it was set up.
    LevelRuntime* Level() const;
    SpriteRenderer* Sprite();
    CircleCollider2D* Collider();
    // Plays the kind clips ("rotate_black_hole", "animal_idle", "ball_appier"); the template's.
    ClipAnimation* Anim();
    void DestroyBody();
    // Frees the slot the ball occupies (the ball stays linked to it).
    void LeaveSquare();
    // Takes over a catalogue kind: colour, kind, next index, picture, effect and kind clip.
    void SetAvator(const ItemKind* itemKind);

    // The shot test of a released pointer at a screen point.
    void TryShoot(Vector3 screenPoint);
    // Fires the ball toward a world point: the push only sets the direction, the speed control
    // takes over from the next physics step.
    void StartBall(Vector2 touchPoint);
    // A flying ball meets a grid ball (or the top border, with none): it stops, and the contacts
    // of this physics step are gathered before it settles.
    void StopAtContact(Ball* touched);
    // Where the flight's path reached the top border in the step that met it.
    Vector2 WhereTopWasMet() const;
    // Frame task: after the step of the stop, the nearest grid ball met decides: a Devour
    // swallows the ball, any other gives its neighbouring slots; the top row when none was met.
    Task SettleAfterContact();
    // The snap itself, without the wait for the next physics step.
    Task SnapInto(std::vector<Dummy*> candidate);
    // Makes the ball the grid ball of a slot, under the board's "Meshes" container.
    void ToMapBall(Dummy& obj1);
    // The nearest free slot around the candidates when none of them is free.
    Dummy* NearestFreeBeyond(const std::vector<Dummy*>& candidate) const;
    // Frame task: a Devour ball at `pos` swallows this ball; finishes the turn a second later.
    Task BeDevour(Vector3 pos);
    // Throws the ball away downward and asks the launcher for the next ball (not part of the
    // level flow).
    void StartThrow();
    Task IdleLoop();

    // The blast ball goes off in its slot: everything around it bursts, scored as a group of
    // that size cleared by a ball would be.
    void Detonate();

    Task Explode(float second, int index);
    Task Fall(float sec);
    void ShowDestoryEffect();
    void ShowFallEffect();
    // Shows the last shot's points over the ball (not part of the level flow).
    void PopupScore();

    // Frame task: counts the pet as rescued, flies the pet figure to the goal icon and removes
    // the ball.
    Task FlyToTarget();
    // Frame task: pushes the ball away from the impact and back.
    Task PlayHitWave(Vector3 hitPoint);
    // Puts the collider back on the rest position while the wave moves the ball (the collider's
    // offset undoes the wave's).
    void KeepColliderAtRest();
    // Frame task: flies the power effect from the ball to the object named "Pet".
    Task PowerToPet();
    // The pet figure's flight along the rescue curves; shared by FlyToTarget and PowerToPet.
    Task FlyAlongCurves(GameObject* figure, Vector3 from, Vector3 to, float curveEnd, float dip,
                        float flightTime);

    Vector3 target;
    Dummy* square = nullptr;
    ClipAnimation* anim_ = nullptr;
    BallState currentState = BallState::Fly;
    ItemColor showColor = ItemColor::NONE;
    ItemTypes ballType = ItemTypes::Simple;
    int nextIndex = 0;
    Ref<Rigidbody2D> rb;
    bool touchBegin = false;

    std::shared_ptr<LevelRuntime> level_;
    SpriteRenderer* sprite_ = nullptr;
    CircleCollider2D* collider_ = nullptr;
    bool idleRunning_ = false;
    // A snap is under way and has not yet switched the level to Result.
    bool snapping_ = false;
    // The ball has stopped and is taking in the rest of its step's contacts.
    bool gatheringContacts_ = false;
    // Fired and not yet stopped. A launcher ball is in state Fly before it is fired too, and
    // loose balls falling past the launcher touch it: only a fired ball meets the board.
    bool fired_ = false;
    std::vector<Ref<Ball>> stopContacts_;
    // The hit wave: where the ball rests in its slot while a wave moves it, and which wave is
    // the latest (an earlier one stops when a new one starts).
    bool waving_ = false;
    Vector3 waveRest_;
    unsigned waveCount_ = 0;
    // The body's place and velocity as the current physics step began.
    Vector2 stepFrom_;
    Vector2 stepVelocity_;
    bool blast_ = false;
    std::string blastEffect_;
};
