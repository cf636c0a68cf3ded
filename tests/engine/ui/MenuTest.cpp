/*
 * Sends simulated touches through the director's dispatcher and checks which menu item calls back,
 * if one does, and how items look, stack and line up. Most tests create their items through one
 * helper whose callback appends the item's name to a shared list, so the list shows who was
 * pressed and in what order. Touches are given in screen coordinates but items are placed relative
 * to their menu, so positions have to be converted between the two. Several tests clear the list
 * halfway or press twice to show that the first press left nothing behind.
 */
#include "UiTestFixture.h"

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"

#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

class MenuTest : public engine::testing::UiTest {
protected:
    // A 100 x 60 item whose centre is at the design point (menus sit at the screen centre).
    MenuItemSprite* addItem(Menu* menu, Vec2 centre, const std::string& name, int z = 0) {
        auto* item = MenuItemSprite::create(block(100, 60), block(100, 60, Color4B{90, 90, 90, 255}),
                                            block(100, 60, Color4B{40, 40, 40, 255}),
                                            [this, name](MenuItem*) { calls.push_back(name); });
        // With the menu at (640, 360), a centre of (400, 300) becomes the local position (-240,
        // -60).
        item->setPosition(centre - menu->getPosition());
        menu->addChild(item, z);
        return item;
    }
    Menu* addMenu(int z = 0) {
        Menu* menu = Menu::create();
        scene()->addChild(menu, z);
        return menu;
    }

    std::vector<std::string> calls;
};

// An item centred here covers x 350 to 450 and y 270 to 330, which puts kOutside 10 units past its
// right edge.
const Vec2 kCentre{400, 300};
const Vec2 kInside{430, 320};  // inside the 100 x 60 box around kCentre
const Vec2 kOutside{460, 300}; // just right of it

struct PressCase {
    const char* name;
    std::vector<Vec2> path; // down at the first point, moves through the middle ones, up at the last
    int expectedCalls;
    // GoogleTest finds this by argument lookup and prints the case's name on failure instead of
    // its raw bytes.
    friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
};

// MenuTest already derives from the GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MenuPressTest : public MenuTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(MenuPressTest, CallsBackOnlyForReleaseInside) {
    Menu* menu = addMenu();
    addItem(menu, kCentre, "item");
    const PressCase& c = GetParam();
    down(c.path.front());
    // Skips the first and last points, so a two-point path sends no move at all. ReleaseOutside
    // relies on that: the position of the release itself has to count, not just the last move.
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i)
        move(c.path[i]);
    up(c.path.back());
    EXPECT_EQ(static_cast<int>(calls.size()), c.expectedCalls);
}

