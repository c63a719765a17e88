#pragma once
// A collapsible section of the lobby: its button opens or closes it with the clips
// "ChapterOpen" and "ChapterClose" (of a ClipAnimation on the same object), and the flag turns
// to show which way the next press goes. A press while the clip runs is ignored.

#include "engine/core/Component.h"
#include "engine/core/Signal.h"

class Button;
class GameObject;

class ChapterCtrl : public Component {
public:
    static constexpr float AnimationTime = 0.4f;

    Button* openBtn = nullptr;
    GameObject* flag = nullptr;
    bool IsOpen = false;
    bool isDoAnim = false;

    void ChangeChapterClickCallback();
    Task WaitForAnimation(bool open);

    void OnEnable() override;
    void OnDestroy() override;

private:
    Connection click_;
};
