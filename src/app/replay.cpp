/*
 * Turns a run into bytes and back, and refuses bytes that do not hold a playable run. encode and
 * decode must handle the same fields in the same order, frames through the shared eachField. A
 * frame is stored as its difference from the one before, so both sides carry a matching `before`.
 * Reader failures stick, which lets decode read on and report them at the end. save and load wrap
 * the two in files, and simulationHash yields the number a replay is matched against.
 */
#include "app/replay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "game/level/level_table.h"
#include "platform/core/file_layer.h"
#include "platform/core/frame_clock.h"

namespace kerb::app {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'K', 'E', 'R', 'B', 'R', 'P', 'L', '\0'};

// 64-bit FNV-1a: each byte is xored in, then the value is multiplied, wrapping at 64 bits. Bytes
// are taken as unsigned, since a negative char would sign-extend and disturb the high bits.
struct Fnv {
    uint64_t value = 0xcbf29ce484222325ull;
    void add(std::string_view bytes) {
        for (unsigned char c : bytes) value = (value ^ c) * 0x100000001b3ull;
    }
};

class Writer {
public:
    void bytes(std::string_view b) { out_.append(b); }
    template <class T>
    void put(T v) {
        static_assert(std::is_integral_v<T>);
        // Lowest byte first, whatever the machine's own order: the uint16_t 0x0102 is written as
        // 02 01. Widening a negative value adds high bits, but only sizeof(T) bytes go out.
        for (size_t i = 0; i < sizeof(T); ++i) out_.push_back(char((uint64_t(v) >> (8 * i)) & 0xffu));
    }
    void f32(float v) { put(std::bit_cast<uint32_t>(v)); }
    void f64(double v) { put(std::bit_cast<uint64_t>(v)); }
    void text(std::string_view t) {
        put(uint32_t(t.size()));
        bytes(t);
    }
    std::string& out() { return out_; }

private:
    std::string out_;
};

// Reads what a Writer wrote; once anything is missing or out of bounds it stays failed with the first reason.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void fail(const std::string& why) {
        if (error_.empty()) error_ = why;
    }
    std::string_view bytes(size_t n, const char* what) {
        if (!ok()) return {};
        // at_ never passes the end, so this subtraction cannot wrap, whereas at_ + n could
        // overflow for a huge n.
        if (in_.size() - at_ < n) {
            fail(std::string("it ends inside ") + what);
            return {};
        }
        std::string_view b = in_.substr(at_, n);
        at_ += n;
        return b;
    }
    template <class T>
    T get(const char* what) {
        std::string_view b = bytes(sizeof(T), what);
        uint64_t v = 0;
        // After a failure b is empty, so the loop does not run and the value is 0.
        for (size_t i = 0; i < b.size(); ++i) v |= uint64_t(uint8_t(b[i])) << (8 * i);
        return T(v);
    }
    float f32(const char* what) { return std::bit_cast<float>(get<uint32_t>(what)); }
    double f64(const char* what) { return std::bit_cast<double>(get<uint64_t>(what)); }
    // A count no larger than `most`.
    size_t count(size_t most, const char* what) {
        uint32_t n = get<uint32_t>(what);
        if (ok() && n > most) fail(std::string("it claims ") + std::to_string(n) + " " + what + ", more than " + std::to_string(most));
        // A failed count becomes 0, so a loop or text that relies on it takes nothing.
        return ok() ? n : 0;
    }
    std::string text(size_t most, const char* what) { return std::string(bytes(count(most, what), what)); }
    size_t position() const { return at_; }
    size_t left() const { return in_.size() - at_; }

private:
    std::string_view in_;
    size_t at_ = 0;
    std::string error_;
};

// A frame's fields, each written only when it differs from the frame before (a mask says which): the
// autopilot moves the pedals and the wheel a little every frame, and nothing else.
template <class Visit>
void eachField(Replay::Frame& f, Visit&& visit) {
    // The order is part of the file format: a field's place here is its bit in the mask (step is
    // bit 0, lean is bit 15). Adding, removing or moving one changes what existing files mean and
    // calls for a new kFormatVersion; a 17th would not fit the 16-bit mask.
    visit(f.step);
    visit(f.input.axes[0]);
    visit(f.input.axes[1]);
    visit(f.input.held);
    visit(f.input.pressed);
    visit(f.input.keysHeld);
    visit(f.input.keysPressed);
    visit(f.input.padHeld);
    visit(f.input.padPressed);
    visit(f.input.anyKey);
    visit(f.input.anyPadButton);
    visit(f.input.navStep);
    visit(f.input.accept);
    visit(f.input.pointerLast);
    visit(f.input.tilt);
    visit(f.input.lean);
}

