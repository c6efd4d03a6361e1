#include "gpu/compiler_style_log.h"

#include <cctype>

namespace {

// Digits at `at`, moved past; false when there are none.
bool readDigits(const std::string& text, size_t* at, std::string* digits) {
    size_t start = *at;
    while (*at < text.size() && std::isdigit((unsigned char)text[*at])) ++*at;
    *digits = text.substr(start, *at - start);
    return !digits->empty();
}

bool readText(const std::string& text, size_t* at, const char* expected) {
    for (const char* c = expected; *c; ++c, ++*at)
        if (*at >= text.size() || text[*at] != *c) return false;
    return true;
}

// "0:12(5): rest" (Mesa) or "0(12) : rest": the line, the column if any, and where the rest starts.
bool driverPlace(const std::string& line, std::string* number, std::string* column, size_t* rest) {
    size_t at = 0;
    std::string source;
    if (!readDigits(line, &at, &source)) return false;
    size_t mesa = at;
    if (readText(line, &mesa, ":") && readDigits(line, &mesa, number) && readText(line, &mesa, "(") &&
        readDigits(line, &mesa, column) && readText(line, &mesa, "):")) {
        *rest = mesa;
        return true;
    }
    size_t other = at;
    column->clear();
    if (readText(line, &other, "(") && readDigits(line, &other, number) && readText(line, &other, ")")) {
        while (other < line.size() && line[other] == ' ') ++other;
        if (readText(line, &other, ":")) {
            *rest = other;
            return true;
        }
    }
    return false;
}

std::string placedLine(const std::string& path, const std::string& line) {
    std::string number, column;
    size_t rest = 0;
    if (!driverPlace(line, &number, &column, &rest)) return path + ": " + line;
    while (rest < line.size() && line[rest] == ' ') ++rest;
    std::string place = path + ":" + number + ":";
    if (!column.empty()) place += column + ":";
    return place + " " + line.substr(rest);
}

}  // namespace

std::string compilerStyleLog(const std::string& path, const std::string& message) {
    size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string ending = "\n" + name;
    if (message.size() < ending.size() || message.compare(message.size() - ending.size(), ending.size(), ending) != 0)
        return message;
    const std::string log = message.substr(0, message.size() - ending.size());
    std::string out;
    size_t start = 0;
    while (start <= log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) {
            if (!out.empty()) out += "\n";
            out += placedLine(path, line);
        }
        start = end + 1;
    }
    // A driver that says nothing still failed the build of this file.
    return out.empty() ? path + ": the driver gave no log" : out;
}
