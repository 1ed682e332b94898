#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_system.h"

namespace kerb {

class Engine;

// Filled by the caller from the settings.
struct LinkOpenerConfig {
    // The program that hands an address to the browser, store or mail application: an absolute path to
    // an executable that is no shell (see LinkOpener::openerProblem).
    std::string opener = "/usr/bin/xdg-open";
    // The store application's own scheme ("market://details?id=..."), one of the store schemes
    // (LinkOpener::isStoreScheme); empty (or any other) allows none.
    std::string storeScheme = "market";
    // Log the address instead of opening it (no window, tests, scripted sessions).
    bool headless = false;
};

enum class LinkOpenResult {
    Opened,   // the opener was started
    Logged,   // headless: logged, not opened
    Refused,  // the scheme is not one the game uses
    Empty,    // nothing to open
    Failed,   // the opener could not be started
};

// Opens the game's outgoing links (store pages, the share page, the privacy page, the feedback
// e-mail) with the system's opener. The address reaches the opener as one argument of a process started
// directly, never through a shell, so no character of it is interpreted. Only https, mailto and the
// store's scheme are let through.
//
// Every attempt writes one log line: "open <address>" for an address that is opened (or, headless,
// only logged), "open refused, scheme not allowed: <address>", "open: empty address, nothing opened".
//
// One per game, as an engine system: engine.addSystem(std::make_unique<LinkOpener>(config)).
// The opener runs on its own; finished openers are collected without waiting at the end of every
// frame (and at each open), so none is left behind as a zombie and the frame never blocks on one.
class LinkOpener : public EngineSystem {
public:
    explicit LinkOpener(LinkOpenerConfig config = {});
    ~LinkOpener() override;
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    LinkOpenResult open(std::string_view address);
    // Opens `address` with `engine`'s link opener. An engine without one (a test world, a tool) logs
    // "no link opener, not opened: <address>" and the game goes on.
    static LinkOpenResult openWith(Engine& engine, std::string_view address);
    // Whether open() would let this address through (an allowed scheme followed by ":").
    bool allowed(std::string_view address) const;

    // The schemes of the application stores the game may link to ("market", "itms-apps", ...), in any
    // case. A setting cannot widen the allowed schemes beyond these: "file" or "javascript" is no store.
    static bool isStoreScheme(std::string_view scheme);
    // Why `opener` cannot be the program that opens addresses, or nothing: it must be an absolute path,
    // and no shell (which would run the address as a command). With `onThisMachine` the file must also be
    // an executable regular file here, and be no shell under another name or through a link.
    static std::optional<std::string> openerProblem(const std::string& opener, bool onThisMachine);

    // Collects openers that have ended; logs the ones that ended with a failure status.
    void reapFinished();
    size_t runningOpeners() const { return running_.size(); }

    void endFrame() override { reapFinished(); }

private:
    struct Running {
        pid_t pid;
        std::string address;
    };
    LinkOpenResult spawn(const std::string& address);

    LinkOpenerConfig config_;
    std::optional<std::string> openerProblem_;
    std::vector<Running> running_;
};

}  // namespace kerb
