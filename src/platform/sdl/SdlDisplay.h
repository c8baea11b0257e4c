// The game window: the board as a streaming RGB565 texture, scaled by an
// integer factor with nearest-neighbour sampling, black around it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/Platform.h"

class TSdlDisplay : public TPlatformDisplay {
 public:
  TSdlDisplay() = default;
  ~TSdlDisplay() override;
  TSdlDisplay(const TSdlDisplay&) = delete;
  TSdlDisplay& operator=(const TSdlDisplay&) = delete;

  // Creates the window on the first call. Raises EPlatformError when SDL
  // cannot create the window, the renderer or the texture.
  void SetMode(bool fullScreen, int windowScale) override;
  void SetTitle(const std::string& utf8Title) override;
  void Present(const uint16_t* pixels, int width, int height, int pitch) override;
  TDisplayRect DisplayRect() const override { return Rect; }
  bool HasFocus() const override { return Focused; }

  // Window events from the event loop: focus, size and exposure.
  void HandleWindowEvent(const SDL_WindowEvent& event);
  SDL_Window* Window() const { return SdlWindow.get(); }
  uint32_t WindowId() const { return SdlWindow ? SDL_GetWindowID(SdlWindow.get()) : 0; }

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
  void EnsureTexture(int width, int height);
  void UpdateRect();
  void Redraw();

  std::unique_ptr<SDL_Window, TWindowDeleter> SdlWindow;
  std::unique_ptr<SDL_Renderer, TRendererDeleter> Renderer;
  std::unique_ptr<SDL_Texture, TTextureDeleter> Texture;
  int TextureWidth = 0, TextureHeight = 0;
  bool HasFrame = false;
  bool Focused = true;
  std::string Title = "kestrel";
  TDisplayRect Rect{0, 0, 640, 480};
};
