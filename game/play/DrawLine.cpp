#include "game/play/DrawLine.h"

#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Application.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"

namespace {
constexpr const char* kDotTemplate = "Prefabs/AimDot";
constexpr float kMaxAngle = 60;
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
    waypoints[0] = {here.x, here.y};
    waypoints[1] = waypoints[0] + Vector2{0, 5};
    if (!pointer) pointer = ObjectTemplate::Find(kDotTemplate);
    GeneratePoints();
    GeneratePositionsPoints();
    HidePoints();
}

void DrawLine::GeneratePoints() {
    if (!pointer) {
        Debug::LogError("DrawLine: the dot template {0} is missing", kDotTemplate);
        return;
    }
    for (GameObject*& dot : pointers) {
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
    for (GameObject* dot : pointers) {
        if (SpriteRenderer* s = Sprite(dot)) s->SetEnabled(false);
    }
}

void DrawLine::GeneratePositionsPoints() {
    const Color color = GetShootBallColor();
    HidePoints();
    const Vector2 first = waypoints[1] - waypoints[0];
    const Vector2 second = waypoints[2] - waypoints[1];
    const float firstLength = first.Magnitude();
    const float secondLength = second.Magnitude();
    const Vector2 firstDir = first.Normalized();
    const Vector2 secondDir = second.Normalized();

    bool onSecond = false;
    int k = 0;
    LinePoint* previous = nullptr;
    for (int i = 0; i < PointCount; ++i) {
        Vector2 at;
        if (!onSecond) {
            const float c = static_cast<float>(i) * kFirstSpacing;
            at = waypoints[0] + firstDir * c;
            ++k;
            if (c >= firstLength) {
                at = waypoints[1];
                onSecond = true;
            }
        } else {
            const float c = static_cast<float>(i - k) * kSecondSpacing;
            if (c >= secondLength) break;  // this dot and the rest stay hidden
            at = waypoints[1] + secondDir * c;
        }
        GameObject* dot = pointers[static_cast<size_t>(i)];
        if (!dot) continue;
        dot->transform().SetPosition({at.x, at.y, dot->transform().Position().z});
        if (SpriteRenderer* s = Sprite(dot)) {
            s->SetEnabled(true);
            s->color = color;
        }
        LinePoint* point = dot->GetComponent<LinePoint>();
        if (point) {
            point->startPoint = at;
            point->nextPoint = at;
        }
        if (previous) previous->nextPoint = at;
        previous = point;
    }
}

void DrawLine::DrawPoints() {
    LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime || runtime->State() != GameState::Playing || !runtime->ShootBall()) return;
    Camera* camera = Camera::main();
    if (!camera) return;
    const Vector3 world = camera->ScreenToWorldPoint(PointerPosition());
    const Vector2 p{world.x, world.y};

    if (Vector2::Angle(p - waypoints[0], Vector2{0, 1}) > kMaxAngle) {
        HidePoints();
        return;
    }
    if (SameVector(p, lastMousePos)) return;  // held still: the dots keep flowing

    const Vector2 u = (p - waypoints[0]).Normalized();
    for (const RaycastHit2D& hit : Physics2D::LinecastAll(waypoints[0], waypoints[0] + u * 50)) {
        waypoints[1] = hit.point;
        const int layer = hit.collider->gameObject().Layer();
        if (layer == LayerMask::Border) {
            const Vector2 d = (waypoints[1] - waypoints[0]).Normalized();
            const Vector2 r{-d.x, d.y};
            RaycastHit2D behind =
                Physics2D::Raycast(waypoints[1], r, 10, LayerMask::GetMask({"Ball"}));
            waypoints[2] = behind ? behind.point : waypoints[1] + r;
            break;
        }
        if (layer == LayerMask::Ball) {
            waypoints[2] = hit.point;
            break;
        }
    }
    lastMousePos = p;
    GeneratePositionsPoints();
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
    if (PointerPressed()) {
        draw = true;
        DrawPoints();
    } else if (PointerReleased()) {
        draw = false;
        HidePoints();
    } else if (draw) {
        DrawPoints();
    } else {
        HidePoints();
    }
}

void LinePoint::Awake() {
    const Vector2 start = DrawLine::waypoints[0];
    transform().SetPosition({start.x, start.y, transform().Position().z});
}

void LinePoint::Update() {
    if (SameVector(startPoint, nextPoint)) {
        if (auto* s = GetComponent<SpriteRenderer>()) s->SetEnabled(false);
    }
    const Vector3 now = transform().Position();
    const Vector2 at{now.x, now.y};
    const float step = speed * Time::DeltaTime();
    const Vector2 to = nextPoint - at;
    Vector2 moved = to.Magnitude() <= step ? nextPoint : at + to.Normalized() * step;
    if (SameVector(moved, nextPoint)) moved = startPoint;
    transform().SetPosition({moved.x, moved.y, now.z});
}
