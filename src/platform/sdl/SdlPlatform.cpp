/*
 * Starts SDL, owns its devices and turns its event queue into game events. PollEvent hands out the
 * backlog first, then the event parked by WaitEvent, then SDL's queue, and passes the latter two
 * through Translate until one yields a game event. Controller input goes through Pad, which
 * decides whether a stick or d-pad change is worth an event. Library is declared before the
 * devices, so SDL is up before they are built and shuts down after they are gone.
 */
#include "platform/sdl/SdlPlatform.h"

#include <cstdio>
#include <cstring>

#include "platform/MessageText.h"
#include "platform/PlatformFolders.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/Errors.h"

namespace {

// Face buttons A and Y decide (1 and 3), B cancels (2), the shoulders shift.
int PadButtonNumber(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return 1;
    case SDL_CONTROLLER_BUTTON_B: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    // Zero marks a button without a game number; TranslateControllerButton drops it.
    default: return 0;
  }
}

}  // namespace

void TSdlClock::SleepUntil(uint32_t deadline) {
  for (;;) {
    // The signed difference survives the wrap of the 32-bit tick counter: with deadline 5 and a
    // tick count of 0xFFFFFFFB it gives 10 ms left. A deadline must therefore lie less than 2^31
    // ms ahead, or it counts as already past.
    const int32_t left = static_cast<int32_t>(deadline - SDL_GetTicks());
    if (left <= 0) return;
    SDL_Delay(static_cast<Uint32>(left));
  }
}

TSdlLibrary::TSdlLibrary() {
  // Must come before SDL_Init, which would otherwise install handlers that turn SIGINT and SIGTERM
  // into SDL_QUIT events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw EPlatformError(std::string("Cannot open the display\r(") + SDL_GetError() + ")");
  // SDL falls back to drivers that show nothing when no display is reachable;
  // they are used only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible =
      driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    // The destructor does not run when a constructor throws, so SDL is shut down here by hand.
    SDL_Quit();
    throw EPlatformError("Cannot open the display\r(no display is available)");
  }
  // Sound and controllers are optional: a failure only leaves the flag false, and the platform
  // starts without them.
  Audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  Controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

TSdlPlatform::TSdlPlatform(EPresenter presenter)
    : PlatformFolders(LocatePlatformFolders()), Audio(Library.AudioReady()), SdlDisplay(presenter),
      IniSettings(PlatformFolders.Config) {
  if (Library.ControllersReady()) OpenFirstController();
}

TSdlPlatform::~TSdlPlatform() {
  // Members are destroyed in reverse order, which would take the display down before the audio
  // device; closing audio here puts it first.
  Audio.Close();
  Controller.reset();
}

void TSdlPlatform::OpenFirstController() {
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (!SDL_IsGameController(index)) continue;
    Controller.reset(SDL_GameControllerOpen(index));
    if (!Controller) continue;
    // The index is only a place in the current device list. Controller events carry the instance
    // id, so that is what Translate compares.
    ControllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Controller.get()));
    return;
  }
}

void TSdlPlatform::ReleaseController() {
  // The pad went away: let go of everything it held.
  // Two axes and five buttons fit the backlog, which is empty here: the
  // removal is the SDL event being translated.
  for (int axis = 0; axis < 2; ++axis)
    if (auto event = Pad.Centre(axis)) Backlog[BacklogCount++] = *event;
  // Releases go out for all five numbers, held or not, since no record of held buttons is kept
  // here; receivers may see an up without a down.
  for (int number = 1; number <= 5; ++number) {
    TPlatformEvent event;
    event.Type = EPlatformEventType::PadButtonUp;
    event.PadButton = number;
    Backlog[BacklogCount++] = event;
  }
  Controller.reset();
  ControllerId = -1;
}

