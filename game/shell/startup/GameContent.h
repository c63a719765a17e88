#pragma once
// Everything the game puts into the engine before its first scene: the data record types, the
// object templates and the scenes. Safe to call more than once (a second call re-registers the
// same things).

void RegisterGameContent();
