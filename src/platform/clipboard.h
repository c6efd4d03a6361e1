// The desktop clipboard, written once at exit: text on the X11 CLIPBOARD
// selection that stays readable after the program has ended.
//
// An X selection lives only as long as the client that owns it, so the text is
// served by a detached child process of its own (a few lines of Xlib): it takes
// the CLIPBOARD, answers requests for the text, and ends when another program
// takes the clipboard or the X server goes away. putClipboardText returns once
// the child owns the selection, so a reader started afterwards finds the text.
// The child shares nothing with the caller: no file descriptors, no exit-time
// handlers, a session of its own.
//
// Caller: the MIDI subsystem's exit summary, on the main thread at process
// exit. Returns 0 when the text is on the clipboard, -1 (clipboard left as it
// was) without an X display or when the child cannot take the selection.
// Prints nothing.
//
// While the program runs, setClipboardText and getClipboardText use the
// window system's clipboard through the main window (SDL's calls): the text
// set is offered to other programs as long as this one runs, and the text
// read is what any program offers now. Main thread, with the main window
// made; set: 0 / -1. get: the offer's length in bytes and a hash of it (0
// and 0 when there is no text or no window); the text itself is copied into
// `text` only when it is at most `most` bytes (else `text` is left empty), so
// a caller can refuse a huge text by its length without holding a copy.
#pragma once
#include <cstddef>
#include <string>

struct ClipboardOffer {
    size_t length = 0;
    size_t hash = 0;
};

int setClipboardText(const char* text);
ClipboardOffer getClipboardText(std::string* text, size_t most);

// `serverPid`, when not null, receives the serving process's id (tests).
int putClipboardText(const char* text, int* serverPid);
