// The game window: the board scaled by an integer factor with
// nearest-neighbour sampling, black around it. With a graphics card the
// board is a streaming RGB565 texture of SDL's accelerated renderer;
// without one (the renderer would rasterise OpenGL in software on many
// threads) the program scales it into the window surface itself and sends
// the window only frames that changed.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/SdlSurfaceScaler.h"

class TSdlDisplay : public TPlatformDisplay {
 public:
  explicit TSdlDisplay(EPresenter presenter = EPresenter::Automatic) : Presenter(presenter) {}
  ~TSdlDisplay() override;
  TSdlDisplay(const TSdlDisplay&) = delete;
  TSdlDisplay& operator=(const TSdlDisplay&) = delete;

  // Creates the window on the first call. Raises EPlatformError when SDL
  // cannot create the window, the renderer, the texture or the surface.
  void SetMode(bool fullScreen, int windowScale) override;
  void SetTitle(const std::string& utf8Title) override;
  void Present(const uint16_t* pixels, int width, int height, int pitch) override;
  TDisplayRect DisplayRect() const override { return Rect; }
  bool HasFocus() const override { return Focused; }

  // Window events from the event loop: focus, size and exposure.
  void HandleWindowEvent(const SDL_WindowEvent& event);
  SDL_Window* Window() const { return SdlWindow.get(); }
  uint32_t WindowId() const { return SdlWindow ? SDL_GetWindowID(SdlWindow.get()) : 0; }
  // True when the program scales into the window surface (no renderer).
  bool PresentsOnSurface() const { return SdlWindow && !Renderer; }

 private:
  struct TWindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  struct TRendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  };
  struct TTextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };

  void CreateWindow(int width, int height, bool fullScreen);
  // Makes the renderer the presenter setting asks for; none for the surface.
  void ChooseRenderer();
  // Draws the kept frame into the window surface and shows it.
  void RedrawSurface();
  void EnsureTexture(int width, int height);
  void UpdateRect();
  void Redraw();

  std::unique_ptr<SDL_Window, TWindowDeleter> SdlWindow;
  std::unique_ptr<SDL_Renderer, TRendererDeleter> Renderer;
  std::unique_ptr<SDL_Texture, TTextureDeleter> Texture;
  EPresenter Presenter;
  TSdlSurfaceScaler Scaler;
  // The surface path's copy of the last frame, for exposures and to skip
  // frames that did not change.
  std::vector<uint16_t> Frame;
  int FrameWidth = 0, FrameHeight = 0;
  int TextureWidth = 0, TextureHeight = 0;
  bool HasFrame = false;
  bool Focused = true;
  std::string Title = "kestrel";
  TDisplayRect Rect{0, 0, 640, 480};
};
