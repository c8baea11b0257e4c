// The base of every on-screen box. A window composes itself in its own
// sheets with the window skin: the skin drawing, the items (drawn by the
// derived class into a ring of rows, so a row can scroll in while the others
// still show), the blinking cursor box; once a frame Update animates opening
// and closing, moves the cursor and slides scrolls, and Draw stretches the
// composed image onto the board, opening from and closing to its centre line.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/VesperRect.h"
#include "graphics/VesperSheet.h"

class TVesperBoard;
class TQelSystemGraphic;

class TQelWindow {
 public:
  static constexpr int kOpenFrames = 8;
  static constexpr int kScrollStep = 4;   // pixels a scroll slides per frame
  static constexpr int kBlinkFrames = 10; // cursor image period
  static constexpr int kBackingOpacity = 160;

  TQelWindow();
  virtual ~TQelWindow();
  TQelWindow(const TQelWindow&) = delete;
  TQelWindow& operator=(const TQelWindow&) = delete;

  // Cursor box of an item in window coordinates, scrolling applied.
  virtual TVesperRect ItemRect(int32_t index) const;
  // The same box in the contents ring.
  virtual TVesperRect ContentRect(int32_t index) const;
  // Draws one item into Contents; the base draws nothing.
  virtual void DrawItem(int32_t x, int32_t y, int32_t index);
  // Render the row entering at the bottom / top and start the slide.
  virtual void ScrollDown();
  virtual void ScrollUp();
  // Moves the cursor by the repeating direction keys.
  virtual void MoveCursor();
  // Rebuilds Image from the ring with the current ScrollOffset.
  virtual void ComposeScroll();
  // Up and Down of single-column windows with CustomNavigation.
  virtual void CustomNavigate();
  // Redraws every visible item (without the cursor).
  virtual void Refresh();
  // Disappears at once and releases the images.
  virtual void Hide();
  // Starts the closing animation.
  virtual void Close();
  virtual void Update();
  virtual void Draw(TVesperBoard& board);
  // Text into Contents in a skin colour; with showNow (and no scroll) the
  // text's band is copied onto Image at once.
  virtual void DrawText(int32_t x, int32_t y, bool showNow, int32_t colour, std::string_view text);

  // Lays the window out and draws the skin.
  void Setup(int32_t x, int32_t y, int32_t width, int32_t height, bool animated = false);
  // Setup, then Refresh.
  void Open(int32_t x, int32_t y, int32_t width, int32_t height, bool animated = false);
  bool HasImage() const { return Image.Width() > 0; }
  bool IsOpen() const { return HasImage() && CloseFrame == 0 && OpenFrame == kOpenFrames; }
  // Recomposes one item slot of Image (skin, cursor, item).
  void DrawSlot(int32_t index, bool withCursor);
  // Selects an item (clamped into the list) and scrolls it into view.
  void SetCursor(int32_t index);
  void SetTopRow(int32_t row);
  void SetActive(bool flag);
  void SetInput(bool flag);

  // The skin the window draws with: the registered system graphic unless
  // one is given (tests, tools).
  void UseSystemGraphic(TQelSystemGraphic* graphic) { Graphic = graphic; }
  TQelSystemGraphic& SystemGraphic() const;

  int32_t Columns = 1;
  TVesperSheet Image;      // the composed window; index 0 transparent
  TVesperSheet SkinImage;  // clean copy of the skin drawing
  TVesperSheet Contents;   // items and text: visibleRows + 1 rows used as a ring
  int32_t X = 0, Y = 0;
  int32_t Width = 0, Height = 0;
  int32_t ColumnWidth = 0;
  int32_t RowHeight = 0;
  int32_t VisibleRows = 0;
  int32_t ItemLeft = 0;
  int32_t ItemTop = 0;
  int32_t ItemWidth = 0;
  int32_t ItemHeight = 0;
  int32_t ItemCount = 0;
  int32_t Cursor = 0;
  int32_t TopRow = 0;
  int32_t ScrollOffset = 0;
  bool Active = false;
  bool InputEnabled = false;
  int32_t CursorTimer = 0;
  int32_t OpenFrame = 0;   // 0 closed or hidden, 1 to 7 opening, 8 open
  int32_t CloseFrame = 0;  // 0 not closing, 1 to 8 closing
  int32_t FrameCount = 0;
  TVesperSheet Backing;    // the skin background at opacity 160 (translucent mode)
  int32_t LineTop = 0;
  int32_t LineHeight = 0;
  int32_t Transparent = 0;  // the message-transparency flag taken at setup
  bool CustomNavigation = false;
  bool Translucent = false; // translucent mode of the last setup

 private:
  // What DrawnFrame (the skin drawing alone) and Backing were drawn for.
  struct TSkinKey {
    const TQelSystemGraphic* Graphic = nullptr;
    uint64_t Stamp = 0;
    bool Tiled = false, Translucent = false;
    bool operator==(const TSkinKey&) const = default;
  };
  TSkinKey DrawnSkin;
  TVesperSheet DrawnFrame;

 protected:
  // Vertical shrink of the target rectangle at the top and bottom for the
  // current animation frame.
  int32_t AnimationInset() const;
  // The index of the ring row of a list row (floor modulo).
  int32_t RingRow(int32_t row) const;
  void ScrollRow(int32_t row);

 private:
  TQelSystemGraphic* Graphic = nullptr;
};

// Copies every pixel of source (same size) into dest.
void CopySheetPixels(TVesperSheet& dest, const TVesperSheet& source);
