#pragma once
// How the auction's pictures are drawn.
//
// The auction stretches its storage, bidders, boxes and big items by W/2048 across
// and H/1536 up, so a 2:1 phone widens them by 1.5 against a 4:3 tablet. They are
// drawn kWideArt times narrower than their true shape, so that they look right on
// the phones most players hold (16:9 to 20:9). A screen that shows one of them with
// one scale for both directions (the reveal's box and big item) widens it by
// kWideArt again.
constexpr float kWideArt = 1.5f;

// Big-item pictures are drawn large, so that the reveal shows them sharp on a
// tablet; in a storage they stand as tall as a picture kBigItemStorageHeight
// pixels high would.
constexpr float kBigItemPictureHeight = 768.0f;
constexpr float kBigItemStorageHeight = 360.0f;
