// Every item draws only inside its extent circle: the change search takes
// its regions from it, and a regional re-render skips the items whose
// extent misses the region.
#include "tools/assetgen/pictures/SceneRenderer.h"
#include "tools/assetgen/pictures/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace assetgen::pictures {
namespace {

// Renders each composed item of a theme alone and compares the picture with one rendered from the
// same scene without items. Pixels that differ must lie within the item's extent around its
// centre.
TEST(SceneRendererTest, EveryItemDrawsOnlyInsideItsExtent) {
    for (int theme = 0; theme < kThemeCount; ++theme) {
        Rng rng(11, themeWord(theme));
        const ThemeArt& art = themeArt(theme);
        Scene scene = art.compose(rng);
        ASSERT_FALSE(scene.items.empty()) << themeWord(theme);
        const std::vector<Item> items = scene.items;
        // Only the items are removed; the rest of the scene stays, so a later difference comes
        // from the single item put back.
        scene.items.clear();
        const SceneRenderer empty(art, scene);
        const int stride = cairo_image_surface_get_stride(empty.base());
        const unsigned char* without = cairo_image_surface_get_data(empty.base());
        for (std::size_t i = 0; i < items.size(); ++i) {
            scene.items = {items[i]};
            const SceneRenderer one(art, scene);
            const unsigned char* with = cairo_image_surface_get_data(one.base());
            // One pixel of slack beyond the extent, measured from pixel centres.
            const double reach = art.extent(items[i]) + 1;
            int outside = 0;
            // Pixels are four bytes wide, and the first three are compared; rows are a stride
            // apart, which may exceed the visible width.
            for (int y = 0; y < kPictureSize; ++y)
                for (int x = 0; x < kPictureSize; ++x)
                    if (std::memcmp(with + y * stride + x * 4, without + y * stride + x * 4, 3) != 0 &&
                        std::hypot(x + 0.5 - items[i].x, y + 0.5 - items[i].y) > reach)
                        ++outside;
            EXPECT_EQ(outside, 0) << themeWord(theme) << " item " << i << " kind " << items[i].kind;
        }
    }
}

} // namespace
} // namespace assetgen::pictures