template <class T>
auto asBits(T v) {
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<uint32_t>(v);
    else if constexpr (std::is_same_v<T, bool>)
        return uint8_t(v);
    else
        return v;
}

// Both frames are taken by value because eachField needs modifiable references. If only step
// differs, the mask 0x0001 and step's 4 bytes are written, 6 bytes in all.
void putFrame(Writer& w, Replay::Frame f, Replay::Frame before) {
    // One bit of the mask for each of the 16 fields eachField visits. Written as a level ends, once for
    // every run of equal frames: kept on the stack, not in lists made anew for each.
    std::array<uint64_t, 16> now{}, then{};
    size_t n = 0;
    eachField(f, [&](auto& v) { now[n++] = uint64_t(asBits(v)); });
    n = 0;
    eachField(before, [&](auto& v) { then[n++] = uint64_t(asBits(v)); });
    uint16_t mask = 0;
    for (size_t i = 0; i < n; ++i)
        if (now[i] != then[i]) mask = uint16_t(mask | (1u << i));
    w.put(mask);
    size_t i = 0;
    eachField(f, [&](auto& v) {
        if (mask & (1u << i++)) w.put(asBits(v));
    });
}

Replay::Frame getFrame(Reader& r, const Replay::Frame& before) {
    Replay::Frame f = before;
    uint16_t mask = r.get<uint16_t>("a frame");
    size_t i = 0;
    eachField(f, [&](auto& v) {
        using T = std::remove_reference_t<decltype(v)>;
        // i advances for skipped fields too, which keeps bits and fields in line.
        if (!(mask & (1u << i++))) return;
        auto bits = r.get<decltype(asBits(v))>("a frame");
        if constexpr (std::is_same_v<T, float>)
            v = std::bit_cast<float>(bits);
        else if constexpr (std::is_same_v<T, bool>)
            v = bits != 0;
        else
            v = bits;
    });
    return f;
}

bool sane(const Replay::Frame& f) {
    auto unit = [](float v) { return v >= -1.0f && v <= 1.0f; };  // also false for NaN
    return f.step >= 0.0f && f.step <= 1.0f && unit(f.input.axes[0]) && unit(f.input.axes[1]) && unit(f.input.tilt) &&
           f.input.lean >= -360.0f && f.input.lean <= 360.0f;
}

uint64_t checksum(std::string_view bytes) {
    Fnv h;
    h.add(bytes);
    return h.value;
}

}  // namespace

double Replay::seconds() const {
    // The load frame counts as well: a load step of 0.5 and two frames of 0.25 give 1.0.
    double total = loadStep;
    for (const Frame& f : frames) total += f.step;
    return total;
}

std::string Replay::encode() const {
    Writer w;
    // The length is given because the magic ends in a zero byte, where a plain char pointer would
    // stop.
    w.bytes(std::string_view(kMagic, sizeof kMagic));
    w.put(kFormatVersion);
    w.put(simulation);
    w.put(uint8_t(level));
    w.put(uint8_t(bus));
    for (uint32_t s : random) w.put(s);
    w.f64(accumulator);
    w.f32(timeScale);
    w.f32(loadStep);
    w.put(uint32_t(prefs.size()));
    for (const auto& [key, value] : prefs) {
        w.text(key);
        w.put(uint32_t(value));
    }
    // Runs of equal frames: how many, then the frame.
    std::vector<std::pair<uint32_t, const Frame*>> runs;
    // Frames A, A, B become (2, A) and (1, B). The pointers lead into `frames`, which does not
    // change here.
    for (const Frame& f : frames) {
        if (!runs.empty() && *runs.back().second == f)
            ++runs.back().first;
        else
            runs.push_back({1, &f});
    }
    w.put(uint32_t(runs.size()));
    // The first difference is taken from a default frame; decode starts from the same one.
    Frame before;
    for (const auto& [n, f] : runs) {
        w.put(n);
        putFrame(w, *f, before);
        before = *f;
    }
    w.put(uint32_t(clicks.size()));
    for (const Click& c : clicks) {
        w.put(c.beforeFrame);
        w.text(c.button);
    }
    w.text(result);
    w.put(uint32_t(track.size()));
    for (const game::GhostBus::Pose& p : track) {
        w.f32(p.position.x);
        w.f32(p.position.y);
        w.f32(p.position.z);
        w.f32(p.yaw);
    }
    // The sum is worked out before put appends it, so it covers everything but itself.
    w.put(checksum(w.out()));
    return std::move(w.out());
}

