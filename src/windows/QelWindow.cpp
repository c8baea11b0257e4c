/*
 * Composes a window in its own sheets and puts it on the board. Setup must come first, as it fixes
 * the layout and draws the skin into SkinImage. Items then go into Contents, a ring with one row
 * more than is visible, and DrawSlot or ComposeScroll builds Image from the skin and the ring.
 * Update, once a frame, runs the animations and lets MoveCursor start a scroll. Close only begins
 * the closing; Update calls Hide when it has run out.
 */
#include "windows/QelWindow.h"

#include <algorithm>
#include <cstring>

#include "graphics/GR_System.h"
#include "graphics/VesperBoard.h"
#include "input/MultiInput.h"
#include "shell/Singletons.h"
#include "windows/WindowsAccess.h"
#include "world/QelgSystem.h"

namespace {

// The % operator keeps the sign of a, so a value below 0 is lifted into the range: -4 in 80 gives
// 76. A ring without size gives 0 instead of a division by zero.
int32_t FloorMod(int32_t a, int32_t n) {
  if (n <= 0) return 0;
  const int32_t m = a % n;
  return m < 0 ? m + n : m;
}

uint32_t RepeatedKeys() { return HasMultiInput() ? MultiInput().Repeated() : 0; }

}  // namespace

// Copies one byte per pixel but no palette or opacity, so Setup has to set those itself.
void CopySheetPixels(TVesperSheet& dest, const TVesperSheet& source) {
  dest.SetSize(source.Width(), source.Height());
  const size_t n = static_cast<size_t>(source.Width()) * static_cast<size_t>(source.Height());
  if (n > 0) std::memcpy(dest.Pixels(), source.Pixels(), n);
}

TQelWindow::TQelWindow() = default;
TQelWindow::~TQelWindow() = default;

TQelSystemGraphic& TQelWindow::SystemGraphic() const { return Graphic ? *Graphic : QelSystemGraphic(); }

TVesperRect TQelWindow::ItemRect(int32_t index) const {
  const int32_t c = index % Columns, r = index / Columns;
  const int32_t left = c * ColumnWidth + ItemLeft - 4;
  const int32_t top = (r - TopRow) * RowHeight + ItemTop;
  return {left, top, left + ItemWidth + 8, top + ItemHeight};
}

// The ring row does not depend on TopRow, so a drawn row keeps its place while the list scrolls:
// with 4 visible rows, row 6 lies in ring row 6 % 5 = 1.
TVesperRect TQelWindow::ContentRect(int32_t index) const {
  const int32_t c = index % Columns, r = index / Columns;
  const int32_t left = c * ColumnWidth + ItemLeft - 4;
  const int32_t top = RingRow(r) * RowHeight + ItemTop;
  return {left, top, left + ItemWidth + 8, top + ItemHeight};
}

int32_t TQelWindow::RingRow(int32_t row) const { return FloorMod(row, VisibleRows + 1); }

void TQelWindow::DrawItem(int32_t, int32_t, int32_t) {}
void TQelWindow::CustomNavigate() {}

