/*
 * Runs the commands of a session script against a live game, one after the other, and stops at the
 * first that fails. run() starts scene 0 and hands each command to step(), which plays frames,
 * presses controls or checks conditions through holds(). Targets written as text become objects in
 * object() and buttons in buttonFor(). Frames are played through oneFrame() or frames(), and both
 * drive the autopilot, if it is on, and then let watch_ observe, so the level's outcome is known
 * when a condition asks for it. An empty Failure means success; a text is printed with the end of
 * the log.
 */
#include "app/scripted_session.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>

#include "app/autopilot.h"
#include "app/level_recorder.h"
#include "app/game.h"
#include "app/level_watch.h"
#include "app/player_input.h"
#include "game/level/pref_keys.h"
#include "platform/ads/ad_network_hub.h"
#include "platform/core/engine.h"
#include "platform/core/headless_runner.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace kerb::app {
namespace {

constexpr int kScriptPointer = 99;  // the pointer id of the script's presses
constexpr size_t kLogTail = 6;

// The window's event for a key the script names (its reader lets no unknown name through).
SDL_Event keyEvent(Uint32 type, const std::string& name) {
    SDL_Scancode key = SDL_Scancode(keyCode(keyNamed(name).value_or(Key::Count)));
    // SDL_Event is a union, so it is zeroed before the key's members are set. Only the scancode
    // names the key; the keysym's other members stay zero.
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = key;
    return e;
}

// The words must fit after "expected " and after "waited 5 s for ", with the reason from holds()
// behind a colon, as in "expected scene 1: scene 0 is running".
std::string describe(const ScriptCondition& c) {
    using Kind = ScriptCondition::Kind;
    switch (c.kind) {
        case Kind::Active: return c.text + " shown";
        case Kind::Inactive: return c.text + " hidden";
        case Kind::Store: return "the store to hold " + std::to_string(c.value) + " under \"" + c.text + "\"";
        case Kind::Log: return "the log line \"" + c.text + "\"";
        case Kind::Text: return c.text + " to read \"" + c.label + "\"";
        case Kind::Scene: return "scene " + std::to_string(c.value);
        case Kind::Completed: return "the level completed";
        case Kind::Failed: return "the level failed";
        case Kind::NoErrors: return "no engine errors";
        case Kind::Ad: return "a full-screen advertisement on screen";
        case Kind::NoAd: return "no full-screen advertisement on screen";
    }
    return "";
}

std::string outcomeText(LevelWatch::Outcome o) {
    switch (o) {
        case LevelWatch::Outcome::Completed: return "the level is completed";
        case LevelWatch::Outcome::Failed: return "the level has failed";
        case LevelWatch::Outcome::Running: break;
    }
    return "no level has ended";
}

// The first active component of type `typeName`, depth first from the roots.
Component* firstActive(const Engine& engine, std::string_view typeName) {
    for (const auto& root : engine.roots())
        for (GameObject* o : root->activeDescendants())
            if (Component* c = o->getComponent(typeName)) return c;
    return nullptr;
}

// "Type.member", "Type.member[3]" or "Type.Operation(2)" taken apart.
struct Member {
    std::string type, name;
    std::optional<int> index, argument;
    bool call = false;
};

// Splits at the first dot and then takes off the brackets: "Shop.Buy(2)" gives type Shop, name
// Buy, argument 2 and call true. Paths and malformed targets give nothing, which object() reports
// and buttonFor() passes on to object().
std::optional<Member> member(const std::string& target) {
    size_t dot = target.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size()) return std::nullopt;
    Member m{target.substr(0, dot), target.substr(dot + 1), std::nullopt, std::nullopt, false};
    for (auto [open, close] : {std::pair{'[', ']'}, std::pair{'(', ')'}}) {
        size_t at = m.name.find(open);
        if (at == std::string::npos) continue;
        if (m.name.back() != close) return std::nullopt;
        std::string inside = m.name.substr(at + 1, m.name.size() - at - 2);
        m.name.resize(at);
        // stoi throws on an empty text and on a number too large for an int, so "Type.Operation()"
        // is refused; a call with no argument to match is written without brackets.
        try {
            size_t used = 0;
            int v = std::stoi(inside, &used);
            // stoi stops at the first character that is not a digit, so "3x" would pass as 3
            // without this test.
            if (used != inside.size()) return std::nullopt;
            (open == '[' ? m.index : m.argument) = v;
        } catch (const std::exception&) {
            return std::nullopt;
        }
        m.call = open == '(';
    }
    return m;
}

