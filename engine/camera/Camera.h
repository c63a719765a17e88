#pragma once
// An orthographic camera looking down the viewing axis from its object's position. It shows
// 2 x orthographicSize world units from the bottom of the screen to the top, and as many across
// as the screen's aspect allows; rotation of its object about the viewing axis turns the view.
//
// Screen points are in pixels with their origin at the bottom left; their z is the distance in
// front of the camera (world z minus camera z).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Camera : public Component {
public:
    ~Camera() override;

    // Half the visible height, in world units.
    float orthographicSize = 5;
    // What the renderer clears the screen to before drawing this camera's view.
    Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 1);

    // The first active, enabled camera whose object is tagged "MainCamera"; nullptr if none.
    static Camera* main();
    // Every active, enabled camera, in the order they became active.
    static const std::vector<Camera*>& allCameras();

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Screen pixels per world unit at the current screen size.
    float PixelsPerUnit() const;
    // Screen width over height.
    float aspect() const;

    void OnEnable() override;
    void OnDisable() override;
};
