// MIDI input (being written): controllers edit the current keyframe live.
#pragma once