// The second number in statm is the resident size in pages, and Linux gives ru_maxrss in
// kilobytes. 25600 pages of 4096 bytes print as 100.0 MB. If statm cannot be read, the resident
// size stays 0.
std::string memoryLine() {
    long size = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    char text[128];
    std::snprintf(text, sizeof text, "memory: %.1f MB resident, %.1f MB at most so far",
                  double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0, double(usage.ru_maxrss) / 1024.0);
    return text;
}

}  // namespace

ScriptedSession::ScriptedSession(Game& game, const SessionScript& script)
    : game_(game), script_(script), watch_(std::make_unique<LevelWatch>()) {}

// Defaulted here, where Autopilot and LevelWatch are complete types, as a unique_ptr needs to
// delete its object.
ScriptedSession::~ScriptedSession() = default;

bool ScriptedSession::run(std::ostream& out, std::ostream& errors) {
    Engine& engine = game_.engine();
    engine.loadScene(0);
    oneFrame();
    for (const ScriptCommand& c : script_.commands()) {
        // Asked before each command, so a quit ends the script as a success and its remaining
        // expectations go unchecked.
        if (engine.quitRequested()) {
            out << script_.where(c) << ": the game has quit; the rest of the script is not run\n";
            return true;
        }
        if (Failure failure = step(c, out)) {
            errors << script_.where(c) << ": " << *failure << "\n";
            const std::vector<std::string>& log = Log::lines();
            if (!log.empty()) errors << "  the last lines of the log:\n";
            for (size_t i = log.size() - std::min(log.size(), kLogTail); i < log.size(); ++i)
                errors << "    " << log[i] << "\n";
            return false;
        }
    }
    out << script_.fileName() << ": " << script_.commands().size() << " commands run, every expectation held\n";
    return true;
}

void ScriptedSession::oneFrame() {
    Engine& engine = game_.engine();
    // When this frame switches scenes, one more lets the new scene start, as a player sees it start.
    bool switching = engine.loadPending();
    for (int i = 0; i < (switching ? 2 : 1); ++i) {
        engine.frame(HeadlessRunner::kDefaultStep);
        if (autopilot_) autopilot_->drive();
        watch_->observe();
        if (switching && engine.loadPending()) break;  // a background load: later frames finish it
    }
}

// Plays up to `seconds` of game time, ending early once `until` holds; without a condition the
// full time is played. The reason from holds() is thrown away here, so step() asks again when it
// needs one.
void ScriptedSession::frames(double seconds, const ScriptCondition* until) {
    // No time runs no frame (the runner would take 0 for no limit at all).
    if (seconds <= 0.0) return;
    std::string ignored;
    HeadlessRunner runner(game_.engine());
    runner.run([&] { return until && holds(*until, ignored); }, seconds, [&] {
        if (autopilot_) autopilot_->drive();
        watch_->observe();
    });
}

