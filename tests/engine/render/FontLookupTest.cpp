// Fonts by family and language through fontconfig (the project's packages install DejaVu and
// Noto CJK).
#include <gtest/gtest.h>

#include "engine/render/FontLookup.h"

TEST(FontLookupTest, EachLanguageGetsItsFaceAndAMissingFamilyFallsBack) {
    struct Case {
        const char* family;
        const char* language;
        bool bold;
        const char* file;   // end of the path
        int index;          // face in the collection, -1: any
        const char* given;  // family given back, nullptr: any other than the one asked for
    } cases[] = {
        {"DejaVu Sans", "en", false, "DejaVuSans.ttf", 0, "DejaVu Sans"},
        {"DejaVu Sans", "en", true, "DejaVuSans-Bold.ttf", 0, "DejaVu Sans"},
        {"Noto Sans CJK JP", "ja", false, "NotoSansCJK-Regular.ttc", 0, "Noto Sans CJK JP"},
        {"Noto Sans CJK KR", "ko", false, "NotoSansCJK-Regular.ttc", 1, "Noto Sans CJK KR"},
        {"Noto Sans CJK SC", "zh-cn", true, "NotoSansCJK-Bold.ttc", 2, "Noto Sans CJK SC"},
        {"Noto Sans CJK TC", "zh-tw", false, "NotoSansCJK-Regular.ttc", 3, "Noto Sans CJK TC"},
        {"No Such Family", "ja", false, "", -1, nullptr},
    };
    for (const Case& c : cases) {
        auto face = FontLookup::Find(c.family, c.language, c.bold);
        ASSERT_TRUE(face) << c.family;
        EXPECT_TRUE(face->path.ends_with(c.file)) << c.family << ": " << face->path;
        if (c.index >= 0) {
            EXPECT_EQ(face->index, c.index) << c.family;
        }
        if (c.given) {
            EXPECT_EQ(face->family, c.given);
        } else {
            EXPECT_NE(face->family, c.family);
            EXPECT_FALSE(face->family.empty());
        }
    }
}
