/*
 * Answers whether the pointer is dragging an interface item, and draws the "draft" mark: a
 * translucent black rounded box with amber text over the top-left corner of the item just drawn.
 */
#include "editor/draft_preview.h"

#include <imgui.h>

#include <cstdio>

#include "editor/frame_readout.h"
#include "platform/pointer_buttons.h"
#include "scene/frame_reuse.h"

bool interfaceItemDragged() {
    // The context is checked first, so the call returns false before the interface exists; the
    // held button keeps an item that is active without a drag from counting.
    return ImGui::GetCurrentContext() != nullptr && ImGui::IsAnyItemActive() && pointerLeftButtonHeld();
}

void drawDraftMark() {
    char share[16];
    formatShare(draftShownSteps(), share, sizeof share);
    char text[32];
    std::snprintf(text, sizeof text, "draft %s", share);
    const ImVec2 corner = ImGui::GetItemRectMin();
    const ImVec2 size = ImGui::CalcTextSize(text);
    const ImVec2 pad(6.0f, 3.0f);
    // The text sits two pads in from the corner and the box reaches one pad around it, so with pad
    // (6, 3) the box starts at corner + (6, 3).
    const ImVec2 textAt(corner.x + 2.0f * pad.x, corner.y + 2.0f * pad.y);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(ImVec2(textAt.x - pad.x, textAt.y - pad.y),
                            ImVec2(textAt.x + size.x + pad.x, textAt.y + size.y + pad.y), IM_COL32(0, 0, 0, 160),
                            3.0f);
    drawList->AddText(textAt, IM_COL32(255, 210, 90, 255), text);
}
