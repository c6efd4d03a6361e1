// The running program's clipboard text, through SDL (see clipboard.h).
#include <SDL.h>

#include <functional>
#include <string_view>

#include "platform/clipboard.h"

int setClipboardText(const char* text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return -1;
    return SDL_SetClipboardText(text) == 0 ? 0 : -1;
}

ClipboardOffer getClipboardText(std::string* text, size_t most) {
    ClipboardOffer offer;
    text->clear();
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return offer;
    char* held = SDL_GetClipboardText();
    if (!held) return offer;
    const std::string_view all(held);
    offer.length = all.size();
    offer.hash = std::hash<std::string_view>()(all);
    if (offer.length <= most) text->assign(all);
    SDL_free(held);
    return offer;
}
