// The "Shared Autosave" notice over the preview, in an interface context of
// its own: the windows placed for one client area, then for smaller ones
// (the editor's window maximised on a 1366 x 768 screen after its first
// frames, a panel taking some of it), the notice with them.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "editor/autosave_notice.h"
#include "editor/window_placement.h"
#include "offscreen_interface.h"

namespace {

struct NoticeFrame {
    ImRect preview;
    ImRect notice;
};

NoticeFrame noticeFrame(ImVec2 area) {
    feedOffscreenInput(area, ImVec2(-1, -1), false);
    ImGui::NewFrame();
    placeInterfaceWindows();
    drawAutosaveNotice();
    ImGui::EndFrame();
    const ImGuiWindow* preview = ImGui::FindWindowByName("Preview Window");
    const ImGuiWindow* notice = ImGui::FindWindowByName("Shared Autosave");
    return {preview ? preview->Rect() : ImRect(), notice ? notice->Rect() : ImRect()};
}

TEST(AutosaveNotice, StaysOverThePreviewWhenTheLayoutMovesIt) {
    createOffscreenInterface();
    setAutosaveNotice("Another editor is working in this folder.");
    // Two frames a size: the second one draws what the first placed.
    for (ImVec2 area : {ImVec2(1920, 1080), ImVec2(1920, 1080), ImVec2(1366, 768), ImVec2(1366, 768), ImVec2(1366, 705),
                        ImVec2(1366, 705), ImVec2(1480, 760), ImVec2(1480, 760)}) {
        const NoticeFrame f = noticeFrame(area);
        EXPECT_TRUE(f.preview.Contains(f.notice)) << area.x << " x " << area.y << ": the notice at " << f.notice.Min.x
                                                  << ", " << f.notice.Min.y << ", the preview to " << f.preview.Max.x
                                                  << ", " << f.preview.Max.y;
    }
    ImGui::DestroyContext();
}

}  // namespace
