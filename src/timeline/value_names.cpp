#include "timeline/value_names.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "timeline/keyframe.h"

static char names[kValueCount][kValueNameSize];

static void setDefaultNames() {
    for (int i = 0; i < kValueCount; ++i) snprintf(names[i], kValueNameSize, "value %d", i);
}

static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Keeps the trimmed line as the name unless it is empty.
static void takeName(int index, const char* line) {
    while (isBlank(*line)) ++line;
    size_t length = strlen(line);
    while (length > 0 && isBlank(line[length - 1])) --length;
    if (length == 0) return;
    if (length > kValueNameSize - 1) {
        length = kValueNameSize - 1;
        // Never end inside a UTF-8 sequence: step back over its continuation bytes.
        while (length > 0 && ((unsigned char)line[length] & 0xC0) == 0x80) --length;
    }
    memcpy(names[index], line, length);
    names[index][length] = '\0';
}

void loadValueNames(const char* path) {
    setDefaultNames();
    // fopen opens a folder for reading here; only a regular file is a names file.
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return;
    FILE* file = fopen(path, "rb");
    if (!file) return;
    char line[512];
    int index = 0;
    while (index < kValueCount && fgets(line, sizeof line, file)) {
        size_t length = strlen(line);
        bool whole = length > 0 && line[length - 1] == '\n';
        takeName(index++, line);
        // The rest of an overlong line belongs to the same name: skip it.
        int c = 0;
        while (!whole && (c = fgetc(file)) != EOF && c != '\n') {
        }
    }
    fclose(file);
}

const char* valueName(int index) {
    if (index < 0 || index >= kValueCount) return "";
    if (names[index][0] == '\0') setDefaultNames();  // nothing loaded yet
    return names[index];
}
