#pragma once
// The background music rests while something plays over the game (an ad): a counted run-time
// hold, never stored. The player's music switch stays as they set it, so a game that ends in the
// middle of an ad starts the next time with the music the player chose.

class MusicHold {
public:
    MusicHold() = delete;

    // Takes one hold; the first one quiets the music.
    static void Take();
    // Lets one hold go; the last one brings the music back if the player has it on. A release
    // without its hold (an ad of an earlier engine) changes nothing.
    static void Release();
    static bool IsHeld();
    // The music is to be heard now: the player's switch is on and nothing holds it.
    static bool MusicWanted();
    // Forgets every hold; a new ad manager starts with none.
    static void Reset();
};