void TQelWindow::Setup(int32_t x, int32_t y, int32_t width, int32_t height, bool animated) {
  const bool small = WindowScene() == snBattle && SmallBattleWindows();
  X = x;
  Y = y;
  Width = std::max(0, width);
  Height = std::max(0, height);
  RowHeight = small ? 15 : 16;
  ItemTop = small ? 3 : 8;
  ItemHeight = small ? 14 : 16;
  // The caller sets Columns before Setup and the real ItemCount after it, since the count below is
  // just one per visible row. Height 80 with rows of 16 gives (80 - 16) / 16 = 4.
  if (Columns < 1) Columns = 1;
  ColumnWidth = Width / Columns;
  VisibleRows = std::max(0, (Height - 16) / RowHeight);
  ItemLeft = 8;
  ItemWidth = ColumnWidth - 16;
  ItemCount = VisibleRows;
  Cursor = TopRow = 0;
  ScrollOffset = 0;
  Active = InputEnabled = false;
  CursorTimer = FrameCount = 0;
  LineTop = 8;
  LineHeight = 16;
  Transparent = HasQelgSystem() ? QelgSystem().MessageTransparent : 0;

  TQelSystemGraphic& g = SystemGraphic();
  const uint8_t scene = WindowScene();
  const bool translucent = TranslucentBattleWindows() && (scene == snField || scene == snBattle);
  // The skin drawing of the last setup serves again while the size, the
  // skin (its colour stamp changes on every load) and the mode are the same.
  const TSkinKey key{&g, g.Skin.ColorStamp, g.Tiled, translucent};
  // Has to be worked out before Backing is resized below. Hide empties Backing but not DrawnFrame,
  // so a window set up again after hiding is drawn anew.
  const bool drawn = key == DrawnSkin && DrawnFrame.Width() == Width && DrawnFrame.Height() == Height &&
                     Backing.Width() == Width && Backing.Height() == Height;
  Image.SetSize(Width, Height);
  SkinImage.SetSize(Width, Height);
  Backing.SetSize(Width, Height);
  Contents.SetSize(Width, Height + RowHeight);

  Image.Transparent = true;
  Image.Palette = g.Skin.Palette;
  Image.UpdateColors();
  Translucent = translucent;
  DrawnSkin = key;
  if (drawn) {
    CopySheetPixels(Image, DrawnFrame);
  } else {
    Image.FillRect(Image.GetBounds(), 0);
    if (Translucent)
      g.DrawWindowFrame(Image, 0, 0, Width, Height);
    else
      g.DrawWindow(Image, 0, 0, Width, Height);
    CopySheetPixels(DrawnFrame, Image);
  }
  CopySheetPixels(SkinImage, Image);
  Contents.Clear();
  Contents.Transparent = true;

  if (!drawn) {
    Backing.FillRect(Backing.GetBounds(), 0);
    if (Translucent) {
      Backing.Palette = g.Skin.Palette;
      Backing.UpdateColors();
      Backing.Opacity = kBackingOpacity;
      g.DrawWindowBackground(Backing, 0, 0, Width, Height);
    }
  }

  OpenFrame = animated ? 1 : kOpenFrames;
  // Takes back a close asked for since the last Update. A closing further on runs to its end, and
  // Update then keeps the window because OpenFrame is no longer 0.
  if (CloseFrame == 1) CloseFrame = 0;
}

void TQelWindow::Open(int32_t x, int32_t y, int32_t width, int32_t height, bool animated) {
  Setup(x, y, width, height, animated);
  Refresh();
}

void TQelWindow::DrawSlot(int32_t index, bool withCursor) {
  if (!HasImage()) return;
  // The skin wipes the old cursor box, then the cursor goes under the item. Without input the box
  // holds still on image 1.
  const TVesperRect r = ItemRect(index);
  Image.Draw(r.Left, r.Top, SkinImage, r);
  if (Active && withCursor) {
    const int image = InputEnabled ? (CursorTimer / kBlinkFrames) % 2 : 1;
    SystemGraphic().DrawCursorBox(Image, r, image);
  }
  Image.Draw(r.Left, r.Top, Contents, ContentRect(index));
}

// Only what DrawItem draws comes back; text put in by DrawText is wiped with the ring.
void TQelWindow::Refresh() {
  if (!HasImage()) return;
  CopySheetPixels(Image, SkinImage);
  Contents.FillRect(Contents.GetBounds(), 0);
  const int32_t n = VisibleRows * Columns;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = TopRow * Columns + k;
    if (i < ItemCount) {
      const TVesperRect cr = ContentRect(i);
      DrawItem(cr.Left + 4, cr.Top, i);
    }
    DrawSlot(i, false);
  }
}

// Scrolls no further than needed: with 4 visible rows and one column, going from the top to index
// 7 makes TopRow 7 - 4 + 1 = 4.
void TQelWindow::SetCursor(int32_t index) {
  DrawSlot(Cursor, false);
  Cursor = std::clamp(index, 0, std::max(0, ItemCount - 1));
  if (Cursor < TopRow * Columns) SetTopRow(Cursor / Columns);
  if (Cursor >= (TopRow + VisibleRows) * Columns) SetTopRow(std::max(0, Cursor / Columns - VisibleRows + 1));
}

