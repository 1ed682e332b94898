#pragma once
#include <string>

namespace kerb {

// Where sounds go. The AudioSystem keeps the whole model (what plays, where, how long); a backend only
// turns it into sound. Channels are the backend's numbers; -1 means none.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool silent() const = 0;
    // Loads the samples of a clip file; returns the id for start(), or -1.
    virtual int load(const std::string& path) = 0;
    virtual int start(int clipId, bool loop) = 0;
    virtual void stop(int channel, int clipId) = 0;
    // Applies gain (0..1), pan (-1 left .. 1 right) and pause to a playing channel.
    virtual void update(int channel, int clipId, float gain, float pan, bool paused) = 0;
};

}  // namespace kerb
