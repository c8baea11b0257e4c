#include "platform/sdl/SdlDisplay.h"

#include <algorithm>

#include "platform/Errors.h"

namespace {
constexpr int kBoardWidth = 320, kBoardHeight = 240;

[[noreturn]] void RaiseSdl(const char* what) {
  throw EPlatformError(std::string("Cannot create the game ") + what + "\r(" + SDL_GetError() + ")");
}
}  // namespace

TSdlDisplay::~TSdlDisplay() {
  // Texture and renderer go before the window that owns them.
  Texture.reset();
  Renderer.reset();
  SdlWindow.reset();
}

void TSdlDisplay::CreateWindow(int width, int height, bool fullScreen) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SdlWindow.reset(SDL_CreateWindow(Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, flags));
  if (!SdlWindow) RaiseSdl("window");
  Renderer.reset(SDL_CreateRenderer(SdlWindow.get(), -1, SDL_RENDERER_ACCELERATED));
  if (!Renderer) Renderer.reset(SDL_CreateRenderer(SdlWindow.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!Renderer) RaiseSdl("renderer");
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StopTextInput();
  EnsureTexture(kBoardWidth, kBoardHeight);
}

void TSdlDisplay::EnsureTexture(int width, int height) {
  if (Texture && width == TextureWidth && height == TextureHeight) return;
  Texture.reset(SDL_CreateTexture(Renderer.get(), SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width,
                                  height));
  if (!Texture) RaiseSdl("texture");
  SDL_SetTextureScaleMode(Texture.get(), SDL_ScaleModeNearest);
  TextureWidth = width;
  TextureHeight = height;
  HasFrame = false;
}

void TSdlDisplay::SetMode(bool fullScreen, int windowScale) {
  const int scale = std::max(1, windowScale);
  const int width = kBoardWidth * scale, height = kBoardHeight * scale;
  if (!SdlWindow) {
    CreateWindow(width, height, fullScreen);
  } else {
    SDL_SetWindowFullscreen(SdlWindow.get(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullScreen) {
      SDL_SetWindowSize(SdlWindow.get(), width, height);
      SDL_SetWindowPosition(SdlWindow.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  UpdateRect();
  Redraw();
}

void TSdlDisplay::UpdateRect() {
  int outWidth = 0, outHeight = 0;
  if (Renderer == nullptr || SDL_GetRendererOutputSize(Renderer.get(), &outWidth, &outHeight) != 0) return;
  // Windowed the board fills the window at its scale (times the output's
  // pixel density); full screen takes the largest integer scale that fits.
  const int scale = std::max(1, std::min(outWidth / kBoardWidth, outHeight / kBoardHeight));
  const int width = kBoardWidth * scale, height = kBoardHeight * scale;
  const int left = std::max(0, (outWidth - width) / 2), top = std::max(0, (outHeight - height) / 2);
  Rect = {left, top, left + width, top + height};
}

void TSdlDisplay::SetTitle(const std::string& utf8Title) {
  Title = utf8Title;
  if (SdlWindow) SDL_SetWindowTitle(SdlWindow.get(), Title.c_str());
}

void TSdlDisplay::Present(const uint16_t* pixels, int width, int height, int pitch) {
  if (!Renderer || pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return;
  EnsureTexture(width, height);
  SDL_UpdateTexture(Texture.get(), nullptr, pixels, pitch * static_cast<int>(sizeof(uint16_t)));
  HasFrame = true;
  Redraw();
}

void TSdlDisplay::Redraw() {
  if (!Renderer) return;
  SDL_SetRenderDrawColor(Renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(Renderer.get());
  if (HasFrame) {
    const SDL_Rect target{Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top};
    SDL_RenderCopy(Renderer.get(), Texture.get(), nullptr, &target);
  }
  SDL_RenderPresent(Renderer.get());
}

void TSdlDisplay::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: Focused = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: Focused = false; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      UpdateRect();
      Redraw();
      break;
    case SDL_WINDOWEVENT_EXPOSED: Redraw(); break;
    default: break;
  }
}
