// Small text helpers the test suites share: whether a text holds a part, and
// a file's whole content ("" when it cannot be read).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
