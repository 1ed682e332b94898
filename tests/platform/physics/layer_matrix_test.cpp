#include <gtest/gtest.h>

#include "platform/physics/layer_matrix.h"

namespace kerb::test {
namespace {

TEST(LayerMatrixRows, APairMeetsOnlyWhenBothRowsSaySoAndMissingRowsMeetEveryLayer) {
    std::vector<uint32_t> rows = {0b011, 0b001, 0b111};  // 0 meets 0 and 1; 1 meets 0 only; 2 meets 0, 1, 2
    LayerMatrix m = LayerMatrix::fromRows(rows);
    EXPECT_TRUE(m.meets(0, 1));
    EXPECT_FALSE(m.meets(1, 1));
    EXPECT_FALSE(m.meets(1, 2));  // 2 would, 1 will not
    EXPECT_FALSE(m.meets(0, 2));  // 0 will not
    EXPECT_TRUE(m.meets(2, 2));
    EXPECT_TRUE(m.meets(5, 31));
    EXPECT_FALSE(m.meets(5, 2));  // 5 would, 2 will not
    EXPECT_EQ(m.mask(1), 0b001u);
}

}  // namespace
}  // namespace kerb::test
