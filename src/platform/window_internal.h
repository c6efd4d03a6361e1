// What the platform layer's own files share about the main window: its SDL
// handles, for the interface backend. Never included outside src/platform.
#pragma once
#include <SDL.h>

SDL_Window* sdlMainWindow();      // null while no window exists
SDL_GLContext sdlMainContext();   // null while no context exists

// Under X11, from creation to destruction of the window: errors about it no
// longer end the process (see window_x11_guard.cpp). x11WindowGone looks at
// one event (may be null) and tells whether the window has been destroyed by
// someone else. Elsewhere these do nothing and report false.
void guardX11Window(SDL_Window* window);
void unguardX11Window();
bool x11WindowGone(const SDL_Event* event);

// SIGHUP as a close request: watchHangup installs the handler (the visible
// windows' programs; SDL itself turns SIGINT and SIGTERM into its quit
// event), takeHangup tells once that one arrived (window_hangup.cpp).
void watchHangup();
bool takeHangup();

// True when SDL draws on X11 and no window manager runs there (nothing would
// carry out a maximise request).
bool x11WithoutWindowManager();
