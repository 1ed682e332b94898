#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kerb::app {

// A scripted session as written in a text file: one command a line, words separated by spaces, "double
// quotes" around a word with spaces (\" and \\ inside them), '#' to the end of the line a comment.
//
//   click TARGET                 press and release a button through the interface, then run a frame
//                                (two when the click switches scenes at once, so the new scene starts)
//   drag TARGET FROM TO          press the object at FROM along its width (0 its left end, 1 its right),
//                                move to TO (-1..2: beyond its ends too), let go, then run a frame
//   key NAME                     press and release a key (Escape, Space, W, A, S, D, Up, Down, Left,
//                                Right, C), then run a frame (or two, as for click)
//   axis NAME VALUE [for T]      set "Vertical" or "Horizontal" to VALUE (-1..1); with `for`, hold it
//                                T seconds, then let go
//   button NAME on|off [for T]   hold or let go of "Jump" or "ChangeView"; with `for`, for T seconds
//   wait T                       run T seconds of frames
//   wait-until CONDITION [within T]   run frames until CONDITION holds, T seconds at most (default 120)
//   expect CONDITION             fail unless CONDITION holds now
//   autopilot on|off             let the autopilot drive (it then owns the driving controls) or stop it
//   level N [bus B]              write "LevelLoad" N and "SelectedVehicle" B (default 0) to the store, as
//                                the menu does, and load the gameplay scene
//   close-ad                     press the close (or skip) control of the full-screen advertisement on
//                                screen, then run a frame; fails when none is up or its control has not
//                                appeared yet
//   print TEXT                   print TEXT; `print memory` prints the memory in use and its peak
//   save-replay FILE             write the recorded run of the last level that ended to FILE
//
// CONDITION is one of
//   active TARGET | panel TARGET the object is active in the hierarchy (shown)
//   inactive TARGET              it is not
//   store KEY VALUE              the preference store holds VALUE under KEY (absent keys hold 0)
//   text TARGET TEXT             the object's label reads TEXT
//   log TEXT                     the diagnostic log has a line that reads TEXT exactly
//   scene N                      scene N (0 the menu, 1 the gameplay scene) is running, no load pending
//   completed | failed           the level is completed (reward paid) or failed (failure panel up)
//   ad | no-ad                   a full-screen advertisement is on screen, or none is
//   no-errors                    no engine error was logged
//
// TARGET is an object: an absolute path "/Canvas/MainMenu/Play", or the object a component's field
// names, "Menumanager.mainmenu" or "Menumanager.LockLevels[0]" (the first active component of that type).
// To click, TARGET may also name what the button does, "Menumanager.Play" or "Menumanager.planeselection(2)":
// the pressable button whose on-click list calls that operation (with that argument).
// Times are simulated seconds of frame time (1/60 s frames).
struct ScriptCondition {
    enum class Kind { Active, Inactive, Store, Text, Log, Scene, Completed, Failed, Ad, NoAd, NoErrors };
    Kind kind = Kind::Active;
    std::string text;  // target, key or log line
    int value = 0;     // store value or scene number
    std::string label;  // the text a label should read
};

struct ScriptCommand {
    enum class Kind { Click, Drag, Key, Pad, CloseAd, Axis, Button, Wait, WaitUntil, Expect, Autopilot, Level, Print, PrintMemory, SaveReplay };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string name;          // click target, key, axis or button name, printed text
    float value = 0.0f;        // axis value, where a drag starts
    float to = 0.0f;           // where a drag ends
    bool on = false;           // button held, autopilot on
    double seconds = 0.0;      // wait, `for` and `within` times
    bool timed = false;        // `for` was given
    int level = 0, bus = 0;
    ScriptCondition condition;
};

class SessionScript {
public:
    static constexpr double kDefaultWithin = 120.0;
    // The longest time one command may run, so that a typing slip cannot run a session for ever.
    static constexpr double kLongestSeconds = 3600.0;
    // Scripts are short text files; anything bigger (or no regular file at all) is refused unread.
    static constexpr std::uintmax_t kLargestFile = 1 << 20;

    // The commands of `text`; nothing when a line cannot be read, with one "file:line: why" per problem.
    static std::optional<SessionScript> parse(std::string_view text, const std::string& fileName,
                                              std::vector<std::string>& problems);
    static std::optional<SessionScript> load(const std::filesystem::path& file, std::vector<std::string>& problems);

    const std::string& fileName() const { return fileName_; }
    const std::vector<ScriptCommand>& commands() const { return commands_; }
    // "file:line", for messages about a command.
    std::string where(const ScriptCommand& c) const { return fileName_ + ":" + std::to_string(c.line); }

private:
    std::string fileName_;
    std::vector<ScriptCommand> commands_;
};

}  // namespace kerb::app
