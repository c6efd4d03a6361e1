// The signals that end a capture in order: Ctrl+C (SIGINT), SIGTERM and a
// hang-up (SIGHUP, the terminal closed) are noted, and the frame loop stops
// after the frame in hand; a reader that went away (SIGPIPE) fails a write
// instead of ending the process.
//
// Installed once when the capture starts; the handler only stores the
// signal's number, read on the main thread.
#pragma once

void installCaptureSignalHandlers();
// The signal that asked to stop; 0 while none did.
int captureStopSignal();
// As a shell reports a process ended by that signal: 130 for Ctrl+C, 143
// for SIGTERM, 129 for SIGHUP.
int captureStoppedStatus();