void TQelWindow::SetTopRow(int32_t row) {
  TopRow = row;
  Refresh();
}

// Input needs an active window: switching off here clears both flags, and SetInput(true) sets
// both. SetInput(false) leaves Active alone, so the cursor box can stay.
void TQelWindow::SetActive(bool flag) {
  Active = flag;
  if (!flag) InputEnabled = false;
  CursorTimer = 0;
  DrawSlot(Cursor, true);
}

void TQelWindow::SetInput(bool flag) {
  InputEnabled = flag;
  if (flag) Active = true;
  CursorTimer = 0;
  DrawSlot(Cursor, true);
}

void TQelWindow::MoveCursor() {
  const uint32_t keys = RepeatedKeys();
  const bool down = keys & ButtonBit(btDown), up = keys & ButtonBit(btUp);
  if (Columns != 1) {
    // With two columns, five items and two visible rows, Down from item 3 reaches item 4 while the
    // last row is still hidden below; once that row is in view the cursor stays put.
    if (down && (Cursor < ItemCount - Columns || (TopRow + VisibleRows) * Columns < ItemCount))
      Cursor = std::min(ItemCount - 1, Cursor + Columns);
    if (up && Cursor >= Columns) Cursor = std::max(0, Cursor - Columns);
    if (keys & ButtonBit(btRight)) Cursor = std::min(ItemCount - 1, Cursor + 1);
    if (keys & ButtonBit(btLeft)) Cursor = std::max(0, Cursor - 1);
  } else if (CustomNavigation) {
    CustomNavigate();
  } else if (ItemCount > VisibleRows) {
    if (down) Cursor = std::min(ItemCount - 1, Cursor + 1);
    if (up) Cursor = std::max(0, Cursor - 1);
  } else if (ItemCount > 0) {
    // A list that fits wraps around; an empty one has nowhere to go.
    if (down) Cursor = (Cursor + 1) % ItemCount;
    if (up) Cursor = (Cursor + ItemCount - 1) % ItemCount;
  }
  // Right or Down in an empty list of several columns can give -1 above.
  if (Cursor < 0) Cursor = 0;
  if (Cursor < TopRow * Columns)
    ScrollUp();
  else if (Cursor >= (TopRow + VisibleRows) * Columns)
    ScrollDown();
}

void TQelWindow::ScrollRow(int32_t row) {
  for (int32_t c = 0; c < Columns; ++c) {
    const int32_t i = row * Columns + c;
    const TVesperRect cr = ContentRect(i);
    Contents.FillRect(cr, 0);
    if (i < ItemCount) DrawItem(cr.Left + 4, cr.Top, i);
  }
}

// ScrollRow fills the spare ring row before TopRow changes, so the rows on show stay intact. The
// offset of one row height makes the slide begin at the old view.
void TQelWindow::ScrollDown() {
  ScrollRow(TopRow + VisibleRows);
  ++TopRow;
  ScrollOffset = -RowHeight;
}

void TQelWindow::ScrollUp() {
  ScrollRow(TopRow - 1);
  --TopRow;
  ScrollOffset = RowHeight;
}

void TQelWindow::ComposeScroll() {
  if (!HasImage()) return;
  CopySheetPixels(Image, SkinImage);
  const int32_t ring = (VisibleRows + 1) * RowHeight;
  const int32_t band = VisibleRows * RowHeight;
  if (ring <= 0 || band <= 0) return;
  // With 4 rows of 16, TopRow 2 and ScrollOffset -4, start is 28 of 80: the 52 pixels up to the
  // ring's end go first, the other 12 come from its beginning.
  const int32_t start = FloorMod(RingRow(TopRow) * RowHeight + ScrollOffset, ring);
  const int32_t first = std::min(band, ring - start);
  Image.Draw(0, ItemTop, Contents, {0, ItemTop + start, Width, ItemTop + start + first});
  if (first < band) Image.Draw(0, ItemTop + first, Contents, {0, ItemTop, Width, ItemTop + band - first});
}

