#pragma once
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/session_script.h"

namespace kerb {
class AdOverlay;
class Button;
class GameObject;
}  // namespace kerb

namespace kerb::app {

class Autopilot;
class Game;
class LevelWatch;

// Plays a SessionScript against the game, headless, from the menu scene on: clicks go through the
// interface (the button must be shown, pressable and on top where it is pressed), keys, axes and buttons
// through the input system's programmatic source, and time passes in frames of 1/60 s.
class ScriptedSession {
public:
    ScriptedSession(Game& game, const SessionScript& script);
    ~ScriptedSession();

    // Runs every command; stops at the first that fails, writing "file:line: what went wrong" and the
    // last lines of the log to `errors`. Printed text goes to `out`.
    // Returns true when every command ran and every expectation held (or the game quit on its own).
    bool run(std::ostream& out, std::ostream& errors);

private:
    // Why the command failed, or nothing.
    using Failure = std::optional<std::string>;

    Failure step(const ScriptCommand& c, std::ostream& out);
    Failure click(const std::string& target);
    Failure drag(const std::string& target, float from, float to);
    void frames(double seconds, const ScriptCondition* until = nullptr);
    // One frame, and one more when it switched scenes at once.
    void oneFrame();
    // Whether the condition holds; when not, `why` says what was found instead.
    bool holds(const ScriptCondition& condition, std::string& why) const;
    GameObject* object(const std::string& target, std::string& why) const;
    Button* buttonFor(const std::string& target, std::string& why) const;
    AdOverlay* ads() const;

    Game& game_;
    const SessionScript& script_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<LevelWatch> watch_;
};

// `kerbside --headless --script FILE`: 0 when the script ran through, 1 when a command failed, 2 when the
// file cannot be read (every problem listed with its line).
int runScriptFile(Game& game, const std::string& file, std::ostream& out, std::ostream& errors);

}  // namespace kerb::app
