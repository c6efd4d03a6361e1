/*
 * Runs one editor interface frame and paints it only when its picture may differ from what the
 * window shows. After rendering, the frame paints when mustPaint is set, when a kept drawing was
 * repainted, or when the draw data differ from the copy in `painted`; paintInterface then clears
 * the whole client area and draws the interface.
 */
#include "editor/editor_frame.h"

#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl2.h>

#include "playback/playback_clock.h"
#include "editor/autosave_notice.h"
#include "editor/interface_change.h"
#include "editor/kept_drawing.h"
#include "editor/shader_log_window.h"
#include "editor/timeline_window.h"
#include "editor/track_window.h"
#include "editor/value_windows.h"
#include "editor/window_placement.h"
#include "gpu/gl_entry_points.h"
#include "platform/interface_backend.h"

// The bytes of the draw data last compared; each frame's data are checked against it and replace
// it when they differ.
static DrawDataCopy painted;

static void paintInterface() {
    glViewport(0, 0, clientRect.right - clientRect.left, clientRect.bottom - clientRect.top);
    glClearColor(0.45f, 0.55f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ep::glUseProgram(0);  // the interface is drawn by the fixed-function pipeline
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

EditorFrameResult runEditorFrame(bool mustPaint) {
    ImGui_ImplOpenGL2_NewFrame();  // makes the font texture on the first frame
    interfaceBackendNewFrame();
    ImGui::NewFrame();
    placeInterfaceWindows();

    drawTimelineWindow();
    // A failed preview returns before EndFrame and Render, so nothing is painted for this frame.
    if (!drawPreviewWindow()) return EditorFrameResult::Failed;
    drawKeyframeValuesWindow();
    drawCurrentValuesWindow();
    drawTrackWindow();
    drawAutosaveNotice();
    drawShaderLogWindow();

    ImGui::EndFrame();
    ImGui::Render();

    // A kept picture painted anew changes pixels under the same draw data.
    const bool keptRepainted = takeKeptDrawingRepainted();
    const bool changed = drawDataChanged(*ImGui::GetDrawData(), &painted);
    if (!mustPaint && !changed && !keptRepainted) return EditorFrameResult::Unchanged;
    paintInterface();
    return EditorFrameResult::Painted;
}

bool drawEditorFrame() { return runEditorFrame(true) != EditorFrameResult::Failed; }
