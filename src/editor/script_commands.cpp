#include "editor/script_commands.h"

#include <cstdio>
#include <vector>

#include "editor/track_state.h"
#include "timeline/keyframe_snapshot.h"
#include "timeline/pending_values.h"
#include "timeline/script_file.h"
#include "timeline/timeline.h"

namespace {

const char* const kScriptFile = "script.txt";

struct ScriptCommands {
    ScriptNote note;
    bool fileRead = false;       // the file's list is known
    KeyframeSnapshot onDisk;     // the list as last saved or loaded; none: no file known
};

ScriptCommands commands;

std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    return local;
}

// What "script.txt" holds, read into the snapshot; the list is not touched.
void readFileAside() {
    commands.fileRead = true;
    std::vector<Keyframe> onDisk;
    if (readScriptFile(kScriptFile, &onDisk)) commands.onDisk.take(onDisk);
}

}  // namespace

std::string scriptDoneText(const char* action, const char* file, size_t keyframes, const std::tm& when) {
    char text[256];
    std::snprintf(text, sizeof text, "%s %s: %zu keyframe%s, %02d:%02d", action, file, keyframes,
                  keyframes == 1 ? "" : "s", when.tm_hour, when.tm_min);
    return text;
}

std::string scriptFailedText(const char* action, const char* file, const std::string& why) {
    return std::string("could not ") + action + " " + file + ": " + why;
}

void saveScriptCommand() {
    applyPendingValues();
    std::string why;
    commands.fileRead = true;
    if (saveScriptFile(kScriptFile, &why) != 0) {
        sayScriptFileFailure("save", kScriptFile, why);
        commands.note = {scriptFailedText("save", kScriptFile, why), true};
        sayInTrack(commands.note.text);
        return;
    }
    commands.onDisk.take(timeLine.keyframes);
    commands.note = {scriptDoneText("saved", kScriptFile, timeLine.keyframes.size(), localNow()), false};
    sayInTrack(commands.note.text);
}

void loadScriptCommand() {
    applyPendingValues();
    std::string why;
    commands.fileRead = true;
    if (!loadScriptFile(kScriptFile, &why)) {
        commands.note = {scriptFailedText("load", kScriptFile, why), true};
        sayInTrack(commands.note.text);
        return;
    }
    commands.onDisk.take(timeLine.keyframes);
    commands.note = {scriptDoneText("loaded", kScriptFile, timeLine.keyframes.size(), localNow()), false};
    sayInTrack(commands.note.text);
}

const ScriptNote& scriptCommandNote() { return commands.note; }

bool listDiffersFromScript() {
    if (!commands.fileRead) readFileAside();
    return !commands.onDisk.matches(timeLine.keyframes);
}

void resetScriptCommands() { commands = ScriptCommands(); }
