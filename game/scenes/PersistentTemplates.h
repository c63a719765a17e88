#pragma once
// The templates of the persistent objects: the three event sinks "Persistent/SoundPlayer",
// "Persistent/DialogCanvas" and "Persistent/PopupCanvas", and "Persistent/GameImmortal", the
// carrier of the long-lived components. Start-up makes one of each and keeps them for the run.

class GameObject;

void RegisterPersistentTemplates();

// Makes the four objects now, in that order, and marks them to survive scene loads, unless they
// exist already (a scene opened first, without start-up, calls this). Returns the number made.
int EnsurePersistentSinks();

// Makes the dialog layer alone, the same way, unless it exists: for a level played without
// start-up (the automated player's headless levels) that opens a dialog. True when one was made.
bool EnsureDialogLayer();
