#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kerb {

// Whether the write-ahead log beside a database file was written for that database. SQLite replays a log
// into whatever database carries its name, and a log records nothing about the database it belongs to:
// one left behind by a replaced file would be written into the new one. So the game stamps each of its
// databases with an identity in the database header (the application id and a random user version) and
// rewrites the header in every transaction, which puts the identity into every commit of the log. A log
// whose commits carry another identity, or none where one is due, belongs to another database.
class JournalOwner {
public:
    // "Kerb": marks a database file as the game's preference store.
    static constexpr uint32_t kApplicationId = 0x4B657262;

    struct Identity {
        uint32_t applicationId = 0;
        uint32_t userVersion = 0;
        bool operator==(const Identity&) const = default;
        bool ours() const { return applicationId == kApplicationId; }
    };

    // The identity in the header of the database file itself, without its log; nothing when the file is
    // shorter than a header or no SQLite database.
    static std::optional<Identity> ofDatabase(const std::filesystem::path& database);

    // Nothing when the log beside `database` belongs to it (or would replay nothing); otherwise why not.
    static std::optional<std::string> foreignLog(const std::filesystem::path& database);
};

}  // namespace kerb
