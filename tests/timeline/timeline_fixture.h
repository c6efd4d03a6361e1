// Helpers that set the global keyframe list to a known state for a test.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>

#include "file_text.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"

inline Keyframe keyAt(float time, float value = 0.5f) {
    Keyframe k;
    k.time = time;
    for (float& v : k.values) v = value;
    return k;
}

inline void setList(std::initializer_list<Keyframe> keys, int current = 0) {
    timeLine.keyframes.assign(keys.begin(), keys.end());
    currentKeyframe = current;
}

// Runs `write` on a thread other than the main one and waits for it.
template <typename F>
void fromOtherThread(F write) {
    std::thread t(write);
    t.join();
}

inline int keyCount() { return (int)timeLine.keyframes.size(); }

// The list as "Save" would write it.
inline std::string savedScriptText() {
    FILE* f = tmpfile();
    EXPECT_NE(f, nullptr);
    if (!f) return "";
    EXPECT_EQ(saveScript(f), 0);
    std::string text(ftell(f), '\0');
    rewind(f);
    EXPECT_EQ(fread(&text[0], 1, text.size(), f), text.size());
    fclose(f);
    return text;
}

// Reads `text` as "Load" would read a file holding it.
inline void loadScriptText(const std::string& text, ScriptReadNotes* notes = nullptr) {
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    rewind(f);
    loadScript(f, notes);
    fclose(f);
}
