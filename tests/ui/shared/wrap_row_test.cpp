/*
 * Places three fixed-size items in a WrapRow at several widths and checks the height it asks for
 * and where the items land, at the left and centred.
 */
#include "app/shared/widgets/wrap_row.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// Three items 40 wide and 20 high, 10 apart.
struct Row {
    WrapRow row{10};
    QWidget* items[3];
    Row() {
        for (QWidget*& item : items) {
            item = new QWidget;
            item->setFixedSize(40, 20);
            row.addItem(item);
        }
    }
};

TEST(WrapRowTest, WrapsItemsOntoRowsAtTheLeftOrCentred) {
    struct Case {
        int width;
        bool centred;
        int height;
        QList<QPoint> places;
    };
    // Three items and two gaps need 3 x 40 + 2 x 10 = 140, so at 139 the third moves to y = 20 +
    // 10. Centring goes row by row: at 100, a row of 90 starts at 5 and the lone item at 30.
    const Case cases[] = {
        {140, false, 20, {{0, 0}, {50, 0}, {100, 0}}},
        {139, false, 50, {{0, 0}, {50, 0}, {0, 30}}},
        {160, true, 20, {{10, 0}, {60, 0}, {110, 0}}},
        {100, true, 50, {{5, 0}, {55, 0}, {30, 30}}},
        // Narrower than one item: one item a row, never a negative place.
        {30, true, 80, {{0, 0}, {0, 30}, {0, 60}}},
    };
    for (const Case& c : cases) {
        Row r;
        r.row.resize(c.width, c.height);
        r.row.setCentred(c.centred);
        EXPECT_EQ(r.row.heightForWidth(c.width), c.height) << c.width;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(r.items[i]->pos(), c.places[i]) << c.width << " item " << i;
    }
}

}  // namespace
}  // namespace torvelina
