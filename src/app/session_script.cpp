/*
 * Turns the text of a script into a list of checked commands, or into a list of problems. Control
 * runs from load, which reads a regular file of bounded size, to parse, which goes line by line:
 * split cuts a line into words, and LineReader matches the first word to a command and fills one
 * ScriptCommand from the rest. Reading goes on after a bad line, so one pass reports them all, but
 * a single problem means no script is returned. Names and ranges are checked here, before any
 * command can run.
 */
#include "app/session_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <sstream>
#include <system_error>

#include "game/level/level_table.h"
#include "platform/core/decimal.h"
#include "platform/input/key.h"
#include "platform/input/pad_button.h"

namespace kerb::app {
namespace {

using Words = std::vector<std::string>;

// The words of a line; an unfinished quote is a problem.
std::optional<Words> split(std::string_view line, std::string& problem) {
    // Quotes matter only at the start of a word: a"b stays one word, while "ab"cd gives ab and cd.
    // A quoted empty string still adds an empty word, which counts as an argument.
    Words words;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The carriage return counts as a blank, so lines ending in CR LF give the same words as
        // lines ending in LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Only a '#' where a word would begin starts a comment; level#1 keeps it as part of the
        // word.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // A backslash is dropped only before a quote or another backslash, so "a\"b" reads
                // a"b; before any other character it stays in the word. An escaped quote does not
                // close the word.
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) q = line[i++];
                word += q;
            }
            if (!closed) {
                problem = "a quote is not closed";
                return std::nullopt;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<double> number(const std::string& word) {
    std::optional<double> v = Decimal::parse(word);
    // NaN must be refused here: the callers test ranges with < and >, which are both false for NaN
    // and would let it through.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<int> integer(const std::string& word) {
    int v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // The whole word has to be used up: 12x and 2.5 stop early and are refused, and a value too
    // large for int comes back as an error in ec.
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return v;
}

// "A, B, X, Y, Back ..." for the message on an unknown gamepad button.
std::string padButtonNames() {
    std::string names;
    // Relies on the enumerators running without gaps from 0 up to Count.
    for (int b = 0; b < int(PadButton::Count); ++b) names += (names.empty() ? "" : ", ") + std::string(padButtonName(PadButton(b)));
    return names;
}

// "Escape, Space, A, B ..." for the message on an unknown key.
std::string keyNames() {
    std::string names;
    for (Key k : allKeys()) names += (names.empty() ? "" : ", ") + std::string(keyName(k));
    return names;
}

// Reads one line's words into `c`; the problem, if any, in `problem`.
class LineReader {
public:
    // Keeps references only, so the words, the command and the problem text must outlive the
    // reader.
    LineReader(const Words& w, ScriptCommand& c, std::string& problem) : w_(w), c_(c), problem_(problem) {}

    // Needs at least one word. Each branch is a chain of checks that return true, or go through
    // fail, which stores the message and returns false; && then stops at the first failure, so its
    // message is the one kept. A command may be half filled after a failure, and parse drops it.
    bool read() {
        const std::string& verb = w_[0];
        if (verb == "click") return count(2, 2, "click TARGET") && set(ScriptCommand::Kind::Click, w_[1]);
        if (verb == "drag") {
            if (!count(4, 4, "drag TARGET FROM TO")) return false;
            std::optional<double> from = number(w_[2]), to = number(w_[3]);
            if (!from || !to || *from < 0.0 || *from > 1.0 || *to < -1.0 || *to > 2.0)
                return fail("FROM is a point along the target from 0 (its left end) to 1 (its right end); TO the same, -1 to 2");
            // The start of a drag shares the value field with the axis setting; only the end has a
            // field of its own.
            c_.value = float(*from);
            c_.to = float(*to);
            return set(ScriptCommand::Kind::Drag, w_[1]);
        }
        if (verb == "key") {
            if (!count(2, 2, "key NAME")) return false;
            // The key is looked up only to refuse unknown names now; the command keeps the name as
            // text.
            if (!keyNamed(w_[1])) return fail("unknown key '" + w_[1] + "' (" + keyNames() + ")");
            return set(ScriptCommand::Kind::Key, w_[1]);
        }
        if (verb == "pad") {
            if (!count(2, 2, "pad BUTTON")) return false;
            if (!padButtonNamed(w_[1])) return fail("unknown gamepad button '" + w_[1] + "' (" + padButtonNames() + ")");
            return set(ScriptCommand::Kind::Pad, w_[1]);
        }
        if (verb == "axis") {
            if (!count(3, 5, "axis Vertical|Horizontal VALUE [for SECONDS]")) return false;
            if (w_[1] != "Vertical" && w_[1] != "Horizontal") return fail("the axes are Vertical and Horizontal");
            std::optional<double> v = number(w_[2]);
            if (!v || *v < -1.0 || *v > 1.0) return fail("an axis value is a number from -1 to 1");
            c_.value = float(*v);
            // The count above lets four words through, as in "axis Vertical 1 for"; duration
            // refuses them, since it wants either nothing or exactly two words from index 3 on.
            return set(ScriptCommand::Kind::Axis, w_[1]) && duration(3);
        }
        if (verb == "button") {
            if (!count(3, 5, "button Jump|ChangeView on|off [for SECONDS]")) return false;
            if (w_[1] != "Jump" && w_[1] != "ChangeView") return fail("the buttons are Jump and ChangeView");
            return set(ScriptCommand::Kind::Button, w_[1]) && onOff(w_[2]) && duration(3);
        }
        if (verb == "wait") {
            if (!count(2, 2, "wait SECONDS")) return false;
            return set(ScriptCommand::Kind::Wait, "") && seconds(w_[1], c_.seconds);
        }
        if (verb == "wait-until") {
            // The default goes in first so that a "within" at the end of the line can overwrite
            // it.
            c_.seconds = SessionScript::kDefaultWithin;
            size_t end = w_.size();
            // Taken off the end before the condition is read. For "wait-until ad within 5" there
            // are 4 words, w_[2] is "within", and end drops to 2, leaving just "ad" for condition.
            if (end >= 3 && w_[end - 2] == "within") {
                if (!seconds(w_[end - 1], c_.seconds)) return false;
                end -= 2;
            }
            return set(ScriptCommand::Kind::WaitUntil, "") && condition(1, end);
        }
        if (verb == "expect") return set(ScriptCommand::Kind::Expect, "") && condition(1, w_.size());
        if (verb == "close-ad") return count(1, 1, "close-ad") && set(ScriptCommand::Kind::CloseAd, "");
        if (verb == "autopilot") return count(2, 2, "autopilot on|off") && set(ScriptCommand::Kind::Autopilot, "") && onOff(w_[1]);
        if (verb == "level") {
            // Three words are refused as well: "bus" needs its number. Levels count from 1 up to
            // and including kLevels, buses from 0 up to kBuses - 1.
            if (w_.size() != 2 && !(w_.size() == 4 && w_[2] == "bus")) return fail("expected: level N [bus B]");
            std::optional<int> n = integer(w_[1]);
            if (!n || *n < 1 || *n > game::kLevels) return fail("a level is a number from 1 to " + std::to_string(game::kLevels));
            c_.level = *n;
            if (w_.size() == 4) {
                std::optional<int> b = integer(w_[3]);
                if (!b || *b < 0 || *b >= game::kBuses) return fail("a bus is a number from 0 to " + std::to_string(game::kBuses - 1));
                c_.bus = *b;
            }
            return set(ScriptCommand::Kind::Level, "");
        }
        if (verb == "print") {
            if (!count(2, 2, "print TEXT (in quotes when it has spaces) or print memory")) return false;
            // split has already removed the quotes, so print "memory" selects the memory figures
            // too.
            return set(w_[1] == "memory" ? ScriptCommand::Kind::PrintMemory : ScriptCommand::Kind::Print, w_[1]);
        }
        if (verb == "save-replay") return count(2, 2, "save-replay FILE") && set(ScriptCommand::Kind::SaveReplay, w_[1]);
        return fail("unknown command '" + verb + "'");
    }

private:
    bool fail(std::string why) {
        problem_ = std::move(why);
        return false;
    }
    bool count(size_t least, size_t most, const char* form) {
        // The message is built only when the count is wrong, because || skips fail otherwise. The
        // verb itself counts as a word.
        return (w_.size() >= least && w_.size() <= most) || fail(std::string("expected: ") + form);
    }
    bool set(ScriptCommand::Kind kind, const std::string& name) {
        c_.kind = kind;
        c_.name = name;
        return true;
    }
    bool seconds(const std::string& word, double& into) {
        // Zero is allowed, and so is exactly kLongestSeconds. The target is written only after
        // both checks, so a refused word leaves it as it was.
        std::optional<double> v = number(word);
        if (!v || *v < 0.0) return fail("'" + word + "' is not a number of seconds");
        if (*v > SessionScript::kLongestSeconds)
            return fail("'" + word + "' s is longer than a command may run (" +
                        std::to_string(int(SessionScript::kLongestSeconds)) + " s)");
        into = *v;
        return true;
    }
    bool onOff(const std::string& word) {
        if (word != "on" && word != "off") return fail("expected on or off, not '" + word + "'");
        c_.on = word == "on";
        return true;
    }
    // An optional "for SECONDS" from word `at` on.
    bool duration(size_t at) {
        // Without "for", timed stays false; it is what tells "for 0" from no duration, as seconds
        // is 0 in both cases.
        if (w_.size() == at) return true;
        if (w_.size() != at + 2 || w_[at] != "for") return fail("expected: for SECONDS");
        c_.timed = true;
        return seconds(w_[at + 1], c_.seconds);
    }
    // Reads the words from index from up to, but not including, end. The number of words is part
    // of each match, so a known condition with a missing or extra word falls through to the
    // general message at the bottom.
    bool condition(size_t from, size_t end) {
        using Kind = ScriptCondition::Kind;
        ScriptCondition& k = c_.condition;
        size_t n = end - from;
        // With nothing after the verb, n is 0 and w_[from] would be past the end; the empty string
        // matches no condition and leads to the message.
        const std::string what = n ? w_[from] : "";
        if ((what == "active" || what == "panel" || what == "inactive") && n == 2) {
            k.kind = what == "inactive" ? Kind::Inactive : Kind::Active;
            k.text = w_[from + 1];
            return true;
        }
        if (what == "store" && n == 3) {
            std::optional<int> v = integer(w_[from + 2]);
            if (!v) return fail("a stored value is an integer, not '" + w_[from + 2] + "'");
            // The braces follow the order of the fields in ScriptCondition: kind, text, value,
            // label. Reordering those fields would break this and the other assignments of this
            // form.
            k = {Kind::Store, w_[from + 1], *v, ""};
            return true;
        }
        if (what == "log" && n == 2) {
            k = {Kind::Log, w_[from + 1], 0, ""};
            return true;
        }
        if (what == "text" && n == 3) {
            k = {Kind::Text, w_[from + 1], 0, w_[from + 2]};
            return true;
        }
        if (what == "scene" && n == 2) {
            std::optional<int> v = integer(w_[from + 1]);
            if (!v || (*v != 0 && *v != 1)) return fail("the scenes are 0 (the menu) and 1 (the gameplay scene)");
            k = {Kind::Scene, "", *v, ""};
            return true;
        }
        if (n == 1 && (what == "completed" || what == "failed" || what == "ad" || what == "no-ad" || what == "no-errors")) {
            // The last branch takes whatever is left, so a word added to the test above needs its
            // own branch here or it would read as NoErrors.
            k.kind = what == "completed" ? Kind::Completed
                     : what == "failed"  ? Kind::Failed
                     : what == "ad"      ? Kind::Ad
                     : what == "no-ad"   ? Kind::NoAd
                                         : Kind::NoErrors;
            return true;
        }
        return fail("expected a condition: active|panel|inactive TARGET, store KEY VALUE, text TARGET TEXT, log TEXT, scene N, "
                    "completed, failed, ad, no-ad or no-errors");
    }

    const Words& w_;
    ScriptCommand& c_;
    std::string& problem_;
};

}  // namespace

std::optional<SessionScript> SessionScript::parse(std::string_view text, const std::string& fileName,
                                                  std::vector<std::string>& problems) {
    SessionScript script;
    script.fileName_ = fileName;
    // The caller's list may already hold problems, so success is judged by whether it grew, not by
    // whether it is empty.
    size_t before = problems.size();
    int lineNumber = 0;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank and comment lines are skipped, so that the numbers match the file
        // as an editor shows it.
        ++lineNumber;
        std::string problem;
        std::optional<Words> words = split(line, problem);
        ScriptCommand c;
        c.line = lineNumber;
        if (words && words->empty()) continue;
        // When split failed, words is empty, the reader is never built, and problem already holds
        // the reason.
        if (words && LineReader(*words, c, problem).read())
            script.commands_.push_back(std::move(c));
        else
            problems.push_back(fileName + ":" + std::to_string(lineNumber) + ": " + problem);
    }
    if (problems.size() != before) return std::nullopt;
    return script;
}

