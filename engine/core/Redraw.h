#pragma once
// Whether the next frame must be drawn. The picture on screen stays what it is
// until something that shows in it changes: a node's visual property, the tree,
// a scene switch, a picture's pixels arriving, the window's size. Whatever
// makes such a change calls markFrameDirty(); node setters do it themselves
// for nodes in the running scene. The director draws and presents a frame
// only when the mark is set, and clears it as it draws.
namespace eng {

// Safe from any thread.
void markFrameDirty();
bool isFrameDirty();
// Clears the mark and says whether it was set.
bool takeFrameDirty();

// The picture on screen is gone (the window uncovered, restored, resized, or
// the game back from the background): the next frame is drawn whole and
// presented even where it shows what the last one did. Marks the frame dirty.
void markPictureLost();
// Clears that mark and says whether it was set.
bool takePictureLost();

}  // namespace eng
