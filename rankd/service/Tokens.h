#pragma once
// Sign-in tokens: 128 random bits from the system's generator, written as 32 hex digits. The
// service keeps only their SHA-256, so a copy of its Redis lets nobody report as a player.

#include <string>
#include <string_view>

namespace rankd {

// A new token; empty when the system's generator fails.
std::string NewToken();
// A new player id: "p" and 16 hex digits.
std::string NewPlayerId();
// True for 32 lowercase hex digits, the only form a token takes.
bool IsTokenForm(std::string_view token);
// The SHA-256 of a token, in hex: what the service keeps.
std::string TokenHash(std::string_view token);
// True for the ids the service hands out (letters, digits, '_' and '-', 1 to 40 of them), so an
// id from outside never reaches a key unchecked.
bool IsPlayerIdForm(std::string_view id);

}  // namespace rankd
