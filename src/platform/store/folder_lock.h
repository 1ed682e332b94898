#pragma once
#include <filesystem>

namespace kerb {

// An advisory lock on a whole folder, held for as long as this object lives, so that two runs of the
// game never write one data folder at the same time (each would overwrite the other's progress). The
// lock goes with the process: a crash or kill releases it.
class FolderLock {
public:
    enum class State { Held, HeldByAnother, Unsupported };

    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Unsupported: the folder cannot be opened or its file system keeps no locks; nothing is held then.
    State state() const { return state_; }
    void release();

private:
    int fd_ = -1;
    State state_ = State::Unsupported;
};

}  // namespace kerb
