#include "capture/capture_session.h"

void abandonCaptureSession(CaptureSession* session) { abandonVideoPipe(&session->pipe); }