std::optional<Replay> Replay::decode(std::string_view bytes, std::optional<uint64_t> expectedSimulation, std::string& error) {
    auto refuse = [&error](std::string why) {
        error = std::move(why);
        return std::nullopt;
    };
    // Size, magic and version are checked ahead of the checksum, so a file of another kind or
    // format is named as such and not as damaged.
    if (bytes.size() > kMaxFileBytes) return refuse("it is larger than a replay can be");
    if (bytes.size() < sizeof kMagic || bytes.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic))
        return refuse("it is not a replay of this game");
    Reader r(bytes.substr(sizeof kMagic));
    uint32_t version = r.get<uint32_t>("its header");
    if (r.ok() && version != kFormatVersion)
        return refuse("it is a replay of format " + std::to_string(version) + "; this build reads format " +
                      std::to_string(kFormatVersion));
    // At least 16 bytes are needed, so that the 8 bytes of checksum at the end do not overlap the
    // magic.
    if (bytes.size() < sizeof kMagic + sizeof(uint64_t) || checksum(bytes.substr(0, bytes.size() - 8)) !=
                                                              Reader(bytes.substr(bytes.size() - 8)).get<uint64_t>("its checksum"))
        return refuse("it is damaged (its checksum does not match)");
    Replay p;
    p.simulation = r.get<uint64_t>("its header");
    if (r.ok() && expectedSimulation && p.simulation != *expectedSimulation)
        return refuse("it was recorded by a build whose simulation differs from this one (its physics, its rules or "
                      "its content), so it would not play the same run");
    p.level = r.get<uint8_t>("its header");
    p.bus = r.get<uint8_t>("its header");
    for (uint32_t& s : p.random) s = r.get<uint32_t>("its header");
    p.accumulator = r.f64("its header");
    p.timeScale = r.f32("its header");
    p.loadStep = r.f32("its header");
    if (r.ok() && (p.level < 1 || p.level > game::kLevels || p.bus < 0 || p.bus >= game::kBuses))
        return refuse("it names level " + std::to_string(p.level) + " and bus " + std::to_string(p.bus) + ", which the game does not have");
    // Written as a negated conjunction so that NaN, which fails every one of these comparisons, is
    // refused too.
    if (r.ok() && !(p.accumulator >= 0.0 && p.accumulator < FrameClock::kFixedStep && p.timeScale >= 0.0f &&
                    p.timeScale <= 100.0f && p.loadStep >= 0.0f && p.loadStep <= 1.0f))
        return refuse("its starting clock is out of range");
    size_t prefs = r.count(kMaxPrefs, "stored values");
    for (size_t i = 0; i < prefs && r.ok(); ++i) {
        std::string key = r.text(kMaxKeyBytes, "bytes of a key");
        // The unsigned word turns back into the signed value that was written: -1 is stored as
        // 0xffffffff and returns as -1.
        p.prefs.emplace_back(std::move(key), int32_t(r.get<uint32_t>("a stored value")));
    }
    size_t runs = r.count(kMaxFrames, "runs of frames");
    Frame before;
    for (size_t i = 0; i < runs && r.ok(); ++i) {
        // The limit is what remains of kMaxFrames (864000): after 800000 frames a run may claim at
        // most 64000. Without it a few bytes could unfold into a vector of any length.
        size_t n = r.count(kMaxFrames - p.frames.size(), "frames");
        Frame f = getFrame(r, before);
        before = f;
        // encode never writes an empty run, so a count of 0 marks a malformed file.
        if (r.ok() && (n == 0 || !sane(f))) r.fail("a frame's values are out of range");
        if (r.ok()) p.frames.insert(p.frames.end(), n, f);
    }
    size_t clicks = r.count(kMaxClicks, "clicks");
    for (size_t i = 0; i < clicks && r.ok(); ++i) {
        Click c;
        c.beforeFrame = r.get<uint32_t>("a click");
        c.button = r.text(kMaxPathBytes, "bytes of a button's path");
        // A click may come after the last frame, and several may share an index: with 10 frames,
        // index 10 is accepted and 11 refused; 4 followed by 3 is refused.
        if (r.ok() && (c.beforeFrame > p.frames.size() || (!p.clicks.empty() && c.beforeFrame < p.clicks.back().beforeFrame)))
            r.fail("a click is out of order");
        p.clicks.push_back(std::move(c));
    }
    p.result = r.text(kMaxResultBytes, "bytes of the result");
    size_t poses = r.count(kMaxTrack, "poses of the track");
    for (size_t i = 0; i < poses && r.ok(); ++i) {
        game::GhostBus::Pose pose;
        pose.position.x = r.f32("the track");
        pose.position.y = r.f32("the track");
        pose.position.z = r.f32("the track");
        pose.yaw = r.f32("the track");
        auto finite = [](float v) { return std::isfinite(v) && std::fabs(v) < 1e6f; };
        if (r.ok() && !(finite(pose.position.x) && finite(pose.position.y) && finite(pose.position.z) && finite(pose.yaw)))
            r.fail("a pose of the track is out of range");
        p.track.push_back(pose);
    }
    // The reader's input still includes the checksum, so exactly its 8 bytes must be left.
    if (r.ok() && r.left() != 8) r.fail("it has bytes after its result");
    // Reader failures in the body surface here: the loops have stopped early, and the partly
    // filled replay is dropped.
    if (!r.ok()) return refuse("it is malformed: " + r.error());
    return p;
}

