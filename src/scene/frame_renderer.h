// Frame renderer: one frame of the demonstration at the music time.
//
// renderFrame clears to a dark brown, draws the whole particle cloud with
// "main.gprg" (its uniforms "r", "R" and "time" carry the 18 keyframe values
// interpolated at t; "beat", "bpm" and "beatsPerBar" the piece's tempo),
// multiplies the frame by "vignette.png", and adds the two credits
// "code.png" and "music.png", each for 5 s, at the piece's times and fade
// (piece_timing.h; shipped: 160 and 163 s, max(0.5, 17 - t / 10)). In editor
// mode it draws into the lower-left 1200 x 675 pixels and copies them into the
// texture "renderTarget" for the preview window.
//
// Called through presentFrame (frame_reuse.h) when the main loop needs a new
// frame, and by the capture for every frame; on the main thread with the context
// current, after the loaders and the cloud have run. Programs, textures and
// uniform locations are looked up by name every frame; a lookup that fails
// leaves 0 bound (no program, no texture) and its message is discarded. No GL
// error is queried and nothing is allocated. The frame has no depth: all is
// blended in drawing order. It leaves "SimpleTexture.gprg" current, blending
// on with (GL_ONE, GL_ONE), and the last texture it bound still bound.
#pragma once

// t: the frame's time (the music position narrowed to 32 bits). The credit
// intervals read the full-precision playbackClock.currentTime, the same instant.
void renderFrame(float t);

// The same frame with `steps` 64ths of the cloud from the draft family
// (draft_cloud.h) in place of the whole one, their light made up for the
// points left out, straight into "renderTarget" (draft_light.h), then the
// vignette and the credits with "SimpleTexture.gprg" as above; where the
// light cannot be made up, drawn as above and copied. Only the editor's preview shows it; it has finished drawing
// when the call returns.
void renderDraftFrame(float t, int steps);

// The cloud program's uniforms at t: "r" and "R" from the 18 values
// interpolated there, "time", and the piece's tempo at t as "beat", "bpm"
// and "beatsPerBar" (shader_tempo.h); the overlays' program gets "time" and
// the tempo's three as well. `program` must be current. renderFrame
// uses it, and so do the benchmarks, so both sides fill them alike.
void setCloudUniforms(unsigned program, float t);
