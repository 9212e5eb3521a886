#pragma once
// The sound effects by name (their clips are "sounds/effects/<name>", rendered at build time from
// tools/music/scores/effects): buzzer, right, wrong, tile, stake, win, countup. Each plays only
// while the effects switch of the settings row is on, and nothing waits for it.
#include <string_view>

void PlaySoundEffect(std::string_view name);
