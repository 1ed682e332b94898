#include "platform/store/journal_owner.h"

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

namespace kerb {
namespace {

// The layouts of the database header and of the write-ahead log, as SQLite documents its file format.
constexpr size_t kDatabaseHeader = 100;
constexpr size_t kUserVersionAt = 60, kApplicationIdAt = 68;
constexpr size_t kLogHeader = 32, kFrameHeader = 24;
constexpr uint32_t kLogMagic = 0x377f0682;  // the low bit says in which byte order the checksums run

uint32_t bigEndian(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

JournalOwner::Identity identityIn(const unsigned char* header) {
    return {bigEndian(header + kApplicationIdAt), bigEndian(header + kUserVersionAt)};
}

// SQLite's running checksum over 8-byte steps of two 32-bit words.
void checksum(const unsigned char* data, size_t size, bool bigEndianWords, uint32_t& s0, uint32_t& s1) {
    auto word = [&](const unsigned char* p) {
        return bigEndianWords ? bigEndian(p) : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    for (size_t i = 0; i + 8 <= size; i += 8) {
        s0 += word(data + i) + s1;
        s1 += word(data + i + 4) + s0;
    }
}

std::filesystem::path logOf(const std::filesystem::path& database) {
    std::filesystem::path log = database;
    log += "-wal";
    return log;
}

// One transaction that SQLite would replay from a log: complete, with its checksums holding.
struct Transaction {
    std::optional<JournalOwner::Identity> header;  // the identity in its copy of the header page, if it has one
};

// The transactions SQLite would replay, up to the first frame that breaks the chain; nothing when the file
// is no log at all.
std::optional<std::vector<Transaction>> replayed(std::ifstream& in) {
    std::array<unsigned char, kLogHeader> header{};
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
    uint32_t magic = bigEndian(header.data());
    if ((magic & ~1u) != kLogMagic) return std::nullopt;
    const bool bigEndianWords = magic & 1u;
    const uint32_t pageSize = bigEndian(header.data() + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1))) return std::nullopt;
    uint32_t s0 = 0, s1 = 0;
    checksum(header.data(), 24, bigEndianWords, s0, s1);
    if (s0 != bigEndian(header.data() + 24) || s1 != bigEndian(header.data() + 28)) return std::nullopt;

    std::vector<Transaction> done;
    Transaction open;
    std::vector<unsigned char> frame(kFrameHeader + pageSize);
    while (in.read(reinterpret_cast<char*>(frame.data()), std::streamsize(frame.size()))) {
        const unsigned char* f = frame.data();
        if (std::memcmp(f + 8, header.data() + 16, 8) != 0) break;  // salts of an older generation of the log
        checksum(f, 8, bigEndianWords, s0, s1);
        checksum(f + kFrameHeader, pageSize, bigEndianWords, s0, s1);
        if (s0 != bigEndian(f + 16) || s1 != bigEndian(f + 20)) break;
        if (bigEndian(f) == 1) open.header = identityIn(f + kFrameHeader);
        if (bigEndian(f + 4) != 0) {  // the commit frame ends its transaction
            done.push_back(open);
            open = {};
        }
    }
    return done;
}

}  // namespace

std::optional<JournalOwner::Identity> JournalOwner::ofDatabase(const std::filesystem::path& database) {
    std::array<unsigned char, kDatabaseHeader> header{};
    std::ifstream in(database, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
    if (std::memcmp(header.data(), "SQLite format 3", 16) != 0) return std::nullopt;
    return identityIn(header.data());
}

std::optional<std::string> JournalOwner::foreignLog(const std::filesystem::path& database) {
    std::ifstream in(logOf(database), std::ios::binary);
    if (!in) return std::nullopt;
    std::optional<std::vector<Transaction>> transactions = replayed(in);
    if (!transactions) return std::nullopt;  // SQLite replays nothing from it either
    std::optional<Identity> own = ofDatabase(database);
    if (own && own->ours()) {
        for (const Transaction& t : *transactions) {
            if (!t.header) return "it holds a transaction without this store's identity";
            if (!(*t.header == *own)) return "its transactions were written for another database";
        }
        return std::nullopt;
    }
    // A store from before identities (or a file without a header yet) can only be told apart from a log of
    // one of the game's stamped stores, which cannot be its own.
    for (const Transaction& t : *transactions)
        if (t.header && t.header->ours()) return "it was written for another of the game's stores";
    return std::nullopt;
}

}  // namespace kerb
