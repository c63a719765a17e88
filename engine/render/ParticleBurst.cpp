/*
 * Simulates and draws short-lived sparks. Play appends particles at the object's world position,
 * Update ages and moves them and drops the expired ones, and DrawWorld derives size, fade and turn
 * from each one's age. The picture is fetched at the first draw unless LoadPicture was called
 * earlier. Randomness comes from the burst's own stream, drawn in a fixed order per particle, so
 * changing that order changes what a seed throws.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"

namespace {

// The default particle: a white dot that softens towards its rim. Made once per graphics.
std::shared_ptr<Texture> SoftDot(Graphics& graphics) {
    static std::weak_ptr<Texture> cached;
    static Graphics* owner = nullptr;
    // The weak pointer lets the dot go once no burst holds it. The owner test keeps a dot made by
    // one graphics from being handed to another.
    if (auto t = cached.lock(); t && owner == &graphics) return t;
    constexpr int N = 32;
    std::vector<uint8_t> rgba(N * N * 4);
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            // Samples the pixel's centre, mapped to -1..1 across the picture.
            const float dx = (static_cast<float>(x) + 0.5f) / N * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / N * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Solid out to 0.6 of the radius, then falling to 0 at the rim. At d = 0.8, a is 0.5
            // and its square gives an alpha of 64.
            const float a = std::clamp((1 - d) * 2.5f, 0.f, 1.f);
            uint8_t* p = &rgba[static_cast<size_t>((y * N + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(a * a * 255));
        }
    }
    auto t = graphics.CreateTexture(N, N, rgba);
    if (t) t->SetPath("ParticleDot");
    cached = t;
    owner = &graphics;
    return t;
}

}  // namespace

// The first burst waits for Start, so that the object's builder has set the burst up by then.
void ParticleBurst::Start() {
    started_ = true;
    if (playOnEnable) Play();
}

void ParticleBurst::OnEnable() {
    // Enabling before Start does nothing here, so the first frame does not throw two bursts.
    if (started_ && playOnEnable) Play();
}

void ParticleBurst::Play() {
    // Sparks are pictures only: when no frame is drawn nobody sees them (they never draw from
    // the game's random numbers, so leaving them out changes nothing else).
    if (const Graphics* graphics = Graphics::Installed(); graphics && !graphics->Draws()) return;
    const Vector3 origin = transform().Position();
    for (int i = 0; i < count; ++i) {
        // A random value of 0.5 flies along `direction`; with direction 90 and spread 60, a value
        // of 0.25 gives 75 degrees.
        const float angle = (direction + (random_.Value() - 0.5f) * spread) * Mathf::Deg2Rad;
        const float speed = speedMin + (speedMax - speedMin) * random_.Value();
        Particle p;
        p.position = origin;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.spin = (random_.Value() - 0.5f) * 360;
        particles_.push_back(p);
    }
}

void ParticleBurst::Clear() {
    particles_.clear();
}

void ParticleBurst::Update() {
    const float dt = Time::DeltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
    }
    // Runs after ageing, so particles that reach their lifetime in this step are gone before
    // drawing.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    if (!particles_.empty()) {
        if (Engine* engine = Engine::Current()) engine->KeepFrameRate();
    }
}

void ParticleBurst::LoadPicture() {
    if (texture_ || loadTried_) return;
    Graphics* graphics = Graphics::Installed();
    if (!graphics) return;
    // Set only once there is a graphics to load with, so a call made too early can be repeated,
    // while a picture that failed to load is not tried again every frame.
    loadTried_ = true;
    texture_ = sprite.empty() ? SoftDot(*graphics) : AssetStore::Instance().Load<Texture>(sprite);
}

void ParticleBurst::DrawWorld(const WorldView& view) {
    if (particles_.empty()) return;
    LoadPicture();
    if (!texture_) return;
    DrawOptions options;
    options.additive = additive;
    // Keeps the division below valid for a lifetime of 0.
    const float life = std::max(lifetime, 1e-4f);
    for (const Particle& p : particles_) {
        const float k = std::clamp(p.age / life, 0.f, 1.f);
        const float px = (startSize + (endSize - startSize) * k) * view.PixelsPerUnit();
        if (px <= 0) continue;
        const Vector2 c = view.ToWindow(p.position);
        // The full width serves as the radius: a turned square's corners reach about 0.71 of its
        // width from the centre, so no visible corner is skipped.
        if (!view.MayShow(c, px)) continue;
        Color tint = color;
        if (fade) tint.a *= 1 - k;
        view.DrawLit(*texture_, {c.x - px / 2, c.y - px / 2, px, px},
                     view.ToWindowRotation(p.spin * p.age), tint, options);
    }
}
