#include "modules/pictures/window.h"

#include <SDL2/SDL.h>
#include <cairo.h>

#include <algorithm>
#include <memory>

#include "modules/common/cairo_picture.h"

namespace av {

namespace {

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

// The video subsystem for as long as a window is open.
struct VideoSession {
  VideoSession() : ok(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
  ~VideoSession() {
    if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  VideoSession(const VideoSession&) = delete;
  VideoSession& operator=(const VideoSession&) = delete;
  bool ok;
};

class SdlWindow final : public PictureWindow {
 public:
  SdlWindow(std::unique_ptr<VideoSession> video, SDL_Window* window, SDL_Renderer* renderer)
      : video_(std::move(video)), window_(window), renderer_(renderer) {}

  ~SdlWindow() override {
    texture_.reset();
    renderer_.reset();
    window_.reset();
  }

  void show(const Drawing& drawing, const WindowKeys& keys) override {
    SDL_ShowWindow(window_.get());
    SDL_RaiseWindow(window_.get());
    paint(drawing);
    if (!keys.from_terminal) {
      // Keys from a script: the next one closes the window.
      keys.take_key();
      return;
    }
    // A key in the window or on the terminal closes it, as does closing
    // the window itself.
    for (;;) {
      SDL_Event e;
      while (SDL_WaitEventTimeout(&e, 50)) {
        if (e.type == SDL_KEYDOWN || e.type == SDL_QUIT) return;
        if (e.type == SDL_WINDOWEVENT) {
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) return;
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
              e.window.event == SDL_WINDOWEVENT_EXPOSED)
            paint(drawing);
        }
      }
      if (keys.key_waiting()) {
        keys.take_key();
        return;
      }
    }
  }

 private:
  // The schematic as large as the window allows, centred on white.
  void paint(const Drawing& drawing) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0 || width <= 0 ||
        height <= 0)
      return;
    if (width != texture_width_ || height != texture_height_ || !texture_) {
      texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height));
      texture_width_ = width;
      texture_height_ = height;
    }
    if (!texture_) return;
    SurfacePtr surface = paint_fitted(drawing, PictureView{}, width, height, true);
    if (!surface) return;
    SDL_UpdateTexture(texture_.get(), nullptr, cairo_image_surface_get_data(surface.get()),
                      cairo_image_surface_get_stride(surface.get()));
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
  }

  std::unique_ptr<VideoSession> video_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
  int texture_width_ = 0, texture_height_ = 0;
};

}  // namespace

std::unique_ptr<PictureWindow> open_sdl_window(std::string& reason) {
  auto video = std::make_unique<VideoSession>();
  if (!video->ok) {
    reason = SDL_GetError();
    return nullptr;
  }
  // Whole multiples of 640 x 480 keep the strokes even; most of the desktop
  // at most.
  int scale = 1;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
    scale = std::max(1, std::min(mode.w * 85 / 100 / 640, mode.h * 85 / 100 / 480));
  SDL_Window* window =
      SDL_CreateWindow("AMPERVALE schematic", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       640 * scale, 480 * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window) {
    reason = SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    reason = SDL_GetError();
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return std::make_unique<SdlWindow>(std::move(video), window, renderer);
}

}  // namespace av
