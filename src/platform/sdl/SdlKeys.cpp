/*
 * Maps a key press to one EKey in two passes: first by the key's position on the board, then, if
 * that finds nothing, by the symbol the active layout gives it. The passes are plain lookups and
 * keep no state. A key that neither pass knows comes out as EKey::None, which
 * TSdlPlatform::Translate drops, so a new game key needs a case here before its events get
 * through.
 */
#include "platform/sdl/SdlKeys.h"

#include <SDL.h>

EKey SdlKeyToKey(int scancode, int keycode) {
  // A match here returns before the key code is looked at, so these keys mean the same under every
  // layout.
  switch (static_cast<SDL_Scancode>(scancode)) {
    case SDL_SCANCODE_UP: return EKey::Up;
    case SDL_SCANCODE_DOWN: return EKey::Down;
    case SDL_SCANCODE_LEFT: return EKey::Left;
    case SDL_SCANCODE_RIGHT: return EKey::Right;
    case SDL_SCANCODE_KP_0: return EKey::Kp0;
    case SDL_SCANCODE_KP_1: return EKey::Kp1;
    case SDL_SCANCODE_KP_2: return EKey::Kp2;
    case SDL_SCANCODE_KP_3: return EKey::Kp3;
    case SDL_SCANCODE_KP_4: return EKey::Kp4;
    case SDL_SCANCODE_KP_5: return EKey::Kp5;
    case SDL_SCANCODE_KP_6: return EKey::Kp6;
    case SDL_SCANCODE_KP_7: return EKey::Kp7;
    case SDL_SCANCODE_KP_8: return EKey::Kp8;
    case SDL_SCANCODE_KP_9: return EKey::Kp9;
    case SDL_SCANCODE_KP_PLUS: return EKey::KpAdd;
    case SDL_SCANCODE_KP_MINUS: return EKey::KpSubtract;
    case SDL_SCANCODE_KP_MULTIPLY: return EKey::KpMultiply;
    case SDL_SCANCODE_KP_DIVIDE: return EKey::KpDivide;
    case SDL_SCANCODE_KP_PERIOD: return EKey::KpDecimal;
    case SDL_SCANCODE_KP_ENTER: return EKey::KpEnter;
    case SDL_SCANCODE_SPACE: return EKey::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2: return EKey::Enter;
    case SDL_SCANCODE_ESCAPE: return EKey::Escape;
    case SDL_SCANCODE_INSERT: return EKey::Insert;
    case SDL_SCANCODE_LSHIFT: return EKey::LShift;
    case SDL_SCANCODE_RSHIFT: return EKey::RShift;
    case SDL_SCANCODE_LCTRL: return EKey::LCtrl;
    case SDL_SCANCODE_RCTRL: return EKey::RCtrl;
    case SDL_SCANCODE_LALT: return EKey::LAlt;
    case SDL_SCANCODE_RALT: return EKey::RAlt;
    case SDL_SCANCODE_F4: return EKey::F4;
    case SDL_SCANCODE_F5: return EKey::F5;
    case SDL_SCANCODE_F9: return EKey::F9;
    case SDL_SCANCODE_F10: return EKey::F10;
    case SDL_SCANCODE_F12: return EKey::F12;
    default: break;
  }
  // Reached only by keys without a positional case. On a German layout the key labelled Z sits
  // where a US board has Y, yet SDL reports SDLK_z for it, so it still gives EKey::Z.
  switch (keycode) {
    case SDLK_0: return EKey::D0;
    case SDLK_1: return EKey::D1;
    case SDLK_2: return EKey::D2;
    case SDLK_3: return EKey::D3;
    case SDLK_4: return EKey::D4;
    case SDLK_5: return EKey::D5;
    case SDLK_6: return EKey::D6;
    case SDLK_7: return EKey::D7;
    case SDLK_8: return EKey::D8;
    case SDLK_9: return EKey::D9;
    case SDLK_z: return EKey::Z;
    case SDLK_x: return EKey::X;
    case SDLK_c: return EKey::C;
    case SDLK_v: return EKey::V;
    case SDLK_b: return EKey::B;
    case SDLK_n: return EKey::N;
    case SDLK_h: return EKey::H;
    case SDLK_j: return EKey::J;
    case SDLK_k: return EKey::K;
    case SDLK_l: return EKey::L;
    default: return EKey::None;
  }
}