std::optional<Replay> Replay::load(const fs::path& file, uint64_t simulation, std::string& error) {
    std::error_code fsError;
    if (!fs::is_regular_file(file, fsError)) {
        error = "there is no replay file there";
        return std::nullopt;
    }
    uintmax_t size = fs::file_size(file, fsError);
    if (fsError || size > kMaxFileBytes) {
        error = fsError ? "it cannot be read: " + fsError.message() : "it is larger than a replay can be";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that could not be opened is failed without being at its end, and is caught here.
    if (!in.eof() && !in) {
        error = "it cannot be read";
        return std::nullopt;
    }
    return decode(bytes, simulation, error);
}

std::string Replay::save(const fs::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::string bytes = encode();
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closed before the test, because closing flushes the buffer and a write error may show only
    // then.
    out.close();
    return out ? "" : "it cannot be written";
}

uint64_t Replay::simulationHash(const fs::path& contentDir) {
    Fnv h;
    // The semicolon keeps neighbours apart: 1 then 23 adds "1;23;", while 12 then 3 adds "12;3;".
    auto number = [&h](auto v) { h.add(std::to_string(v) + ";"); };
    number(kFormatVersion);
    number(kSimulationRevision);
    number(std::bit_cast<uint32_t>(FrameClock::kFixedStep));
    number(FrameClock::kMaxStepsPerFrame);
    number(std::bit_cast<uint32_t>(InputSystem::kSensitivity));
    number(std::bit_cast<uint32_t>(InputSystem::kGravity));
    number(std::bit_cast<uint32_t>(InputSystem::kStickDeadZone));
    number(std::bit_cast<uint32_t>(InputSystem::kSteerRate));
    std::vector<fs::path> files = {contentDir / "settings.json", contentDir / "scenes" / "gameplay.json"};
    for (const fs::path& t : FileLayer::files(contentDir / "templates")) files.push_back(t);
    for (const fs::path& f : files) {
        // Only the file's own name goes in, not its folder, so where the content lies does not
        // enter the hash, but renaming a template changes it.
        h.add(f.filename().string());
        h.add(FileLayer::read(f).value_or(""));
    }
    return h.value;
}

}  // namespace kerb::app
