// The editor's side of draft frames: whether the user is dragging an
// interface item (a value or time slider, a marker, the playhead: any item
// Dear ImGui holds active while the left button is down), and the small
// "draft" mark over the preview while a draft is shown, with its share
// ("draft 1/16").
// Main thread, with the interface context current.
#pragma once

// Asked before the frame is drawn: the interface's active item comes from the
// last interface frame, the button from the events drained since, so the
// first frame after a release is already known to be final.
bool interfaceItemDragged();
// Over the item just drawn (the preview image), at its top-left corner.
void drawDraftMark();
