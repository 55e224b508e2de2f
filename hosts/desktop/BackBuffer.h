#pragma once
// What the window's back buffer holds after a swap, as its EGL surface tells
// (SDL draws through EGL on Android, Wayland, and on X11 when asked): the
// picture just presented (a swap that preserves it, asked for where the
// surface offers it), a picture of an age the surface reports before each
// frame (EGL_EXT_buffer_age, EGL_KHR_partial_update), or nothing known. The
// renderer redraws only what changed on the first two; on the last it keeps
// the picture in a texture and puts it back.
//
// EGL is opened at run time (SDL opened it already where it draws through
// it); a window on GLX, or a system without EGL, counts as nothing known.
// Every call needs the window's context current.
namespace desktop {

enum class SwapKeeps { Nothing, LastPicture, PictureOfAnAge };

// Looks at the current surface; with `preserve`, asks one that can preserve
// its picture at a swap to do so (a surface made anew, as Android makes one
// when the game comes back, must be asked again).
SwapKeeps backBufferAfterSwap(bool preserve);

// The current back buffer's age: 1, the last picture presented; N, the one
// N swaps ago; 0, unknown (also where the surface does not tell).
int backBufferAge();

}  // namespace desktop
