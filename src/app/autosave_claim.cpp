/*
 * Takes the lock beside the autosave file. Only when another process holds it does it warn on
 * standard error and hand the same text to the editor's notice.
 */
#include "app/autosave_claim.h"

#include <cstdio>

#include "editor/autosave_notice.h"
#include "platform/file_lock.h"

void claimAutosave() {
    int holder = 0;
    if (lockBeside("script.autosave.txt", &holder) != FileLockResult::HeldByOther) return;
    char text[256];
    std::snprintf(text, sizeof text,
                  "Another editor (process %d) is working in this folder. Both write \"script.autosave.txt\" when "
                  "they end: the last one to quit wins.",
                  holder);
    std::fprintf(stderr, "%s\n", text);
    setAutosaveNotice(text);
}
