#include "scene_gl.h"

#include <unistd.h>

#include "common/error_text.h"
#include "gpu/gl_entry_points.h"
#include "gpu/shader_manager.h"
#include "gpu/texture_manager.h"
#include "platform/window.h"
#include "private_display.h"
#include "scene/particle_cloud.h"

std::string startSceneGl(const char* folder) {
    std::string error;
    if (!startPrivateDisplay("1920x1080x24", &error)) return error;
    const char* step = nullptr;
    if (!createMainWindow(WindowStyle::Player, &step)) return std::string("window: ") + (step ? step : "?");
    static ErrorText errorText;
    if (loadGLEntryPoints(errorText, sizeof errorText) != 0) return errorText;
    if (chdir(folder) != 0) return std::string("no folder ") + folder;
    if (loadShaders(errorText) != 0 || loadTextures(errorText) != 0) return errorText;
    buildParticleCloud();
    return "";
}

void stopSceneGl() {
    destroyMainWindow();
    stopPrivateDisplay();
}
