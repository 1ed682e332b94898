#pragma once

namespace kerb {

// In the browser the data folder is a file system in memory, kept in the page's IndexedDB: after each
// committed write it is copied there (the page's script runs one copy at a time and one more when writes
// came in meanwhile), so closing the tab loses nothing. Elsewhere files are kept by the system itself.
class BrowserStorage {
public:
    static void persist();
};

}  // namespace kerb
