// The Dear ImGui context: made at start-up in both modes, torn down at shutdown.
//
// createInterfaceContext makes the context current, initialises the platform
// binding (SDL2, through src/platform) and the OpenGL2 renderer binding, and
// selects the dark colour style. The renderer binding's initialisation only
// records it: its font texture is made by the first editor frame
// (ImGui_ImplOpenGL2_NewFrame), so the editor calls the two bindings' new
// frames and nothing else of their set-up. In player mode the context has no
// settings file, so a player run never writes "imgui.ini"; in editor mode it
// keeps the library's default, "imgui.ini" in the working directory, and
// the binding queues its input (interface_backend.h): the editor's frames
// can be slow, and no key or click may be lost to one.
//
// destroyInterfaceContext runs the teardown in this order: the renderer
// binding (deleting its font texture if one was made, with the GL context
// still current), the platform binding, the context (which writes
// "imgui.ini" when an interface frame ran). Main thread; safe to call when
// nothing exists.
#pragma once

// 0 on success; -1 when the platform binding could not be initialised (there
// is no window), with the context already torn down again.
int createInterfaceContext(bool editorMode);
void destroyInterfaceContext();
// True from createInterfaceContext until destroyInterfaceContext.
bool interfaceContextExists();
