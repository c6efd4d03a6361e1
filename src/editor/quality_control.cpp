#include "editor/quality_control.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>


namespace {

FrameQuality quality = FrameQuality::Auto;

struct Choice {
    FrameQuality quality;
    const char* label;
};
const Choice kChoices[] = {{FrameQuality::Auto, "Auto"}, {FrameQuality::Full, "Full"}, {FrameQuality::Draft, "Draft"}};


void* openEntry(ImGuiContext*, ImGuiSettingsHandler*, const char* name) {
    // Any non-null pointer marks the entry as ours; there is only the one.
    return std::strcmp(name, "Preview") == 0 ? (void*)&quality : nullptr;
}

void readLine(ImGuiContext*, ImGuiSettingsHandler*, void*, const char* line) {
    const char* key = "Quality=";
    if (std::strncmp(line, key, std::strlen(key)) == 0) qualityFromName(line + std::strlen(key), &quality);
}

void writeAll(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out) {
    out->appendf("[%s][Preview]\nQuality=%s\n\n", handler->TypeName, qualityName(quality));
}


}  // namespace

float qualityControlWidth() {
    const ImGuiStyle& style = ImGui::GetStyle();
    float width = ImGui::CalcTextSize("Quality").x;
    for (const Choice& c : kChoices)
        width += style.ItemSpacing.x + ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(c.label).x;
    return width;
}

const char* qualityName(FrameQuality q) {
    for (const Choice& c : kChoices)
        if (c.quality == q) return c.label;
    return "Auto";
}

bool qualityFromName(const char* name, FrameQuality* q) {
    for (const Choice& c : kChoices) {
        const size_t length = std::strlen(c.label);
        // The line may end in blanks or a carriage return (a file edited elsewhere).
        if (std::strncmp(name, c.label, length) == 0 && std::strspn(name + length, " \t\r\n") == std::strlen(name + length)) {
            *q = c.quality;
            return true;
        }
    }
    return false;
}

FrameQuality chosenQuality() { return quality; }

void registerQualitySetting() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || ImGui::FindSettingsHandler("Editor") != nullptr) return;
    ImGuiSettingsHandler handler;
    handler.TypeName = "Editor";
    handler.TypeHash = ImHashStr("Editor");
    handler.ReadOpenFn = openEntry;
    handler.ReadLineFn = readLine;
    handler.WriteAllFn = writeAll;
    context->SettingsHandlers.push_back(handler);
}

void drawQualityControl() {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Quality");
    for (const Choice& c : kChoices) {
        ImGui::SameLine();
        if (ImGui::RadioButton(c.label, quality == c.quality) && quality != c.quality) {
            quality = c.quality;
            ImGui::MarkIniSettingsDirty();
        }
    }
}
