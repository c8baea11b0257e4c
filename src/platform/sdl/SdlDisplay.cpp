/*
 * Puts RGB565 frames on screen either through an SDL renderer and texture or by scaling into the
 * window surface. The first SetMode creates the window and settles which way is used; later calls
 * only resize it. UpdateRect works out the board's place in the output, and both drawing paths use
 * that rectangle, so it has to run before a redraw whenever the size changes. Present stores the
 * new frame in the texture or in Frame, and Redraw can show it again from there when the window is
 * exposed or resized.
 */
#include "platform/sdl/SdlDisplay.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/Errors.h"

namespace {
constexpr int kBoardWidth = 320, kBoardHeight = 240;

// Reads SDL's last error, so it has to be called before another SDL call can replace that text.
[[noreturn]] void RaiseSdl(const char* what) {
  throw EPlatformError(std::string("Cannot create the game ") + what + "\r(" + SDL_GetError() + ")");
}

// A graphics card shows itself as a render node; without one, probing
// OpenGL would only start a software rasteriser's threads.
bool HasRenderNode() {
  std::error_code error;
  // With the error code passed in, a missing directory gives an empty loop instead of an
  // exception. rfind from position 0 tests the prefix: "renderD128" counts, "card0" does not.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

// An accelerated renderer that in truth draws on the processor: SDL's own
// software renderer, or OpenGL by a software rasteriser.
bool RendersInSoftware(SDL_Renderer* renderer) {
  // A renderer that cannot be described counts as software, but an OpenGL one that does not reveal
  // who draws is taken as hardware.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.flags & SDL_RENDERER_ACCELERATED) == 0) return true;
  if (info.name == nullptr || std::strcmp(info.name, "software") == 0) return true;
  // Comparing six characters also covers the OpenGL ES renderers, whose names begin the same way.
  // Other accelerated renderers are accepted without a further question.
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is current: ask OpenGL who draws.
  using TGetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (name == nullptr) return false;
  // Searched as substrings because the driver's text usually carries more than the bare name.
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, soft) != nullptr) return true;
  return false;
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
  // High-DPI output can have more pixels than the window size says, which is why UpdateRect asks
  // for the output's size.
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SdlWindow.reset(SDL_CreateWindow(Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, flags));
  if (!SdlWindow) RaiseSdl("window");
  ChooseRenderer();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StopTextInput();
  // The surface path has no renderer and so needs no texture.
  if (Renderer) EnsureTexture(kBoardWidth, kBoardHeight);
}

