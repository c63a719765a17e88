#pragma once
// The light shows of "Nice" and "Perfact" shots. The shows announced during a shot wait in a
// queue and play one after the other once the shot settles (the level enters Result): each
// flashes the play field's light through its colours and shows its effect with a burst of
// particles. With "reduce flashing" on (Settings) the light only glows softly in paler colours
// and eases from one to the next, instead of filling the field with solid colour.

#include <deque>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/EngineProxy.h"

class GameObject;
class Light2D;

class GamePopup : public Component {
public:
    // Name of the play field's light, looked up when `light` is not set.
    static constexpr const char* LightName = "Light";

    // Shown during each show; a particle effect lies among their children.
    Ref<GameObject> niceEffect;
    Ref<GameObject> perfectEffect;
    // The light of the play field.
    Ref<Light2D> light;
    std::deque<PopupType> effectTypeQueue;

    void PopupEffectCallback(PopupType type);
    // On Result, plays the queue.
    void StateChangeCallback();

    // Plays the queued shows, oldest first, each to its end. Two of these may run at once and
    // share the queue.
    Task StartPopupEffect();
    // 0.5 s: green, yellow, blue, then white again.
    Task PopupNiceEffect();
    // 1.0 s: red, green, red, yellow, then white again.
    Task PopupPerfactEffect();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // One colour of a show, held for `hold` seconds.
    struct LightStep {
        Color color;
        double hold;
    };
    // Sound, light at `intensity` through the colours, the effect shown meanwhile; then the
    // plain white light again.
    Task PlayShow(SoundType sound, Ref<GameObject> effect, float intensity,
                  std::span<const LightStep> steps);
    // The same show as a soft glow.
    Task PlaySoftShow(SoundType sound, Ref<GameObject> effect, float intensity,
                      std::span<const LightStep> steps);
    Light2D* Light();
    void SetLight(Color color);
    void SetLight(Color color, float intensity);
    void FadeLight(Color color, float intensity, float seconds);
    // Shows the effect in the middle of the view and starts its particles.
    void ShowEffect(GameObject* effect);
};
