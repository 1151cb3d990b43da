#pragma once
/// The runs that draw: the game window, and headless frames drawn offscreen for screenshots.

namespace app {

class Session;
struct Options;

/// Plays in a window (the size of the session's screen, resizable) with the mouse or one
/// finger as the pointer, until the window closes, the game quits, or --frames / --seconds
/// run out. Frames follow the real clock at vsync, capped at the game's target frame rate (60
/// when it sets none); while the app is in the background or minimised the game does not run.
/// Writes the --screenshot frames on the way. Returns the exit code.
int RunWindow(Session& session, const Options& options);

/// Runs fixed 1/60 s frames like a headless run and draws the --screenshot frames through SDL's
/// offscreen driver (Mesa's software GL) at the session's screen size into their PNG files; the
/// frames in between are not drawn. Stops after the last shot unless --frames or --seconds say
/// when. Returns the exit code.
int RunOffscreen(Session& session, const Options& options);

}  // namespace app
