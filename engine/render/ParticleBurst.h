#pragma once
// A burst of small sprites thrown out from the object's position: each lives for `lifetime`
// seconds of game time, flies out at a speed between `speedMin` and `speedMax` within `spread`
// degrees around `direction`, falls with `gravity`, shrinks from `startSize` to `endSize` and,
// when `fade` is set, fades out. Particles fly in the world: moving the object after a burst
// does not drag them along.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/Renderer2D.h"

class Texture;

class ParticleBurst : public Renderer2D {
public:
    int count = 24;
    float lifetime = 0.8f;
    float speedMin = 2;
    float speedMax = 5;
    // Degrees counter-clockwise from the x axis, and the width of the fan around it.
    float direction = 90;
    float spread = 360;
    // World units per second squared, downward.
    float gravity = 6;
    // World units across.
    float startSize = 0.3f;
    float endSize = 0.1f;
    Color color = Color::White();
    bool fade = true;
    bool additive = false;
    // Bursts by itself on its first frame and each time it is enabled again afterwards.
    bool playOnEnable = true;

    // Picture of one particle (asset path); a soft round dot when empty.
    std::string sprite;

    // Throws out a new burst; the particles still flying go on. Nothing while frames are not
    // drawn (headless runs without drawing).
    void Play();
    // Loads the particles' picture now instead of at their first drawn frame (a burst that
    // starts a show should not wait for a picture to be decoded).
    void LoadPicture();
    // Removes every particle now.
    void Clear();
    bool IsAlive() const { return !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    // Seeds the burst's own stream (bursts never draw from the game's random numbers); a seed
    // throws the same sparks with any standard library.
    void SetSeed(uint32_t seed) { random_.Seed(seed); }

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void DrawWorld(const WorldView& view) override;

private:
    struct Particle {
        Vector3 position;
        Vector2 velocity;
        float age = 0;
        float spin = 0;
    };
    std::vector<Particle> particles_;
    RandomStream random_{0x5eed};
    std::shared_ptr<Texture> texture_;
    bool loadTried_ = false;
    bool started_ = false;
};
