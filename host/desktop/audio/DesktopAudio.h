#pragma once
// Chooses and installs the desktop host's audio players: recorders for a headless run, SDL2_mixer
// in a window. Without an audio device the slots stay empty and the game is silent (one log line).

// Returns whether real audio output is installed.
bool installDesktopAudio(bool headless);
