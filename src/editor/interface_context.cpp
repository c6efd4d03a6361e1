#include "editor/interface_context.h"

#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl2.h>

#include "editor/quality_control.h"
#include "editor/track_session.h"
#include "editor/window_placement.h"
#include "platform/interface_backend.h"

namespace {
bool rendererInitialised = false;
}

int createInterfaceContext(bool editorMode) {
    if (ImGui::GetCurrentContext()) return 0;
    ImGui::CreateContext();
    // Only an editor run keeps window placement between runs.
    if (!editorMode) ImGui::GetIO().IniFilename = nullptr;
    registerQualitySetting();  // before the first frame reads the settings file
    registerTrackSession();
    if (!interfaceBackendInit(editorMode)) {  // the editor queues its input: no key is lost to a slow frame
        ImGui::DestroyContext();
        return -1;
    }
    rendererInitialised = ImGui_ImplOpenGL2_Init();
    ImGui::StyleColorsDark();
    return 0;
}

void destroyInterfaceContext() {
    if (!ImGui::GetCurrentContext()) return;
    settleLayoutForSettings();  // before the context writes "imgui.ini"
    if (rendererInitialised) {
        ImGui_ImplOpenGL2_Shutdown();  // deletes the font texture when a frame made it
        rendererInitialised = false;
    }
    interfaceBackendShutdown();
    ImGui::DestroyContext();
}

bool interfaceContextExists() { return ImGui::GetCurrentContext() != nullptr; }
