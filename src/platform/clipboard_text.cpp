// The running program's clipboard text, through SDL (see clipboard.h).
#include <SDL.h>

#include "platform/clipboard.h"

int setClipboardText(const char* text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return -1;
    return SDL_SetClipboardText(text) == 0 ? 0 : -1;
}

bool getClipboardText(std::string* text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return false;
    char* held = SDL_GetClipboardText();
    if (!held) return false;
    *text = held;
    SDL_free(held);
    return !text->empty();
}
