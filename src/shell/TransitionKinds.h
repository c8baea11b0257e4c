// The screen transitions a scene runs between its old and new picture,
// numbered as the database and the event commands store them. Every kind
// but the fade and the instant one takes 41 frames.
#pragma once

inline constexpr int trFade = 0;  // brightness by 3 per frame; a cross-fade when already lit
inline constexpr int trDissolve = 1;  // random 4 x 4 blocks
inline constexpr int trDissolveDown = 2;  // blocks from top to bottom
inline constexpr int trDissolveUp = 3;  // blocks from bottom to top
inline constexpr int trBlinds = 4;  // venetian blinds
inline constexpr int trInterlacedRows = 5;  // rows from the top and the bottom
inline constexpr int trInterlacedColumns = 6;  // columns from the left and the right
inline constexpr int trClosingBorder = 7;
inline constexpr int trOpeningRectangle = 8;
inline constexpr int trScrollUp = 9;
inline constexpr int trScrollDown = 10;
inline constexpr int trScrollLeft = 11;
inline constexpr int trScrollRight = 12;
inline constexpr int trVerticalSplit = 13;
inline constexpr int trHorizontalSplit = 14;
inline constexpr int trFourWaySplit = 15;
inline constexpr int trZoom = 16;  // on the hero on the field, else on the centre
inline constexpr int trMosaic = 17;
inline constexpr int trWave = 18;
inline constexpr int trInstant = 19;
inline constexpr int trNone = 20;  // and above: the picture stays for 41 frames