void TQelWindow::Update() {
  ++FrameCount;
  if (CloseFrame >= 1 && CloseFrame <= 8)
    ++CloseFrame;
  else if (OpenFrame >= 1 && OpenFrame <= 7)
    ++OpenFrame;
  if (CloseFrame >= 8) {
    if (OpenFrame == 0) Hide();
    CloseFrame = 0;
  }
  if (!IsOpen() || !Active) return;
  // Keys are not read while a scroll is running; a slide of 16 pixels takes four updates, counting
  // the one that starts it.
  if (ScrollOffset == 0) {
    if (InputEnabled) {
      const int32_t old = Cursor;
      MoveCursor();
      if (Cursor != old) {
        PlayWindowSound(TSystemSoundSlot::Cursor);
        DrawSlot(old, false);
        CursorTimer = 0;
      }
    }
    if (CursorTimer % kBlinkFrames == 0) DrawSlot(Cursor, true);
    ++CursorTimer;
  }
  if (ScrollOffset != 0) {
    ScrollOffset = ScrollOffset > 0 ? std::max(ScrollOffset - kScrollStep, 0)
                                    : std::min(ScrollOffset + kScrollStep, 0);
    if (ScrollOffset == 0) {
      // Draw recomposes only while the offset is not 0, so the resting picture is made here. The
      // timer at 0 brings the cursor box back on the next update.
      ComposeScroll();
      CursorTimer = 0;
      DrawSlot(Cursor, false);
    }
  }
}

// At height 80, OpenFrame 1 gives 40, which leaves no height at all, 5 gives 17 and 8 gives 0;
// CloseFrame 1 gives 5.
int32_t TQelWindow::AnimationInset() const {
  double f;
  if (CloseFrame == 8)
    f = 0.5;
  else if (CloseFrame >= 1 && CloseFrame <= 7)
    f = CloseFrame / 7.0 * 0.5;
  else if (OpenFrame >= 1)
    f = (1.0 - (OpenFrame - 1) / 7.0) * 0.5;
  else
    f = 0.5;
  return static_cast<int32_t>(Height * f);
}

void TQelWindow::Draw(TVesperBoard& board) {
  if (!HasImage()) return;
  if (ScrollOffset != 0) ComposeScroll();
  const int32_t s = AnimationInset();
  const TVesperRect target{X, Y + s, X + Width, Y + Height - s};
  if (Transparent == 0 && Translucent) board.StretchDraw(target, Backing, Backing.GetBounds());
  board.StretchDraw(target, Image, Image.GetBounds());
  if ((FrameCount / 20) % 2 == 0) {
    TQelSystemGraphic& g = SystemGraphic();
    if (TopRow > 0) g.DrawUpArrow(board, X + Width / 2 - 8, Y);
    if ((TopRow + VisibleRows) * Columns < ItemCount) g.DrawDownArrow(board, X + Width / 2 - 8, Y + Height - 8);
  }
}

void TQelWindow::DrawText(int32_t x, int32_t y, bool showNow, int32_t colour, std::string_view text) {
  if (!HasImage()) return;
  SystemGraphic().DrawText(Contents, x, y, colour, text);
  // Ring and window coordinates agree only while TopRow is 0. The band is 6 pixels per byte plus
  // one, 19 for three bytes, and the cap keeps the product in range.
  if (showNow && TopRow == 0) {
    const auto w = static_cast<int32_t>(std::min<size_t>(text.size(), 4096)) * 6 + 1;
    Image.Draw(x, y + 2, Contents, TVesperRect::Sized(x, y + 2, w, 13));
  }
}

void TQelWindow::Close() {
  if (!HasImage()) return;
  // Refresh takes the cursor box off the image before it shrinks, and OpenFrame 0 lets Update hide
  // the window at the end.
  Refresh();
  SetActive(false);
  OpenFrame = 0;
  CloseFrame = 1;
}

void TQelWindow::Hide() {
  SetActive(false);
  OpenFrame = 0;
  CloseFrame = 0;
  Image.SetSize(0, 0);
  SkinImage.SetSize(0, 0);
  Contents.SetSize(0, 0);
  Backing.SetSize(0, 0);
}
