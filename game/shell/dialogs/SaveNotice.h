#pragma once
// The notice of progress that cannot be saved: a strip along the top of the screen that says
// what is wrong and that the progress is kept in memory, for as long as saving fails. While it
// shows, the save is tried again every few seconds; once one goes through, the strip says so and
// goes. A store that could not be opened at all says that this run's progress lasts only until
// the game ends (writing what this run knows over the store it could not read would lose more).

#include "engine/core/Component.h"

class GameObject;
class Text;

class SaveNotice : public Component {
public:
    static constexpr float CheckEvery = 1;  // seconds of real time
    static constexpr float RetryEvery = 5;
    static constexpr float SavedShownFor = 3;

    GameObject* notice = nullptr;
    Text* noticeText = nullptr;

    void Awake() override;
    void Update() override;

private:
    void Show(const std::string& text);
    float sinceCheck_ = 0;
    float sinceRetry_ = 0;
    float savedLeft_ = 0;  // the "saved again" line's time left; 0 when it is not up
    bool failing_ = false;
};
