#include "game/play/DrawLine.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/play/KeyAim.h"
#include "game/play/PlayTemplates.h"

namespace {
constexpr const char* kDotTemplate = "Prefabs/AimDot";
constexpr float kFirstSpacing = 1 / 1.5f;
constexpr float kSecondSpacing = 0.5f;

SpriteRenderer* Sprite(GameObject* dot) {
    return dot ? dot->GetComponent<SpriteRenderer>() : nullptr;
}

bool SameVector(Vector2 a, Vector2 b) {
    return (a - b).SqrMagnitude() < 1e-10f;
}
}  // namespace

void RegisterAimLineTemplates() {
    ObjectTemplate::Register(kDotTemplate, "AimDot", [](GameObject& root) {
        auto* sprite = root.AddComponent<SpriteRenderer>();
        sprite->SetSprite("Sprites/AimDot");
        sprite->SetSize({0.3f, 0.3f});
        sprite->sortingOrder = 30;
        root.AddComponent<LinePoint>();
    });
}

void DrawLine::Awake() {
    const Vector3 here = transform().Position();
    waypoints = {here.XY(), here.XY() + Vector2{0, 5}};
    if (!pointer) pointer = ObjectTemplate::Find(kDotTemplate);
    GeneratePoints();
    // The faint ball in the slot where the shot will rest, so a glance shows where it lands.
    GameObject* ghost = GameObject::Create("AimGhost", &gameObject());
    ghost_ = ghost->AddComponent<SpriteRenderer>();
    ghost_->SetSize({PlayTemplates::BallDrawnSize, PlayTemplates::BallDrawnSize});
    ghost_->sortingOrder = PlayTemplates::OrderBall - 1;
    ghost_->SetEnabled(false);
    GeneratePositionsPoints();
    HidePoints();
}

void DrawLine::GeneratePoints() {
    if (!pointer) {
        Debug::LogError("DrawLine: the dot template {0} is missing", kDotTemplate);
        return;
    }
    for (Ref<GameObject>& dot : pointers) {
        dot = GameObject::Instantiate(*pointer, transform().Position(), transform().Rotation(),
                                      &transform());
    }
}

Color DrawLine::GetShootBallColor() const {
    LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (runtime) {
        if (Ball* ball = runtime->ShootBall().Get()) return ball->GetShowColor();
    }
    return Color::White();
}

void DrawLine::HidePoints() {
    placed_ = 0;
    // Hidden they stay until shown again: most frames of a level ask for nothing more.
    if (!mayShow_) return;
    mayShow_ = false;
    if (ghost_) ghost_->SetEnabled(false);
    for (const Ref<GameObject>& dot : pointers) {
        if (SpriteRenderer* s = Sprite(dot.Get())) s->SetEnabled(false);
    }
}

void DrawLine::GeneratePositionsPoints() {
    const Color color = GetShootBallColor();
    HidePoints();
    if (waypoints.empty()) return;
    // Dots every 2/3 of a unit to the first corner, every half unit after it; each corner gets
    // two (the last of one segment and the first of the next), and a dot that would stand past
    // the end of a bounced line stays hidden.
    // A line longer than the dots can cover at those spacings spreads them out, so that it
    // still reaches where the ball will rest.
    float units = 0;
    for (size_t j = 0; j + 1 < waypoints.size(); ++j) {
        units += Vector2::Distance(waypoints[j], waypoints[j + 1]) /
                 (j == 0 ? kFirstSpacing : kSecondSpacing);
    }
    const int corners = static_cast<int>(waypoints.size()) - 2;
    const float room = static_cast<float>(PointCount - 2 - 2 * corners);
    const float stretch = room > 0 ? std::max(1.f, units / room) : 1.f;
    size_t segment = 0;
    int k = 0;  // dots placed before the current segment began
    LinePoint* previous = nullptr;
    for (int i = 0; i < PointCount; ++i) {
        Vector2 at = waypoints.back();
        bool last = false;
        if (segment + 1 < waypoints.size()) {
            const Vector2 from = waypoints[segment];
            const Vector2 to = waypoints[segment + 1];
            const float length = Vector2::Distance(from, to);
            const float spacing = (segment == 0 ? kFirstSpacing : kSecondSpacing) * stretch;
            const float c = static_cast<float>(i - k) * spacing;
            if (c < length) {
                at = from + (to - from).Normalized() * c;
            } else if (segment == 0 || segment + 2 < waypoints.size()) {
                at = to;
                ++segment;
                k = i + 1;
                last = segment + 1 == waypoints.size();
            } else {
                break;  // this dot and the rest stay hidden
            }
        } else {
            break;
        }
        GameObject* dot = pointers[static_cast<size_t>(i)].Get();
        if (!dot) continue;
        dot->transform().SetPosition({at.x, at.y, dot->transform().Position().z});
        if (SpriteRenderer* s = Sprite(dot)) {
            s->SetEnabled(true);
            s->color = color;
            mayShow_ = true;
        }
        LinePoint* point = dot->GetComponent<LinePoint>();
        if (point) {
            point->startPoint = at;
            point->nextPoint = at;
        }
        if (previous) previous->nextPoint = at;
        previous = point;
        placed_ = i + 1;
        if (last) break;
    }
}

