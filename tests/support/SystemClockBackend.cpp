/*
 * Passes on the headless backend's audio output, with engine/Audio.h included.
 */
#include "SystemClockBackend.h"

#include "engine/Audio.h"

std::unique_ptr<engine::AudioOutput> SystemClockBackend::MakeAudioOutput() { return headless->MakeAudioOutput(); }
