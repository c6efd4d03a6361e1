// Mailbox for keyframe values written from another thread.
//
// postPendingValue does constant work with atomic operations and no lock;
// applyPendingValues, on the main thread, stores every parked value into the
// current keyframe (the latest value per index wins) and empties the mailbox.
// The main loop calls applyPendingValues once per frame before anything reads
// the values; the list operations call it before they change the list. Each
// value applied is reported to the keyframe history with its arrival time,
// after the history has filed whatever else changed before it.
#pragma once

void postPendingValue(int index, float value);
void applyPendingValues();
