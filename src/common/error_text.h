// ErrorText: the caller-owned message buffer of every loader and lookup.
//
// A loader that fails writes one message with reportError and returns -1 (or
// non-zero); the caller decides whether to show it. reportError formats like
// printf, writes from the start of the buffer, never past `size` bytes
// (terminator included), and yields the length written or -1 when the
// formatting itself fails. appendError does the same after the text already
// in the buffer. Any thread; no state of its own.
#pragma once
#include <cstddef>

enum { kErrorTextSize = 0x8000 };
typedef char ErrorText[kErrorTextSize];

int reportError(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int appendError(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
