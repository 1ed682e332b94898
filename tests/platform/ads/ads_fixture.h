#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ads/ad_network_hub.h"
#include "platform/core/behaviour.h"
#include "support/engine_fixture.h"

namespace kerb::test {

// A component that stands for a game-side adapter: notices are connected with it as their owner.
class AdProbe : public Behaviour<AdProbe> {
public:
    static constexpr const char* kType = "AdProbe";
};

// A content folder of a test's own, removed afterwards: native ad descriptions (ads/native/) and their
// textures (textures/ads/).
class TempContent {
public:
    TempContent() : root_(std::filesystem::temp_directory_path() / ("kerb_ads_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root_ / "ads" / "native");
        std::filesystem::create_directories(root_ / "textures" / "ads");
    }
    ~TempContent() { std::filesystem::remove_all(root_); }
    TempContent(const TempContent&) = delete;

    std::string dir() const { return root_.string(); }
    // A file under the content folder, e.g. write("ads/native/a.json", "{...}").
    void write(const std::string& path, const std::string& text) const { std::ofstream(root_ / path) << text; }

private:
    std::filesystem::path root_;
};

// A real engine with the ad hub as one of its systems, plus a record of the notices heard, in order.
// Times are chosen as multiples of the frame step so that "after the latency" is exact.
class AdsTest : public EngineTest {
protected:
    static constexpr float kStep = 0.25f;

    static AdNetworkHubConfig defaults() {
        AdNetworkHubConfig config;
        for (AdNetworkConfig* n : {&config.google.network, &config.facebook, &config.tavro.network}) {
            n->latency = 1.0f;
            n->closeDelay = 2.0f;
            n->videoLength = 4.0f;
        }
        config.google.contentDir = KERB_SOURCE_DIR "/content";
        return config;
    }

    AdNetworkHub& makeHub(AdNetworkHubConfig config = defaults()) {
        return engine.addSystem(std::make_unique<AdNetworkHub>(engine.clock(), std::move(config)));
    }

    AdProbe& probe() {
        if (!probe_) probe_ = &engine.createObject("Ads").addComponent<AdProbe>();
        return *probe_;
    }

    // A handler that records `what` (and the notice's text, when it carries one).
    auto heard(std::string what) {
        return [this, what] { events.push_back(what); };
    }
    auto heardText(std::string what) {
        return [this, what](const std::string& text) { events.push_back(what + ": " + text); };
    }

    void run(float seconds) { frames(int(seconds / kStep + 0.5f), kStep); }

    std::vector<std::string> events;

private:
    AdProbe* probe_ = nullptr;
};

}  // namespace kerb::test
