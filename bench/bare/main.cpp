// The yardstick: the least that a program can do to open the game's window and draw its quads.
// Reads frames from a file, each a count and that many "x y width height"; draws them; prints the
// milliseconds that each took; and keeps the window open until it is ended.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/sdl/handles.h"
#include "platform/sdl/window_height.h"

namespace tilegrove::sdl {
namespace {

bool ReadFrame(std::istream& file, std::vector<SDL_Rect>& quads) {
  std::size_t count = 0;
  file >> count;
  quads.resize(count);
  for (SDL_Rect& quad : quads) file >> quad.x >> quad.y >> quad.w >> quad.h;
  return !file.fail();
}

// Nothing is scaled, turned or tinted, and the first quad, which is the backdrop, is not blended.
void Draw(SDL_Renderer& renderer, SDL_Texture& texture, const std::vector<SDL_Rect>& quads) {
  SDL_RenderClear(&renderer);
  SDL_SetTextureBlendMode(&texture, SDL_BLENDMODE_NONE);
  for (const SDL_Rect& quad : quads) {
    const SDL_Rect source{0, 0, quad.w, quad.h};
    SDL_RenderCopy(&renderer, &texture, &source, &quad);
    SDL_SetTextureBlendMode(&texture, SDL_BLENDMODE_BLEND);
  }
  SDL_RenderPresent(&renderer);
}

bool Run(std::istream& frames) {
  const int height = PreferredWindowHeight();
  const int width = height / 2;
  const WindowHandle window(
      SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  const RendererHandle renderer(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_PRESENTVSYNC));
  const TextureHandle texture(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_STATIC, width, height));
  if (!texture) return false;
  const std::vector<Uint32> pixels(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xc0608040);
  SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), width * int{sizeof(Uint32)});

  for (std::vector<SDL_Rect> quads; ReadFrame(frames, quads);) {
    const auto start = std::chrono::steady_clock::now();
    Draw(*renderer, *texture, quads);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%f\n", took.count());
  }
  std::fclose(stdout);
  for (SDL_Event event{}; event.type != SDL_QUIT;) SDL_WaitEvent(&event);
  return true;
}

}  // namespace
}  // namespace tilegrove::sdl

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tilegrove-bare FRAMES\n", stderr);
    return EXIT_FAILURE;
  }
  std::ifstream frames(argv[1]);
  const bool drew = SDL_Init(SDL_INIT_VIDEO) == 0 && tilegrove::sdl::Run(frames);
  if (!drew) std::fprintf(stderr, "tilegrove-bare: %s\n", SDL_GetError());
  SDL_Quit();
  return drew ? EXIT_SUCCESS : EXIT_FAILURE;
}
