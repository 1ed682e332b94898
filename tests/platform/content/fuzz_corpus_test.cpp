/*
 * Feeds the scene loading pipeline thousands of damaged scene texts and requires each one either
 * to load or to be refused without breaking anything. The seed files are read once in a fixed
 * order, then each round copies one seed and passes it through one to three changes. One kind of
 * change works on raw bytes and mostly tests the parser; the other edits the parsed document, so
 * the text stays valid JSON and reaches the later stages. A single generator with a fixed starting
 * value drives all choices, so adding, removing or reordering random draws alters every input
 * after that point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "fuzz/scene_fuzz.h"

namespace kerb::test {
namespace {

std::vector<std::string> seeds() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(std::string(KERB_SOURCE_DIR) + "/tests/fuzz/corpus"))
        files.push_back(e.path());
    // Directory iteration has no specified order, and the test picks seeds by index, so without
    // the sort the same random numbers could choose different files on another machine.
    std::sort(files.begin(), files.end());
    std::vector<std::string> texts;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        texts.push_back(text.str());
    }
    return texts;
}

// A libFuzzer-like change: a byte replaced, a run cut out or repeated, a token put in, or two seeds spliced.
std::string mutate(std::string s, const std::vector<std::string>& all, std::mt19937& random) {
    static const char* const kTokens[] = {"{",
                                          "}",
                                          "[",
                                          "]",
                                          ",",
                                          ":",
                                          "\"",
                                          "null",
                                          "true",
                                          "-1",
                                          "1e38",
                                          "0.5",
                                          "\"template\": \"Crate\"",
                                          "\"name\": \"A\"",
                                          "\"/A\"",
                                          "\"Lid\"",
                                          "\"..\"",
                                          "\"type\": \"TestSpinner\"",
                                          "\"fields\": {}",
                                          "\\u0000",
                                          "\xff"};
    // Returns an index below n, or 0 when n is 0, which avoids a modulo by zero when the text has
    // become empty.
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    // The range includes the position just past the last character, so inserts can append. An
    // erase there is valid too and removes nothing.
    size_t at = pick(s.size() + 1);
    switch (random() % 5) {
        case 0:
            if (!s.empty()) s[pick(s.size())] = char(random() % 256);
            break;
        case 1:
            s.erase(at, pick(16) + 1);
            break;
        case 2:
            // The substr call yields a separate string, so inserting a piece of s into s itself is
            // fine. The length is 1 to 24 and is cut short at the end of the text.
            s.insert(at, s.substr(pick(s.size()), pick(24) + 1));
            break;
        case 3:
            s.insert(at, kTokens[pick(std::size(kTokens))]);
            break;
        default: {
            const std::string& other = all[pick(all.size())];
            // Keeps the first `at` characters of the text and continues with the tail of a seed,
            // which may be the seed this text came from.
            s = s.substr(0, at) + other.substr(pick(other.size()));
        }
    }
    return s;
}

// A change that keeps the text JSON: one value of the document replaced, removed or repeated.
std::string mutateValue(const std::string& s, std::mt19937& random) {
    // With exceptions turned off, a failed parse gives a discarded value. That happens when an
    // earlier byte change has broken the syntax, and the text is then passed on as it is.
    nlohmann::json doc = nlohmann::json::parse(s, nullptr, false);
    if (doc.is_discarded()) return s;
    std::vector<nlohmann::json::json_pointer> places;
    // A lambda cannot name itself, so it receives itself as `self` to recurse. The root is
    // recorded first, so `places` has at least one entry and the modulo below is valid.
    auto collect = [&](auto& self, const nlohmann::json& j, const nlohmann::json::json_pointer& at) -> void {
        places.push_back(at);
        if (j.is_object())
            for (auto it = j.begin(); it != j.end(); ++it) self(self, *it, at / it.key());
        if (j.is_array())
            for (size_t i = 0; i < j.size(); ++i) self(self, j[i], at / i);
    };
    collect(collect, doc, nlohmann::json::json_pointer());
    const nlohmann::json::json_pointer at = places[random() % places.size()];
    const nlohmann::json pool[] = {nullptr,
                                   true,
                                   0,
                                   -1,
                                   2.5,
                                   1e39,
                                   4000000000u,
                                   "",
                                   "x",
                                   "/A",
                                   ".",
                                   "Lid",
                                   "/T1/Bed",
                                   nlohmann::json::array({0, 0, 0}),
                                   nlohmann::json::object(),
                                   nlohmann::json::array(),
                                   doc[places[random() % places.size()]]};
    // The empty pointer is the root, which has no parent to remove it from or repeat it in, so the
    // text is returned unchanged.
    if (at.empty()) return s;
    nlohmann::json& parent = doc[at.parent_pointer()];
    switch (random() % 3) {
        case 0:
            doc[at] = pool[random() % std::size(pool)];
            break;
        case 1:
            // A JSON pointer keeps its last step as text: for "/objects/2" it is "2", which must
            // become a number before it can index an array.
            if (parent.is_array())
                parent.erase(std::stoul(at.back()));
            else
                parent.erase(at.back());
            break;
        default:
            // An object cannot hold the same key twice, so for an object parent this case changes
            // no value.
            if (parent.is_array()) parent.push_back(doc[at]);
    }
    return doc.dump();
}

TEST(FuzzCorpus, SeedsAndThousandsOfTheirMutationsLoadOrFailCleanly) {
    std::vector<std::string> corpus = seeds();
    // Also protects the loop below, where the modulo by the corpus size needs at least one seed.
    ASSERT_GE(corpus.size(), 5u);
    for (const std::string& seed : corpus) ASSERT_EQ(loadFuzzInput(seed).broken, "") << seed;
    std::mt19937 random(7);  // the same inputs every run
    int loaded = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string input = corpus[size_t(random() % corpus.size())];
        // One to three changes are stacked on the input. About three in four edit a value and the
        // rest edit bytes, since the byte changes often leave text that no longer parses.
        for (int steps = 1 + int(random() % 3); steps > 0; --steps)
            input = random() % 4 ? mutateValue(input, random) : mutate(std::move(input), corpus, random);
        FuzzOutcome outcome = loadFuzzInput(input);
        ASSERT_EQ(outcome.broken, "") << input;
        loaded += outcome.loaded;
    }
    EXPECT_GT(loaded, 200) << "enough of the inputs should load to reach building and writing";
}

}  // namespace
}  // namespace kerb::test
