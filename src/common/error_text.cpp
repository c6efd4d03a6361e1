#include "common/error_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

static int formatBounded(char* buffer, size_t size, const char* format, va_list args) {
    if (size == 0) return -1;
    int n = vsnprintf(buffer, size, format, args);
    if (n < 0) {
        buffer[0] = 0;
        return -1;
    }
    // vsnprintf reports the length it wanted; report what actually landed.
    return (size_t)n < size ? n : (int)(size - 1);
}

int reportError(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = formatBounded(buffer, size, format, args);
    va_end(args);
    return n;
}

int appendError(char* buffer, size_t size, const char* format, ...) {
    size_t used = strnlen(buffer, size);
    if (used >= size) return -1;
    va_list args;
    va_start(args, format);
    int n = formatBounded(buffer + used, size - used, format, args);
    va_end(args);
    return n < 0 ? -1 : (int)used + n;
}
