// What the platform layer's own files share about the main window: its SDL
// handles, for the interface backend. Never included outside src/platform.
#pragma once
#include <SDL.h>

SDL_Window* sdlMainWindow();      // null while no window exists
SDL_GLContext sdlMainContext();   // null while no context exists
