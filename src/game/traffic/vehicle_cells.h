#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace kerb::game {

// Where the vehicles are, sorted by square cells of the ground, so that a spawner finds those near one of
// its checkpoints without looking at every car in the city: with dense traffic that look is made for
// every free checkpoint, every frame.
class VehicleCells {
public:
    // `cell` must be at least the horizontal reach of every question asked with anyNear().
    explicit VehicleCells(float cell) : cell_(cell) {}

    void assign(const std::vector<glm::vec3>& positions);
    void add(glm::vec3 position);

    // Whether `test` holds for any vehicle within one cell of `at` on the ground: for every vehicle
    // horizontally nearer than the cell's side, and some further.
    template <class Test>
    bool anyNear(glm::vec3 at, Test test) const {
        const int64_t x = column(at.x), z = column(at.z);
        for (int64_t row = z - 1; row <= z + 1; ++row) {
            const int64_t last = key(x + 1, row);
            for (auto it = firstFrom(key(x - 1, row)); it != entries_.end() && it->key <= last; ++it)
                if (test(it->position)) return true;
        }
        return false;
    }

private:
    struct Entry {
        int64_t key;
        glm::vec3 position;
    };
    int64_t column(float coordinate) const;
    static int64_t key(int64_t x, int64_t z) { return z * (int64_t(1) << 32) + x; }
    std::vector<Entry>::const_iterator firstFrom(int64_t key) const;

    float cell_;
    std::vector<Entry> entries_;  // by key
};

}  // namespace kerb::game
