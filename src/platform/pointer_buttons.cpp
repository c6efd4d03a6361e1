/*
 * Reads SDL's mouse button mask, false until SDL video is initialised.
 */
#include "platform/pointer_buttons.h"

#include <SDL.h>

bool pointerLeftButtonHeld() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
}
