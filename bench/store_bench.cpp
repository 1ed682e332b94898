#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/preference_store.h"

namespace {

// A store in a fresh temporary folder, with the keys the game uses most, removed afterwards.
struct BenchStore {
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kerb_store_bench_XXXXXX").string();
        folder = ::mkdtemp(pattern.data()) ? pattern : std::string();
        store = std::make_unique<kerb::PreferenceStore>(folder);
        for (const std::string& key : keys) store->writeInt(key, 1);
    }
    ~BenchStore() {
        store.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::vector<std::string> keys = {"Cash", "LockLevel", "LevelLoad", "SelectedVehicle", "Sound", "Music",
                                     "Vehicle 1", "oneFirstTime", "ratenow", "SFX"};
    std::unique_ptr<kerb::PreferenceStore> store;
};

// One committed write (a level completion writes three or four of these).
void BM_PreferenceWriteInt(benchmark::State& state) {
    BenchStore b;
    size_t i = 0;
    for (auto _ : state) {
        b.store->writeInt(b.keys[i % b.keys.size()], int(i));
        ++i;
    }
}
BENCHMARK(BM_PreferenceWriteInt);

void BM_PreferenceReadInt(benchmark::State& state) {
    BenchStore b;
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(b.store->readInt(b.keys[i++ % b.keys.size()]));
}
BENCHMARK(BM_PreferenceReadInt);

// The sound toggles: a write followed by a flush to the disk.
void BM_PreferenceWriteAndFlush(benchmark::State& state) {
    BenchStore b;
    int value = 0;
    for (auto _ : state) {
        b.store->writeInt("SFX", value ^= 1);
        b.store->flush();
    }
}
BENCHMARK(BM_PreferenceWriteAndFlush);

}  // namespace
