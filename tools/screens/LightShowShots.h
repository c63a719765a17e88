#pragma once
// A light show's screenshots on a fixed clock, so two builds can be compared picture for
// picture: the automated player plays the level in steps of a 60th of a second until a shot
// earns a "Nice" or "Perfact", and the show is taken a few frames into each of its lights
// ("show-02.png" is two frames after the level settled into Result, and so on).

struct Session;

// Takes the pictures; false when no show came in time.
bool TakeLightShowShots(Session& session);