// Carries out one command and returns nothing on success or the words that explain the failure.
// Commands that press something play a frame before they return, so the next command sees the
// effect.
ScriptedSession::Failure ScriptedSession::step(const ScriptCommand& c, std::ostream& out) {
    using Kind = ScriptCommand::Kind;
    Engine& engine = game_.engine();
    InputSystem* input = engine.system<InputSystem>();
    SdlInput* sdlInput = engine.system<SdlInput>();
    std::string why;
    switch (c.kind) {
        case Kind::Click: return click(c.name);
        case Kind::Drag: return drag(c.name, c.value, c.to);
        case Kind::Key: {
            if (!input || !sdlInput) return "the game has no input system";
            // As the window takes a key: an advertisement on screen has it first, and Escape in a level
            // pauses or resumes it.
            AdOverlay* overlay = ads();
            // Press and release both go in before the one frame, so the script's key is a tap and
            // not a hold.
            PlayerInput::route(keyEvent(SDL_KEYDOWN, c.name), *sdlInput, overlay);
            PlayerInput::route(keyEvent(SDL_KEYUP, c.name), *sdlInput, overlay);
            oneFrame();
            // Escape is answered after the frame, the same order as in ReplayRun::playIn().
            PlayerInput::answerEscape(engine, *input);
            return std::nullopt;
        }
        case Kind::Pad: {
            if (!input || !sdlInput) return "the game has no input system";
            // As the window takes a gamepad's button, like a key above.
            AdOverlay* overlay = ads();
            // Both events are routed before the frame, which makes this a tap too.
            for (Uint32 type : {Uint32(SDL_CONTROLLERBUTTONDOWN), Uint32(SDL_CONTROLLERBUTTONUP)}) {
                SDL_Event e{};
                e.type = type;
                e.cbutton.button = Uint8(padButtonNamed(c.name).value_or(PadButton::Count));
                e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                PlayerInput::route(e, *sdlInput, overlay);
            }
            oneFrame();
            PlayerInput::answerEscape(engine, *input);
            return std::nullopt;
        }
        case Kind::CloseAd: {
            AdOverlay* overlay = ads();
            // The overlay exists whenever the hub does, so a pointer alone does not mean that an
            // advertisement is showing.
            if (!overlay || !overlay->blocksInput()) return std::string("no full-screen advertisement is on screen");
            if (!overlay->pressControl())
                return "the advertisement shows no close control yet (" +
                       std::to_string(int(std::ceil(overlay->secondsUntilControl()))) + " s to go)";
            oneFrame();
            return std::nullopt;
        }
        case Kind::Axis:
        case Kind::Button:
            if (!input) return "the game has no input system";
            if (c.kind == Kind::Axis)
                input->setAxis(InputSource::Script, c.name, c.value);
            else
                input->setButton(InputSource::Script, c.name, c.on);
            // A timed command holds the value for its seconds and then puts the axis back to 0 or
            // the button to the opposite state. An untimed one stays in force until something else
            // changes it.
            if (c.timed) {
                frames(c.seconds);
                if (c.kind == Kind::Axis)
                    input->setAxis(InputSource::Script, c.name, 0.0f);
                else
                    input->setButton(InputSource::Script, c.name, !c.on);
            }
            return std::nullopt;
        case Kind::Wait: frames(c.seconds); return std::nullopt;
        case Kind::WaitUntil:
            frames(c.seconds, &c.condition);
            // frames() does not tell why it stopped, so the condition is checked once more. A quit
            // during the wait counts as success here, and run() then ends the script.
            if (holds(c.condition, why) || engine.quitRequested()) return std::nullopt;
            return "waited " + std::to_string(int(c.seconds)) + " s for " + describe(c.condition) + ": " + why;
        case Kind::Expect:
            if (holds(c.condition, why)) return std::nullopt;
            return "expected " + describe(c.condition) + ": " + why;
        case Kind::Autopilot:
            // Switching on twice keeps the autopilot that is already driving; switching off
            // destroys it, and the next "on" starts a fresh one.
            if (c.on && !autopilot_)
                autopilot_ = std::make_unique<Autopilot>(engine);
            else if (!c.on)
                autopilot_.reset();
            return std::nullopt;
        case Kind::Level:
            // Both choices go into the store before the load, as in ReplayRun::playIn(), so that
            // the new scene can find them there.
            game_.store().writeInt(game::PrefKeys::LevelLoad, c.level);
            game_.store().writeInt(game::PrefKeys::SelectedVehicle, c.bus);
            engine.loadScene(1);
            oneFrame();
            return std::nullopt;
        case Kind::Print: out << c.name << "\n"; return std::nullopt;
        case Kind::PrintMemory: out << memoryLine() << "\n"; return std::nullopt;
        case Kind::SaveReplay: {
            // Empty until a level has ended, so a run still being played cannot be saved.
            const std::optional<Replay>& run = game_.recorder().finished();
            if (!run) return std::string("no level has ended yet, so there is no recorded run to save");
            std::string error = run->save(c.name);
            if (!error.empty()) return "cannot save the replay to " + c.name + ": " + error;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Null when the game has no advertisement hub. The overlay belongs to the hub, so the pointer must
// not be kept beyond it.
AdOverlay* ScriptedSession::ads() const {
    AdNetworkHub* hub = game_.engine().system<AdNetworkHub>();
    return hub ? &hub->overlay() : nullptr;
}

// Presses the button with a pointer at its centre instead of making its calls directly, so a
// button the player could not reach makes the command fail. The checks run from the target itself
// to its place on the canvas and then to what lies on top.
ScriptedSession::Failure ScriptedSession::click(const std::string& target) {
    UiSystem* ui = game_.engine().system<UiSystem>();
    if (!ui) return "the game has no interface system";
    std::string why;
    Button* button = buttonFor(target, why);
    if (!button) return "cannot click " + target + ": " + why;
    std::optional<ScreenRect> rect = ui->screenRect(button->gameObject());
    if (!rect) return "cannot click " + target + ": " + button->gameObject().path() + " is not on a canvas";
    glm::vec2 at = rect->centre();
    Button* reached = ui->hitTest(at);
    // Two cases end here: the button cannot be pressed at all, or something else takes the
    // pointer. A null `reached` is put down to an element that is not a button.
    if (reached != button) {
        if (!button->pressable())
            return "cannot click " + target + ": " + button->gameObject().path() +
                   " is hidden, disabled or not interactable";
        return "cannot click " + target + ": " +
               (reached ? reached->gameObject().path() : std::string("something that catches the pointer")) +
               " is on top of it";
    }
    ui->pointerDown(kScriptPointer, at);
    ui->pointerUp(kScriptPointer, at);
    oneFrame();
    return std::nullopt;
}

// `from` and `to` are fractions of the object's width, taken at half its height: on a rectangle
// from x 100 to x 300, 0.25 is x 150. Down, move and up all happen before the one frame that
// follows.
ScriptedSession::Failure ScriptedSession::drag(const std::string& target, float from, float to) {
    UiSystem* ui = game_.engine().system<UiSystem>();
    if (!ui) return "the game has no interface system";
    std::string why;
    GameObject* o = object(target, why);
    if (!o) return "cannot drag " + target + ": " + why;
    if (!o->activeInHierarchy()) return "cannot drag " + target + ": " + o->path() + " is hidden";
    std::optional<ScreenRect> rect = ui->screenRect(*o);
    if (!rect) return "cannot drag " + target + ": " + o->path() + " is not on a canvas";
    auto at = [&](float along) { return glm::vec2(rect->min.x + rect->size().x * along, rect->centre().y); };
    ui->pointerDown(kScriptPointer, at(from));
    ui->pointerMove(kScriptPointer, at(to));
    ui->pointerUp(kScriptPointer, at(to));
    oneFrame();
    return std::nullopt;
}

// Finds the object a target names, by path or through an object field of the first active
// component of a type. `why` is filled in exactly when the result is null.
GameObject* ScriptedSession::object(const std::string& target, std::string& why) const {
    const Engine& engine = game_.engine();
    if (target.starts_with('/')) {
        GameObject* o = engine.findPath(target);
        // An object waiting to be destroyed can still be found by its path, but it counts as gone
        // here.
        if (!o || o->destroyPending()) why = "there is no object " + target;
        return o && !o->destroyPending() ? o : nullptr;
    }
    std::optional<Member> m = member(target);
    if (!m || m->call) {
        why = "'" + target + "' is neither a path (/Canvas/Panel) nor a field (Type.field)";
        return nullptr;
    }
    Component* c = firstActive(engine, m->type);
    if (!c) {
        why = "no active " + m->type + " is in the scene";
        return nullptr;
    }
    const FieldInfo* f = c->type().field(m->name);
    // A list needs an index and a single field must not have one. The check of the kind is also
    // what the casts to Handle<GameObject> below rely on.
    if (!f || f->kind != FieldKind::Object || f->isList != m->index.has_value()) {
        why = m->type + " has no object " + std::string(m->index ? "list" : "field") + " " + m->name;
        return nullptr;
    }
    const Handle<GameObject>* slot = nullptr;
    if (m->index) {
        if (*m->index < 0 || size_t(*m->index) >= f->size(*c)) {
            why = m->type + "." + m->name + " has " + std::to_string(f->size(*c)) + " entries";
            return nullptr;
        }
        slot = static_cast<const Handle<GameObject>*>(f->element(*c, size_t(*m->index)));
    } else {
        slot = static_cast<const Handle<GameObject>*>(f->address(*c));
    }
    // The field can exist and still hold an empty handle, which gets a message of its own.
    if (!slot->get()) why = target + " names no object";
    return slot->get();
}

// Finds a button either as the object a target names or by the call it makes when clicked. A
// button found by its call may still be hidden or covered; click() tests that afterwards.
Button* ScriptedSession::buttonFor(const std::string& target, std::string& why) const {
    std::optional<Member> m = member(target);
    const Engine& engine = game_.engine();
    // "Type.name" is a call unless the type has a field of that name.
    bool byCall = false;
    // An index always means a field and an argument always means a call. A plain "Type.name" is
    // looked up as a field if the first active component of that type has one; with no such
    // component or field it is a call. A path has no member and goes to object().
    if (m && !m->index) {
        const Component* c = m->call ? nullptr : firstActive(engine, m->type);
        byCall = m->call || !c || !c->type().field(m->name);
    }
    if (!byCall) {
        GameObject* o = object(target, why);
        if (!o) return nullptr;
        Button* b = o->getComponent<Button>();
        if (!b) why = o->path() + " is not a button";
        return b;
    }
    // The button that does it: the first shown one whose on-click list makes that call.
    UiSystem* ui = engine.system<UiSystem>();
    Button* hidden = nullptr;
    for (const auto& root : engine.roots())
        for (Button* b : root->getComponentsInChildren<Button>()) {
            // Without an argument in the target any call of that operation matches; with one, the
            // button's call must carry the same number.
            bool calls = std::any_of(b->onClick.begin(), b->onClick.end(), [&](const ControlCall& call) {
                return call.component == m->type && call.operation == m->name &&
                       (!m->argument || (call.hasArgument && call.argument == *m->argument));
            });
            if (!calls) continue;
            std::optional<ScreenRect> rect = ui ? ui->screenRect(b->gameObject()) : std::nullopt;
            // The same centre test that click() makes, so among several buttons with this call one
            // that can be reached is preferred.
            if (b->pressable() && rect && ui->hitTest(rect->centre()) == b) return b;
            // Keeps the first match that cannot be reached, in case no better one follows.
            if (!hidden) hidden = b;
        }
    if (hidden) return hidden;  // click() then says why it cannot be pressed
    why = "no shown button calls " + target;
    return nullptr;
}

// Checks a condition once against the game as it stands, without playing a frame. `why` describes
// what was found even when the condition holds, so callers use it only after a false.
bool ScriptedSession::holds(const ScriptCondition& c, std::string& why) const {
    using Kind = ScriptCondition::Kind;
    const Engine& engine = game_.engine();
    switch (c.kind) {
        case Kind::Active:
        case Kind::Inactive: {
            GameObject* o = object(c.text, why);
            // A missing object fails both kinds: to count as hidden, it has to exist.
            if (!o) return false;
            bool shown = o->activeInHierarchy();
            why = o->path() + (shown ? " is shown" : " is hidden");
            // True when the state and the wish agree: shown for Active, not shown for Inactive.
            return shown == (c.kind == Kind::Active);
        }
        case Kind::Store: {
            int v = game_.store().readInt(c.text);
            why = "it holds " + std::to_string(v);
            return v == c.value;
        }
        case Kind::Log: why = "no line of the log reads so"; return Log::contains(c.text);
        case Kind::Text: {
            GameObject* o = object(c.text, why);
            if (!o) return false;
            const Text* label = o->getComponent<Text>();
            why = label ? o->path() + " reads \"" + label->text + "\"" : o->path() + " has no label";
            // The whole label must match, including case and spaces. An object without a Text
            // component fails.
            return label && label->text == c.label;
        }
        case Kind::Scene:
            why = engine.loadPending() ? "a scene is still loading" : "scene " + std::to_string(engine.activeScene()) + " is running";
            // While a load is pending the number alone is not enough, so a wait for a scene lasts
            // until the load is over.
            return engine.activeScene() == c.value && !engine.loadPending();
        case Kind::Completed:
        case Kind::Failed: {
            LevelWatch::Outcome o = watch_->outcome();
            why = outcomeText(o);
            // A level still running is neither outcome, so both conditions are false until it
            // ends.
            return o == (c.kind == Kind::Completed ? LevelWatch::Outcome::Completed : LevelWatch::Outcome::Failed);
        }
        case Kind::Ad:
        case Kind::NoAd: {
            const AdNetworkHub* hub = engine.system<AdNetworkHub>();
            // Without a hub nothing can be on screen, so NoAd holds and Ad does not.
            bool up = hub && hub->blocksInput();
            why = up ? "one is on screen" : "none is on screen";
            return up == (c.kind == Kind::Ad);
        }
        case Kind::NoErrors: {
            why = std::to_string(engine.errorCount()) + " engine errors were logged";
            // The log supplies just an example for the message; the verdict below comes from the
            // engine's own count.
            for (const std::string& line : Log::lines())
                if (line.starts_with("engine error")) {
                    why += "; the first: " + line;
                    break;
                }
            return engine.errorCount() == 0;
        }
    }
    return false;
}

// Exit code 0 when the script ran through or the game quit, 1 when a command failed, and 2 when
// the script cannot be loaded or a scene could not be.
int runScriptFile(Game& game, const std::string& file, std::ostream& out, std::ostream& errors) {
    std::vector<std::string> problems;
    std::optional<SessionScript> script = SessionScript::load(file, problems);
    if (!script) {
        for (const std::string& p : problems) errors << p << "\n";
        return 2;
    }
    // The session is a temporary and is gone after this line, along with its autopilot and watch,
    // before the scene failure is asked for.
    bool held = ScriptedSession(game, *script).run(out, errors);
    // A scene that cannot load is bad content, whatever the script went on to expect.
    if (std::optional<std::string> failure = game.takeSceneFailure()) {
        errors << "kerbside: a scene cannot be loaded: " << *failure << "\n";
        return 2;
    }
    return held ? 0 : 1;
}

}  // namespace kerb::app
