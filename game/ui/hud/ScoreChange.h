#pragma once
// The score bar of the heads-up display: a label "score/top threshold" on this object, a bar
// that fills up to the top threshold and the star markers placed on it at their thresholds.
// The shown score counts up towards the real one, closing a tenth of the gap each frame.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;
class Slider;
class Text;

class ScoreChange : public Component {
public:
    // Width of the marker row in the bar's own units: a threshold of 0 sits at -140 from the
    // bar's centre, the top threshold at +140.
    static constexpr float MarkerSpan = 280;

    // The bar; its range is 0 to the level's top threshold.
    Ref<Slider> progressSld;
    // The star markers in threshold order; each carries a StepCtrl.
    std::vector<Ref<GameObject>> starList;
    int showScoreNum = 0;
    // The highest star count already lit on the bar.
    int showStarNum = 0;
    // True while the count-up runs.
    bool isChangeing = false;

    // Starts the count-up unless it runs already (it reads the live score each frame).
    void ScoreChangeCallback();
    Task ChangeCurrent();
    // Puts showScoreNum on the label and the bar, and lights the marker of a newly reached
    // star count.
    void ShowScoreValue();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Text* Label() const;
    TaskHandle countUp_;
};