std::optional<SessionScript> SessionScript::load(const std::filesystem::path& file, std::vector<std::string>& problems) {
    // Adds one problem, without a line number, and gives the empty result to return.
    auto refuse = [&](const std::string& why) {
        problems.push_back(file.string() + ": " + why);
        return std::nullopt;
    };
    // Opened without waiting (a FIFO would block until someone writes to it) and examined before reading.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse("cannot be read: " + std::generic_category().message(errno));
    struct stat info {};
    // Asks about the open descriptor rather than the path, so the type and size belong to the very
    // file that is read next.
    bool examined = ::fstat(fd, &info) == 0;
    std::string text;
    // The size is checked before the buffer is made, which bounds the memory by kLargestFile. The
    // refusals wait until after close, so one close serves them and the normal path.
    if (examined && S_ISREG(info.st_mode) && std::uintmax_t(info.st_size) <= kLargestFile) {
        text.resize(size_t(info.st_size));
        ssize_t got = ::read(fd, text.data(), text.size());
        // Cut to what was really read; a file that shrank since fstat would otherwise leave zero
        // bytes at the end of the text.
        text.resize(got < 0 ? 0 : size_t(got));
    }
    ::close(fd);
    if (!examined) return refuse("cannot be examined");
    if (!S_ISREG(info.st_mode)) return refuse("is not a regular file");
    if (std::uintmax_t(info.st_size) > kLargestFile)
        return refuse("is " + std::to_string(info.st_size) + " bytes, more than a script may be (" +
                      std::to_string(kLargestFile) + ")");
    return parse(text, file.string(), problems);
}

}  // namespace kerb::app