void TSdlDisplay::ChooseRenderer() {
  // The window surface is the program's own memory, never a texture that
  // SDL would draw through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Automatic tries the accelerated renderer only when a render node exists, and drops it again if
  // it proves to draw in software. Gpu takes whatever accelerated renderer SDL offers, without
  // that test.
  if (Presenter == EPresenter::Gpu || (Presenter == EPresenter::Automatic && HasRenderNode())) {
    Renderer.reset(SDL_CreateRenderer(SdlWindow.get(), -1, SDL_RENDERER_ACCELERATED));
    if (Renderer && Presenter == EPresenter::Automatic && RendersInSoftware(Renderer.get())) Renderer.reset();
  }
  // The surface may not be combined with a renderer on the same window, so it is requested only
  // when none is held. Returning with Renderer empty is what makes PresentsOnSurface true.
  if (!Renderer && Presenter != EPresenter::Gpu && SDL_GetWindowSurface(SdlWindow.get()) != nullptr) return;
  // The last resort, also for Gpu when no accelerated renderer could be made.
  if (!Renderer) Renderer.reset(SDL_CreateRenderer(SdlWindow.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!Renderer) RaiseSdl("renderer");
}

void TSdlDisplay::EnsureTexture(int width, int height) {
  if (Texture && width == TextureWidth && height == TextureHeight) return;
  Texture.reset(SDL_CreateTexture(Renderer.get(), SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width,
                                  height));
  if (!Texture) RaiseSdl("texture");
  SDL_SetTextureScaleMode(Texture.get(), SDL_ScaleModeNearest);
  TextureWidth = width;
  TextureHeight = height;
  // A new texture has no defined content, so nothing may be copied from it until Present has
  // filled it.
  HasFrame = false;
}

void TSdlDisplay::SetMode(bool fullScreen, int windowScale) {
  // A scale of zero or less counts as 1, a 320 x 240 window; 2 gives 640 x 480.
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

// When the output's size cannot be read, the previous rectangle stays in force.
void TSdlDisplay::UpdateRect() {
  int outWidth = 0, outHeight = 0;
  if (PresentsOnSurface()) {
    // Fetched anew each time, because SDL invalidates the surface when the window changes size.
    const SDL_Surface* surface = SDL_GetWindowSurface(SdlWindow.get());
    if (surface == nullptr) return;
    outWidth = surface->w;
    outHeight = surface->h;
  } else if (Renderer == nullptr || SDL_GetRendererOutputSize(Renderer.get(), &outWidth, &outHeight) != 0) {
    return;
  }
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

// The pitch counts pixels, not bytes. Null pixels, empty sizes and a pitch shorter than a row are
// ignored.
void TSdlDisplay::Present(const uint16_t* pixels, int width, int height, int pitch) {
  if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return;
  if (PresentsOnSurface()) {
    // Kept row by row; a frame equal to the one shown is not sent again.
    const size_t size = static_cast<size_t>(width) * height;
    // The dimensions are compared as well as the pixel count, since 320 x 240 and 240 x 320 need
    // equally large buffers.
    bool same = HasFrame && width == FrameWidth && height == FrameHeight;
    if (Frame.size() != size) Frame.resize(size);
    for (int y = 0; y < height; ++y) {
      uint16_t* kept = Frame.data() + static_cast<size_t>(y) * width;
      const uint16_t* row = pixels + static_cast<size_t>(y) * pitch;
      // Rows are compared until the first difference; from there on each row is copied without
      // comparing. The rows skipped before it already hold the right pixels.
      if (same && std::memcmp(kept, row, static_cast<size_t>(width) * sizeof(uint16_t)) == 0) continue;
      same = false;
      std::memcpy(kept, row, static_cast<size_t>(width) * sizeof(uint16_t));
    }
    if (same) return;
    FrameWidth = width;
    FrameHeight = height;
    HasFrame = true;
    RedrawSurface();
    return;
  }
  if (!Renderer) return;
  EnsureTexture(width, height);
  // SDL wants the pitch in bytes: 320 pixels become 640.
  SDL_UpdateTexture(Texture.get(), nullptr, pixels, pitch * static_cast<int>(sizeof(uint16_t)));
  HasFrame = true;
  Redraw();
}

void TSdlDisplay::RedrawSurface() {
  SDL_Surface* surface = SDL_GetWindowSurface(SdlWindow.get());
  if (surface == nullptr) return;
  TSdlSurfaceScaler::Clear(*surface);
  if (HasFrame) {
    // The board's scale in the window: the rectangle's over the frame's size.
    const int scale = std::max(1, (Rect.Right - Rect.Left) / std::max(1, FrameWidth));
    // Kept rows are packed, so the frame's width is also its pitch. In a rectangle 1280 wide, a
    // 320-pixel frame is drawn at scale 4 and a 640-pixel one at 2.
    Scaler.Draw(*surface, Frame.data(), FrameWidth, FrameHeight, FrameWidth, Rect.Left, Rect.Top, scale);
  }
  SDL_UpdateWindowSurface(SdlWindow.get());
}

void TSdlDisplay::Redraw() {
  if (PresentsOnSurface()) {
    RedrawSurface();
    return;
  }
  // Before the first SetMode there is neither window nor renderer, and nothing is drawn.
  if (!Renderer) return;
  SDL_SetRenderDrawColor(Renderer.get(), 0, 0, 0, 255);
  // Clearing the whole output each time keeps the borders around the board black.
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
    // SDL sends this for resizes by the user and by the program alike. The rectangle is recomputed
    // first, as the redraw places the board by it; an exposure leaves the size alone and needs
    // just the redraw.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      UpdateRect();
      Redraw();
      break;
    case SDL_WINDOWEVENT_EXPOSED: Redraw(); break;
    default: break;
  }
}