bool TSdlPlatform::TranslateControllerButton(const SDL_ControllerButtonEvent& button, TPlatformEvent& event) {
  const bool down = button.state == SDL_PRESSED;
  std::optional<TPlatformEvent> axis;
  switch (button.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: axis = Pad.Dpad(TPadState::EDpad::Left, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: axis = Pad.Dpad(TPadState::EDpad::Right, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: axis = Pad.Dpad(TPadState::EDpad::Up, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: axis = Pad.Dpad(TPadState::EDpad::Down, down); break;
    default: {
      const int number = PadButtonNumber(button.button);
      if (number == 0) return false;
      event.Type = down ? EPlatformEventType::PadButtonDown : EPlatformEventType::PadButtonUp;
      event.PadButton = number;
      return true;
    }
  }
  // Pad returned no event for this d-pad change, so there is nothing to report.
  if (!axis) return false;
  event = *axis;
  return true;
}

bool TSdlPlatform::Translate(const SDL_Event& sdl, TPlatformEvent& event) {
  // Clears what an earlier call or a dropped event left behind, as each case sets only the fields
  // it needs.
  event = {};
  switch (sdl.type) {
    case SDL_QUIT:
      event.Type = EPlatformEventType::Quit;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      event.Key = SdlKeyToKey(sdl.key.keysym.scancode, sdl.key.keysym.sym);
      if (event.Key == EKey::None) return false;
      event.Type = sdl.type == SDL_KEYDOWN ? EPlatformEventType::KeyDown : EPlatformEventType::KeyUp;
      event.Repeat = sdl.key.repeat != 0;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (sdl.button.button == SDL_BUTTON_LEFT)
        event.Mouse = EMouseButton::Left;
      else if (sdl.button.button == SDL_BUTTON_RIGHT)
        event.Mouse = EMouseButton::Right;
      else
        return false;
      event.Type = sdl.type == SDL_MOUSEBUTTONDOWN ? EPlatformEventType::MouseDown : EPlatformEventType::MouseUp;
      return true;
    case SDL_WINDOWEVENT:
      // The display gets every window event, including those that yield no game event below.
      SdlDisplay.HandleWindowEvent(sdl.window);
      if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        event.Type = EPlatformEventType::FocusGained;
        return true;
      }
      if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        event.Type = EPlatformEventType::FocusLost;
        return true;
      }
      return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (!Controller || sdl.cbutton.which != ControllerId) return false;
      return TranslateControllerButton(sdl.cbutton, event);
    case SDL_CONTROLLERAXISMOTION: {
      if (!Controller || sdl.caxis.which != ControllerId) return false;
      // Stays -1 for every axis but the left stick's two.
      int axis = -1;
      if (sdl.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) axis = 0;
      if (sdl.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) axis = 1;
      const auto moved = Pad.Stick(axis, sdl.caxis.value);
      if (!moved) return false;
      event = *moved;
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // Returns false for the removal itself; the releases it queued come out on PollEvent's next
      // turn, before any newer SDL event.
      if (Controller && sdl.cdevice.which == ControllerId) ReleaseController();
      return false;
    default:
      return false;
  }
}

bool TSdlPlatform::PollEvent(TPlatformEvent& event) {
  for (;;) {
    if (BacklogCount > 0) {
      event = Backlog[0];
      // Shifts the rest down so that events leave in the order they were queued.
      for (int i = 1; i < BacklogCount; ++i) Backlog[i - 1] = Backlog[i];
      --BacklogCount;
      return true;
    }
    SDL_Event sdl;
    // The parked event is older than anything still in SDL's queue, so it goes first.
    if (Waited) {
      sdl = *Waited;
      Waited.reset();
    } else if (SDL_PollEvent(&sdl) == 0) {
      return false;
    }
    if (Translate(sdl, event)) return true;
  }
}

void TSdlPlatform::WaitEvent(int timeoutMs) {
  // An event is already at hand, so waiting would only delay it, and a second wait would overwrite
  // the parked one.
  if (Waited || BacklogCount > 0) return;
  SDL_Event sdl;
  // Negative timeouts become 0, because SDL takes -1 as wait forever. The event is parked
  // untranslated, so PollEvent can still return false after a wait that ended early.
  if (SDL_WaitEventTimeout(&sdl, timeoutMs > 0 ? timeoutMs : 0) != 0) Waited = sdl;
}

void TSdlPlatform::MessageBox(const std::string& caption, const std::string& utf8Text) {
  const std::string text = MessageLines(utf8Text);
  // When no box can be shown, the text goes to stderr so the error is not lost.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), SdlDisplay.Window()) != 0) {
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
  }
}

std::unique_ptr<TPlatform> TPlatform::CreateSdl(EPresenter presenter) {
  return std::make_unique<TSdlPlatform>(presenter);
}