// A press belongs to the item it started on: it may leave and return and still count, while one
// that starts outside never counts, even if it ends on the item. The lambda turns each case name
// into the test's name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, MenuPressTest,
                         ::testing::Values(PressCase{"PressAndReleaseInside", {kCentre, kInside}, 1},
                                           PressCase{"ReleaseOutside", {kCentre, kOutside}, 0},
                                           PressCase{"LeaveAndComeBack", {kCentre, kOutside, kInside, kCentre}, 1},
                                           PressCase{"DragOntoItemFromOutside", {kOutside, kCentre, kCentre}, 0},
                                           PressCase{
                                               "LeaveAndReleaseOutside", {kCentre, kInside, kOutside, kOutside}, 0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MenuTest, SelectedImageShowsOnlyWhileTheFingerIsOnTheItem) {
    MenuItemSprite* item = addItem(addMenu(), kCentre, "item");
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_FALSE(item->getSelectedImage()->isVisible());
    down(kCentre);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    // The finger is still down here. Crossing the edge swaps the pictures at once, in both
    // directions, long before the release decides whether the press counts.
    move(kOutside);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    move(kInside);
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    up(kInside);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_FALSE(item->getSelectedImage()->isVisible());
}

TEST_F(MenuTest, DisabledItemNeverCallsBackAndShowsItsDisabledImage) {
    MenuItemSprite* item = addItem(addMenu(), kCentre, "item");
    item->setEnabled(false);
    EXPECT_TRUE(item->getDisabledImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    tap(kCentre);
    // The press is held this time, so the selected picture can be checked while the finger is
    // down.
    down(kCentre);
    EXPECT_FALSE(item->getSelectedImage()->isVisible());
    up(kCentre);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuTest, ItemDisabledWhilePressedDoesNotCallBack) {
    MenuItemSprite* item = addItem(addMenu(), kCentre, "item");
    down(kCentre);
    // The item was enabled when it took the touch, so the enabled state has to be looked at again
    // on release.
    item->setEnabled(false);
    up(kCentre);
    EXPECT_TRUE(calls.empty());
    item->setEnabled(true);
    // A fresh tap shows that the cancelled press did not leave the menu waiting for a finger.
    tap(kCentre);
    EXPECT_EQ(calls, std::vector<std::string>{"item"});
}

TEST_F(MenuTest, FrontMostOfOverlappingItemsWins) {
    Menu* menu = addMenu();
    addItem(menu, kCentre, "first");
    addItem(menu, kCentre + Vec2(20, 0), "second");
    // The items cover x 350 to 450 and 370 to 470, so x 410 lies in both. At equal z the one added
    // later is in front.
    tap(kCentre + Vec2(10, 0));
    EXPECT_EQ(calls, std::vector<std::string>{"second"});

    // Drawing order follows z, not the order of adding.
    calls.clear();
    Menu* other = addMenu();
    addItem(other, Vec2(800, 500), "raised", 2);
    addItem(other, Vec2(820, 500), "added-last", 1);
    tap(Vec2(810, 500));
    EXPECT_EQ(calls, std::vector<std::string>{"raised"});
}

TEST_F(MenuTest, DisabledOrHiddenItemLetsTheItemBehindTakeThePress) {
    Menu* menu = addMenu();
    addItem(menu, kCentre, "behind");
    MenuItemSprite* front = addItem(menu, kCentre, "front");
    front->setEnabled(false);
    tap(kCentre);
    front->setEnabled(true);
    front->setVisible(false);
    tap(kCentre);
    // The extra parentheses stop the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(calls, (std::vector<std::string>{"behind", "behind"}));
}

TEST_F(MenuTest, MenuAboveSwallowsTheTouchFromTheMenuBelow) {
    Menu* below = addMenu(0);
    addItem(below, kCentre, "below");
    Menu* above = addMenu(1);
    MenuItemSprite* top = addItem(above, kCentre, "above");
    tap(kCentre);
    EXPECT_EQ(calls, std::vector<std::string>{"above"});

    // Where the upper menu has no item, the lower one gets the press.
    calls.clear();
    // Positions are local to the menu, so this moves the item to (340, 60) on screen, clear of
    // kCentre. The upper menu itself stays visible and enabled.
    top->setPosition(Vec2(-300, -300));
    tap(kCentre);
    EXPECT_EQ(calls, std::vector<std::string>{"below"});
}

TEST_F(MenuTest, InvisibleOrDisabledMenuIgnoresTouches) {
    Menu* below = addMenu(0);
    addItem(below, kCentre, "below");
    Menu* above = addMenu(1);
    addItem(above, kCentre, "above");
    above->setVisible(false);
    tap(kCentre);
    // Visibility is restored first, so the second tap tests the disabled state alone.
    above->setVisible(true);
    above->setEnabled(false);
    tap(kCentre);
    EXPECT_EQ(calls, (std::vector<std::string>{"below", "below"}));
}

TEST_F(MenuTest, MenuInsideHiddenParentIgnoresTouches) {
    Node* popup = Node::create();
    scene()->addChild(popup);
    Menu* menu = Menu::create();
    popup->addChild(menu);
    addItem(menu, kCentre, "item");
    // The menu's own visible flag stays true, so the touch can be refused only by looking at its
    // ancestors.
    popup->setVisible(false);
    tap(kCentre);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuTest, ColourLayerItemBlocksTouchesToEverythingBelow) {
    // A popup's full-screen touch blocker: a colour layer wrapped in an item without a callback.
    Menu* buttons = addMenu(0);
    addItem(buttons, kCentre, "button");
    bool plainListenerReached = false;
    auto* listener = EventListenerTouchOneByOne::create();
    // The assignment is also the return value: the listener would both record the touch and claim
    // it.
    listener->onTouchBegan = [&](Touch*) { return plainListenerReached = true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, buttons);

    auto* blocker = MenuItemSprite::create(LayerColor::create(Color4B{0, 0, 0, 80}), nullptr);
    // The menu's origin is the screen centre, so the 1280 x 720 item centred on it reaches every
    // corner, including the tap at (2, 2).
    blocker->setPosition(Vec2());
    Menu* popup = addMenu(5);
    popup->addChild(blocker);
    EXPECT_EQ(blocker->getContentSize(), Size(1280, 720));

    tap(kCentre);
    tap(Vec2(2, 2));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(plainListenerReached);
}

TEST_F(MenuTest, CallbackMayRemoveItsOwnMenu) {
    Menu* menu = addMenu();
    auto* item = MenuItemSprite::create(block(100, 60), nullptr, [&](MenuItem*) {
        calls.push_back("closing");
        // Takes the menu out of the scene and empties the pool while the item's callback is still
        // running, the hardest moment for the menu to go. The second tap must then find nothing to
        // press.
        menu->removeFromParent();
        AutoreleasePool::current().drain();
    });
    item->setPosition(kCentre - menu->getPosition());
    menu->addChild(item);
    tap(kCentre);
    tap(kCentre);
    EXPECT_EQ(calls, std::vector<std::string>{"closing"});
}

TEST_F(MenuTest, OneFingerAtATime) {
    Menu* menu = addMenu();
    addItem(menu, kCentre, "left");
    addItem(menu, Vec2(700, 300), "right");
    down(kCentre, 1);
    // The second finger makes a complete press on another item while the first is held. The menu
    // ignores it, and the first finger's press still completes.
    down(Vec2(700, 300), 2);
    up(Vec2(700, 300), 2);
    up(kCentre, 1);
    EXPECT_EQ(calls, std::vector<std::string>{"left"});
}

TEST_F(MenuTest, ItemUserDataReachesTheSharedCallback) {
    Menu* menu = addMenu();
    std::vector<int> pressed;
    for (int kind : {30, 31}) {
        auto* item = MenuItemSprite::create(block(100, 60), nullptr,
                                            [&](MenuItem* sender) { pressed.push_back(sender->getUserData()); });
        item->setUserData(kind);
        // On screen these are x 440 and 840. The right item is tapped first, hence 31 before 30.
        item->setPosition(Vec2(kind == 30 ? -200.f : 200.f, 0));
        menu->addChild(item);
    }
    tap(Vec2(840, 360));
    tap(Vec2(440, 360));
    EXPECT_EQ(pressed, (std::vector<int>{31, 30}));
}

TEST_F(MenuTest, AlignItemsStacksAroundTheOrigin) {
    Menu* menu = addMenu();
    auto* tall = MenuItemSprite::create(block(40, 100), nullptr);
    auto* small = MenuItemSprite::create(block(80, 50), nullptr);
    small->setScale(2); // counts as 160 x 100
    menu->addChild(tall);
    menu->addChild(small);

    // The column is 100 + 10 + 100 = 210 high, so its top is at 105. The first item added goes on
    // top with its centre at 105 - 50 = 55, and the second ends up at -55.
    menu->alignItemsVerticallyWithPadding(10);
    EXPECT_EQ(tall->getPosition(), Vec2(0, 55));
    EXPECT_EQ(small->getPosition(), Vec2(0, -55));

    // The row is 40 + 20 + 160 = 220 wide and starts at -110: the first centre is -110 + 20 = -90,
    // the second -110 + 40 + 20 + 80 = 30. The y from the earlier stacking is reset to 0.
    menu->alignItemsHorizontallyWithPadding(20);
    EXPECT_EQ(tall->getPosition(), Vec2(-90, 0));
    EXPECT_EQ(small->getPosition(), Vec2(30, 0));
}

TEST_F(MenuTest, OpacityAndColourCascadeToItemPictures) {
    Menu* menu = addMenu();
    MenuItemSprite* item = addItem(menu, kCentre, "item");
    menu->setOpacity(128);
    item->setOpacity(128);
    // Opacities multiply down the tree: 128 * 128 / 255 is about 64.
    EXPECT_EQ(item->getNormalImage()->getDisplayedOpacity(), 64);
    menu->setColor(Color3B{255, 0, 0});
    // Colour multiplies the same way, so no green survives a pure red menu, even in a picture that
    // is hidden at the time.
    EXPECT_EQ(item->getSelectedImage()->getDisplayedColor().g, 0);
}

TEST_F(MenuTest, ToggleCyclesItsItemsAndReportsTheNewIndex) {
    auto* on = MenuItemSprite::create(block(50, 50), nullptr);
    auto* off = MenuItemSprite::create(block(70, 50), nullptr);
    std::vector<std::size_t> seen;
    // The callback belongs to the toggle, not to the items inside it, so the sender can be cast to
    // the toggle. It runs after the switch and therefore reads the new index.
    auto* toggle = MenuItemToggle::create(
        {on, off}, [&](MenuItem* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); });
    ASSERT_NE(toggle, nullptr);
    Menu* menu = addMenu();
    menu->addChild(toggle);
    EXPECT_EQ(toggle->getSelectedItem(), on);
    EXPECT_EQ(toggle->getContentSize(), Size(50, 50));
    tap(Vec2(640, 360));
    EXPECT_EQ(toggle->getSelectedItem(), off);
    EXPECT_EQ(toggle->getContentSize(), Size(70, 50));
    // Only the selected item is in the tree. The other has no parent until the next tap brings it
    // back, and the toggle's size follows whichever is selected.
    EXPECT_EQ(off->getParent(), toggle);
    EXPECT_EQ(on->getParent(), nullptr);
    tap(Vec2(640, 360));
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 0}));

    toggle->setEnabled(false);
    tap(Vec2(640, 360));
    EXPECT_EQ(seen.size(), 2u);
    // A toggle needs at least one item; an empty list gives no object.
    EXPECT_EQ(MenuItemToggle::create({}), nullptr);
}

} // namespace
} // namespace engine