void DrawLine::DrawPoints() {
    Camera* camera = Camera::main();
    if (camera) DrawPointsToward(camera->ScreenToWorldPoint(PointerPosition()).XY());
}

void DrawLine::DrawPointsToward(Vector2 p) {
    LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime || runtime->State() != GameState::Playing) return;
    Ball* ball = runtime->ShootBall().Get();
    if (!ball) return;
    const Vector2 start = ball->transform().Position().XY();

    // The same limit as the shot's, from the same place.
    if (!Ball::IsShotAngleAllowed(start, p)) {
        HidePoints();
        return;
    }
    lastMousePos = p;

    // Traced again every frame: the board may change under a pointer held still.
    const FlightBoard board = FlightBoard::FromLevel(*runtime, grids_);
    path = TraceFlight(board, start, p);
    std::vector<Vector2> corners{start};
    corners.insert(corners.end(), path.bounces.begin(), path.bounces.end());
    switch (path.end) {
        case FlightEnd::Settled:
            corners.push_back(board.slots[static_cast<size_t>(path.slot)].pos);
            break;
        case FlightEnd::Swallowed:
            corners.push_back(board.slots[static_cast<size_t>(path.touched)].ball);
            break;
        case FlightEnd::Lost:
            corners.push_back(path.stop);
            break;
    }
    if (placed_ > 0 && corners == waypoints) return;  // the same path: the dots keep flowing
    waypoints = std::move(corners);
    GeneratePositionsPoints();
    if (ghost_ && path.end == FlightEnd::Settled && placed_ > 0) {
        const Vector2 at = waypoints.back();
        ghost_->transform().SetPosition({at.x, at.y, ghost_->transform().Position().z});
        if (const auto* look = ball->GetComponent<SpriteRenderer>()) {
            if (ghost_->SpritePath() != look->SpritePath()) ghost_->SetSprite(look->SpritePath());
        }
        ghost_->color = Color(1, 1, 1, GhostAlpha);
        ghost_->SetEnabled(true);
        mayShow_ = true;
    }
}

bool DrawLine::PointerPressed() const {
    if (Application::IsMobilePlatform()) {
        return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began;
    }
    return Input::GetMouseButtonDown(0);
}

bool DrawLine::PointerReleased() const {
    if (Application::IsMobilePlatform()) {
        if (Input::touchCount() == 0) return false;
        TouchPhase phase = Input::GetTouch(0).phase;
        return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    }
    return Input::GetMouseButtonUp(0);
}

Vector3 DrawLine::PointerPosition() const {
    if (Application::IsMobilePlatform() && Input::touchCount() > 0) {
        Vector2 at = Input::GetTouch(0).position;
        return {at.x, at.y, 0};
    }
    return Input::mousePosition();
}

void DrawLine::Update() {
    if (!keys_) keys_ = GetComponent<KeyAim>();
    if (PointerPressed()) {
        draw = true;
        DrawPoints();
        return;
    }
    // Aimed with the keys or a pad, the line stays up while a shot may go.
    if (keys_ && keys_->Aiming() && !draw) {
        const LevelRuntime* runtime = GameLogic::LevelRuntime();
        if (runtime && runtime->State() == GameState::Playing) {
            DrawPointsToward(keys_->AimPoint());
        } else {
            HidePoints();
        }
        return;
    }
    if (PointerReleased()) {
        draw = false;
        HidePoints();
    } else if (draw) {
        DrawPoints();
    } else {
        HidePoints();
    }
}

void LinePoint::Awake() {
    const DrawLine* line = gameObject().GetComponentInParent<DrawLine>();
    if (!line || line->Waypoints().empty()) return;
    const Vector2 start = line->Waypoints().front();
    transform().SetPosition({start.x, start.y, transform().Position().z});
}

void LinePoint::Update() {
    if (!sprite_) sprite_ = GetComponent<SpriteRenderer>();
    SpriteRenderer* sprite = sprite_;
    // A hidden dot has nowhere to be: it is placed afresh when the line shows again. (Flowing
    // unseen, the fifteen dots cost more each frame than anything else the aim line does.)
    if (sprite && !sprite->Enabled()) return;
    if (SameVector(startPoint, nextPoint)) {
        if (sprite) sprite->SetEnabled(false);
    }
    const Vector3 now = transform().Position();
    const Vector2 at{now.x, now.y};
    const float step = speed * Time::DeltaTime();
    const Vector2 to = nextPoint - at;
    Vector2 moved = to.Magnitude() <= step ? nextPoint : at + to.Normalized() * step;
    if (SameVector(moved, nextPoint)) moved = startPoint;
    transform().SetPosition({moved.x, moved.y, now.z});
}
