#pragma once
// The templates of the three persistent event sinks: "Persistent/SoundPlayer",
// "Persistent/DialogCanvas" and "Persistent/PopupCanvas". Start-up makes one of each and keeps
// them for the whole run.

class GameObject;

void RegisterPersistentTemplates();

// Makes the three sinks now and marks them to survive scene loads, unless they exist already
// (a scene opened first, without start-up, calls this). Returns the number made.
int EnsurePersistentSinks();
