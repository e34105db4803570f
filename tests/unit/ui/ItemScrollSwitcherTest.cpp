// The scroll switcher: how many page nodes it keeps, how it builds and renumbers the row, dragging,
// coasting and snapping through real touches and frames, recycling in long rows, centre scaling,
// clipping, and the touch rules.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Effects/ShiningSprite.h"
#include "UI/ClipRectNode.h"
#include "UI/ItemScrollSwitcher.h"
#include "UI/ItemScrollUnit.h"
#include "UiFixture.h"
#include "engine/render/Image.h"

using Ints = std::vector<int>;

namespace {

// Each switcher made here reports into the same members: the selection callback fills `selected`,
// and the units built by `fill` add to `resets`, `centred` and `made`. Tests clear these lists
// before the step they measure, because building a row reports too. Touches are dispatched at
// once, while coasting and snapping need frames to pass, so a gesture is usually followed by
// `settle`.
class ItemScrollSwitcherTest : public UiFixture {
  protected:
    // A switcher centred at (360, 640).
    ItemScrollSwitcher* make(e2d::Size size = {500, 300}, e2d::Vec2 offset = {-245, 0}, float spacing = 500,
                             float centreScale = 1) {
        // With the default size the touch box runs from x = 110 to 610 around the centre at 360.
        // The null check is an EXPECT because a fatal gtest assertion cannot stand in a function
        // that returns a value.
        ItemScrollSwitcher* s = ItemScrollSwitcher::create(size, offset, spacing, centreScale);
        EXPECT_NE(s, nullptr);
        s->setPosition(360, 640);
        scene->addChild(s);
        s->setOnUnitSelected([this](int index) { selected.push_back(index); });
        return s;
    }
    void fill(ItemScrollSwitcher* s, int count, int selectedIndex = 0) {
        // The origin goes in before the units, so that `insertUnits` builds the row around it.
        s->setOriginConfirm(selectedIndex);
        // The factory runs once per node and not once per page, so `made` counts nodes: ten pages
        // in a three-node row need three calls.
        s->insertUnits(count, [this] {
            ItemScrollUnit* unit = ItemScrollUnit::create();
            unit->setOnUnitReset([this](int index) { resets.push_back(index); });
            unit->setOnSelectedUnit([this] { ++centred; });
            ++made;
            return unit;
        });
    }
    static Ints indices(const ItemScrollSwitcher* s) {
        Ints out;
        // The row is a linked list. The walk starts at the leftmost unit and ends at the null
        // right neighbour, so an empty row gives an empty list.
        for (ItemScrollUnit* u = s->getLeftmostUnit(); u; u = u->getRightUnit())
            out.push_back(u->getCurrentIndex());
        return out;
    }
    static std::vector<float> xs(const ItemScrollSwitcher* s) {
        std::vector<float> out;
        for (ItemScrollUnit* u = s->getLeftmostUnit(); u; u = u->getRightUnit())
            out.push_back(u->getPositionX());
        return out;
    }
    // Node addresses without their order: comparing two such sets shows whether nodes were reused,
    // even after they have changed places in the row.
    static std::set<ItemScrollUnit*> nodes(const ItemScrollSwitcher* s) {
        std::set<ItemScrollUnit*> out;
        for (ItemScrollUnit* u = s->getLeftmostUnit(); u; u = u->getRightUnit())
            out.insert(u);
        return out;
    }
    // Runs frames until the row rests, at most `limit`; returns how many ran.
    int settle(ItemScrollSwitcher* s, int limit = 600) {
        // The limit keeps a row that fails to rest from hanging the run, so callers check the
        // final position or index themselves.
        int n = 0;
        while (n < limit && (s->isDragging() || s->isCoasting() || s->isSnapping())) {
            frames(1);
            ++n;
        }
        return n;
    }
    // A drag by dx that stops before lifting, so the row snaps without coasting; it starts near the
    // edge of the 500-wide window that lets it go farthest.
    void slowDrag(int id, float dx) {
        // Both starting points leave room for 300 points inside the 110 to 610 box: 600 goes down
        // to 300, and 120 goes up to 420. Leaving the box would count as a lift.
        const float from = dx < 0 ? 600 : 120;
        down(id, from, 640);
        frames(1);
        move(id, from + dx, 640);
        // Frames without movement let the measured speed die away before the finger lifts.
        frames(3);
        up(id, from + dx, 640);
    }

    Ints selected, resets;
    int centred = 0;
    int made = 0;
};

TEST_F(ItemScrollSwitcherTest, KeepsAsManyPagesAsTheWindowShowsOnEachSide) {
    // The expected counts follow from the distance between the offset and each window edge,
    // divided by the spacing and rounded up, with at least one. For width 720, offset -300 and
    // spacing 200, the right side is (360 + 300) / 200 = 3.3, so 4, and the left is (360 - 300) /
    // 200 = 0.3, so 1.
    struct Case {
        float width, offsetX, spacing;
        int left, right;
    } cases[] = {
        {500, -245, 500, 1, 1},
        {720, 0, 240, 2, 2},
        {720, -300, 200, 1, 4},
        {500, -1000, 100, 1, 13},  // a window with no room on the left still keeps one page there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " " << c.offsetX << " " << c.spacing);
        ItemScrollSwitcher* s = make({c.width, 300}, {c.offsetX, 0}, c.spacing);
        EXPECT_EQ(s->getKeptLeft(), c.left);
        EXPECT_EQ(s->getKeptRight(), c.right);
        s->removeFromParent();
    }
    // A spacing of zero or a centre scale of zero makes `create` return null.
    EXPECT_EQ(ItemScrollSwitcher::create({500, 300}, {0, 0}, 0, 1), nullptr);
    EXPECT_EQ(ItemScrollSwitcher::create({500, 300}, {0, 0}, 100, 0), nullptr);
}

TEST_F(ItemScrollSwitcherTest, BuildsTheRowAroundTheSelectedPage) {
    // The row is the selected page with its kept neighbours, shifted as a whole to stay inside the
    // page range. With two kept on each side and page 8 of 10 selected, 6 to 10 would run over the
    // end, so the row becomes 5 to 9 and the centre is no longer its middle node.
    struct Case {
        float width, offsetX, spacing;
        int count, selectedIndex;
        Ints row;
        int centre;
    } cases[] = {
        {500, -245, 500, 3, 0, {0, 1, 2}, 0},     {500, -245, 500, 3, 2, {0, 1, 2}, 2},
        {500, -245, 500, 3, 7, {0, 1, 2}, 2},     {500, -245, 500, 10, 5, {4, 5, 6}, 5},
        {500, -245, 500, 10, 0, {0, 1, 2}, 0},    {500, -245, 500, 10, 9, {7, 8, 9}, 9},
        {500, -245, 500, 1, 0, {0}, 0},           {500, -245, 500, 2, 1, {0, 1}, 1},
        {720, 0, 240, 10, 5, {3, 4, 5, 6, 7}, 5}, {720, 0, 240, 10, 1, {0, 1, 2, 3, 4}, 1},
        {720, 0, 240, 10, 8, {5, 6, 7, 8, 9}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " pages, selected " << c.selectedIndex);
        // The lists outlive the switcher of the previous case, so they are emptied before the next
        // one reports.
        selected.clear();
        centred = 0;
        ItemScrollSwitcher* s = make({c.width, 300}, {c.offsetX, 0}, c.spacing);
        fill(s, c.count, c.selectedIndex);
        EXPECT_EQ(indices(s), c.row);
        EXPECT_EQ(s->getSelectedIndex(), c.centre);
        EXPECT_EQ(s->getCentreUnit()->getCurrentIndex(), c.centre);
        // Unit positions are relative to the content node, which carries the offset, so the
        // centred page rests at 0 whatever offset the case uses.
        EXPECT_EQ(s->getCentreUnit()->getPositionX(), 0);
        // Building the row reports the clamped index once, so an asked-for page 7 of 3 arrives as
        // 2.
        EXPECT_EQ(selected, Ints{c.centre});
        EXPECT_EQ(centred, 1);
        s->removeFromParent();
    }
    ItemScrollSwitcher* s = make();
    fill(s, 10, 5);
    EXPECT_EQ(xs(s), (std::vector<float>{-500, 0, 500}));
    // Filling again with no pages removes the old row, and `getCentreUnit` is then null.
    fill(s, 0);
    EXPECT_EQ(s->getCentreUnit(), nullptr);
    EXPECT_TRUE(s->getContentNode()->getChildren().empty());
}

TEST_F(ItemScrollSwitcherTest, SelectingAPageReusesTheNodesAndClamps) {
    ItemScrollSwitcher* s = make();
    fill(s, 3);
    const auto before = nodes(s);
    resets.clear();
    selected.clear();
    // Index 5 is clamped to the last page, 2. The row already held 0, 1 and 2, so the centre moves
    // to another node and no index changes.
    s->selectUnit(5);
    EXPECT_EQ(s->getSelectedIndex(), 2);
    EXPECT_EQ(selected, Ints{2});
    EXPECT_EQ(nodes(s), before);
    EXPECT_EQ(indices(s), (Ints{0, 1, 2}));
    EXPECT_TRUE(resets.empty()) << "no page changed its index";
    EXPECT_EQ(s->getCentreUnit()->getCurrentIndex(), 2);

    fill(s, 10, 5);
    const auto row = nodes(s);
    const int built = made;
    resets.clear();
    s->selectUnit(7);
    EXPECT_EQ(indices(s), (Ints{6, 7, 8}));
    EXPECT_EQ(nodes(s), row);
    EXPECT_EQ(made, built);
    // The row held 4, 5 and 6 and is renumbered in place from left to right. Page 6 is reported
    // although it was already on show, because it now sits on a different node.
    EXPECT_EQ(resets, (Ints{6, 7, 8}));
    EXPECT_EQ(xs(s), (std::vector<float>{-500, 0, 500}));
    s->selectUnit(-3);
    EXPECT_EQ(indices(s), (Ints{0, 1, 2}));
    EXPECT_EQ(s->getSelectedIndex(), 0);
}

TEST_F(ItemScrollSwitcherTest, DraggingMovesPageByPageAndRecyclesThreeNodes) {
    ItemScrollSwitcher* s = make();
    fill(s, 10, 5);
    const auto row = nodes(s);
    selected.clear();
    resets.clear();
    for (int page = 6; page <= 9; ++page) {
        // A drag of 300 passes half the centre distance of 500, so the next page becomes the
        // centre before the snap starts. The page number doubles as a fresh touch id.
        slowDrag(page, -300);
        settle(s);
        SCOPED_TRACE(page);
        EXPECT_EQ(s->getSelectedIndex(), page);
        EXPECT_EQ(s->getCentreUnit()->getPositionX(), 0);
        EXPECT_EQ(nodes(s), row) << "the same three nodes, renumbered";
    }
    EXPECT_EQ(selected, (Ints{6, 7, 8, 9}));
    EXPECT_EQ(indices(s), (Ints{7, 8, 9}));
    // Four moves give three resets: the row goes from 4-6 to 5-7, 6-8 and 7-9, and centring page 9
    // needs no new page on the right.
    EXPECT_EQ(resets, (Ints{7, 8, 9})) << "each node that fell off the left came back on the right";

    // At the end of the row the page is held at half the centre distance and comes back.
    slowDrag(20, -300);
    EXPECT_EQ(s->getSelectedIndex(), 9);
    settle(s);
    EXPECT_EQ(s->getCentreUnit()->getPositionX(), 0);

    selected.clear();
    resets.clear();
    slowDrag(21, 300);
    settle(s);
    EXPECT_EQ(selected, Ints{8});
    EXPECT_EQ(indices(s), (Ints{7, 8, 9}));
    EXPECT_TRUE(resets.empty()) << "one page right of the centre is all the row keeps";
    slowDrag(22, 300);
    settle(s);
    EXPECT_EQ(selected, (Ints{8, 7}));
    EXPECT_EQ(indices(s), (Ints{6, 7, 8}));
    // With page 7 in the centre a left neighbour is needed again, so the node that showed 9 is
    // renumbered to 6.
    EXPECT_EQ(resets, Ints{6});
    EXPECT_EQ(nodes(s), row);
}

TEST_F(ItemScrollSwitcherTest, AOnePageRowIsHeldAtHalfTheCentreDistanceAndSnapsBack) {
    // The window is 1000 wide so that the 400-point drag stays inside it; in the default box, x =
    // 760 would count as a lift.
    ItemScrollSwitcher* s = make({1000, 300}, {-495, 0});
    fill(s, 1);
    selected.clear();
    down(1, 360, 640);
    frames(1);
    move(1, 760, 640);
    frames(1);
    // The finger moved 400, but with no page on either side the row stops at 500 / 2 = 250.
    EXPECT_FLOAT_EQ(s->getCentreUnit()->getPositionX(), 250);
    EXPECT_EQ(s->getSpeed(), 0) << "the end of the row takes the speed away";
    frames(2);
    up(1, 760, 640);
    settle(s);
    EXPECT_EQ(s->getCentreUnit()->getPositionX(), 0);
    EXPECT_EQ(s->getSelectedIndex(), 0);
    EXPECT_TRUE(selected.empty());
}

TEST_F(ItemScrollSwitcherTest, AFlingLosesEightPercentAFrameThenSnapsWithinTheCentreDistance) {
    ItemScrollSwitcher* s = make();
    fill(s, 10, 5);
    down(1, 560, 640);
    frames(1);
    float x = 560;
    for (int i = 0; i < 3; ++i) {
        // One step of 2000 / 60 points per frame gives a speed of 2000 points a second, negative
        // because it goes left. The three steps add up to 100 points, too few to change the page
        // before the lift.
        x -= 2000.0f / 60.0f;
        move(1, x, 640);
        frames(1);
    }
    EXPECT_NEAR(s->getSpeed(), -2000, 1);
    up(1, x, 640);
    std::vector<float> speeds{s->getSpeed()};
    while (!s->isSnapping()) {
        frames(1);
        // A frame that leaves the speed as it was adds no entry, so neighbouring entries are one
        // loss apart.
        if (s->getSpeed() != speeds.back()) speeds.push_back(s->getSpeed());
        ASSERT_LT(speeds.size(), 100u);
    }
    for (size_t i = 1; i < speeds.size(); ++i)
        EXPECT_NEAR(speeds[i] / speeds[i - 1], 0.92f, 1e-4f);
    ASSERT_GE(speeds.size(), 2u);
    EXPECT_LT(std::fabs(speeds.back()), 500);
    EXPECT_GE(std::fabs(speeds[speeds.size() - 2]), 500)
        << "coasting stops at the first speed below the spacing";
    // 2000 * 0.92^16 is about 527 and 2000 * 0.92^17 about 485. The list also holds the starting
    // speed, hence 18 entries.
    EXPECT_EQ(speeds.size(), 18u) << "2000 * 0.92^17 is the first below 500";
    EXPECT_LE(std::fabs(s->getCentreUnit()->getPositionX()), 250);
    settle(s);
    EXPECT_EQ(s->getCentreUnit()->getPositionX(), 0);
}

TEST_F(ItemScrollSwitcherTest, FromTheFarthestPointTheSnapTakes136Frames) {
    ItemScrollSwitcher* s = make();
    fill(s, 10, 5);
    // Exactly half the centre distance still belongs to page 5; the centre changes only beyond it.
    s->moveUnits(250);
    ASSERT_EQ(s->getCentreUnit()->getPositionX(), 250);
    ASSERT_EQ(s->getSelectedIndex(), 5);
    // `moveUnits` is called without a touch, so a touch that does not move is used to start the
    // snap when it lifts.
    down(1, 360, 640);
    frames(2);
    up(1, 360, 640);
    int moves = 0;
    float last = s->getCentreUnit()->getPositionX();
    while (s->getCentreUnit()->getPositionX() != 0 && moves < 1000) {
        frames(1);
        // Only frames that move the page are counted, so a frame that merely starts the snap does
        // not alter the result.
        if (s->getCentreUnit()->getPositionX() != last) ++moves;
        last = s->getCentreUnit()->getPositionX();
    }
    EXPECT_EQ(moves, 136);
    EXPECT_FALSE(s->isSnapping());
    EXPECT_EQ(xs(s), (std::vector<float>{-500, 0, 500}));
}

TEST_F(ItemScrollSwitcherTest, TheCentreScaleGrowsTheIncomingPageAsTheCentreShrinks) {
    ItemScrollSwitcher* s = make({720, 300}, {0, 0}, 200, 1.5f);
    fill(s, 10, 5);
    // Two neighbours lie the spacing times the mean of their scales apart: 200 * (1 + 1.5) / 2 =
    // 250 next to the centre, and 200 between two pages of scale 1.
    ASSERT_EQ(s->getCentreDistance(), 250);
    auto scales = [s] {
        std::vector<float> out;
        for (ItemScrollUnit* u = s->getLeftmostUnit(); u; u = u->getRightUnit())
            out.push_back(u->getScale());
        return out;
    };
    ASSERT_EQ(indices(s), (Ints{3, 4, 5, 6, 7}));
    EXPECT_EQ(scales(), (std::vector<float>{1, 1, 1.5f, 1, 1}));
    EXPECT_EQ(xs(s), (std::vector<float>{-450, -250, 0, 250, 450}));
    // The move is in touch points; the row moves by it times the centre scale.
    s->moveUnits(125 / 1.5f);
    // The row moves by 125, half of 250, so the centre and the page left of it share the scale 1.5
    // - 0.5 * 125 / 250 = 1.25. They stay 200 * 1.25 = 250 apart, and their outer neighbours lie
    // 200 * (1 + 1.25) / 2 = 225 away, at -350 and 350.
    const std::vector<float> expectScales{1, 1.25f, 1.25f, 1, 1};
    const std::vector<float> expectXs{-350, -125, 125, 350, 550};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(scales()[i], expectScales[i], 1e-4f) << i;
        EXPECT_NEAR(xs(s)[i], expectXs[i], 1e-3f) << i;
    }
}

TEST_F(ItemScrollSwitcherTest, TouchesOutsideOrOnAnEmptyRowPassAndSwallowingCanBeTurnedOff) {
    addBackstop();
    ItemScrollSwitcher* s = make();
    down(1, 360, 640);
    up(1, 360, 640);
    EXPECT_EQ(backstopTouches, 1) << "an empty row takes no touches";
    fill(s, 3);
    down(2, 360, 640);
    up(2, 360, 640);
    EXPECT_EQ(backstopTouches, 1);
    down(3, 109, 640);
    up(3, 109, 640);
    down(4, 110, 640);  // the left edge belongs to the box
    up(4, 110, 640);
    // Of the last two touches just the one at 109 came through, one point outside the box; the one
    // at 110 was swallowed.
    EXPECT_EQ(backstopTouches, 2);
    s->setSwallowTouches(false);
    down(5, 360, 640);
    EXPECT_TRUE(s->isDragging());
    EXPECT_EQ(backstopTouches, 3) << "without swallowing the pages' buttons see the same touch";
    up(5, 360, 640);

    // A finger leaving the box counts as lifted.
    settle(s);
    down(6, 360, 640);
    // One jump past the right edge at 610 ends the drag inside this call, without a frame or an
    // ENDED event.
    move(6, 700, 640);
    EXPECT_FALSE(s->isDragging());
    EXPECT_TRUE(s->isCoasting());
    up(6, 700, 640);

    // Leaving the scene ends touch handling.
    e2d::RefPtr<ItemScrollSwitcher> keep(s);
    s->removeFromParentAndCleanup(false);
    scene->addChild(s);
    // Swallowing is turned back on so that a switcher still listening would keep the next touch
    // from the backstop, and the count would not rise.
    s->setSwallowTouches(true);
    const int before = backstopTouches;
    down(7, 360, 640);
    EXPECT_FALSE(s->isDragging());
    EXPECT_EQ(backstopTouches, before + 1);
}

TEST_F(ItemScrollSwitcherTest, TheShakeComesBackToTheRestOffset) {
    ItemScrollSwitcher* s = make({500, 300}, {-20, 10});
    fill(s, 3);
    // No call here asks for a shake; setting up the row is enough to start it. After 6 frames it
    // is under way, and after 36 it must have ended exactly on the offset.
    frames(6);
    EXPECT_NE(s->getContentNode()->getPosition(), e2d::Vec2(-20, 10));
    frames(30);
    EXPECT_EQ(s->getContentNode()->getPosition(), e2d::Vec2(-20, 10));
}

TEST_F(ItemScrollSwitcherTest, PagesShowOnlyInsideTheClippedWindow) {
    ItemScrollSwitcher* s = make({400, 200}, {0, 0}, 500, 1);
    auto wide = [] {
        ItemScrollUnit* unit = ItemScrollUnit::create();
        ShiningSprite* red = ShiningSprite::create(solidFrame(8, 8, e2d::Color4B(255, 0, 0, 255)));
        red->setScale(100, 50);  // 800 x 400: far wider and taller than the window
        unit->addChild(red);
        return unit;
    };
    s->insertUnits(1, wide);
    // Enough frames for the opening shake to end, since it would shift the picture.
    frames(40);
    auto pixel = [this](int x, int y) {
        e2d::Image* image = view->readFrame();
        // Image rows count from the top and scene points from the bottom, so y is flipped within
        // the 1280 rows. The caller owns the image and releases it once the colour is copied.
        e2d::Color4B c = image->getPixel(x, 1279 - y);
        image->release();
        return c;
    };
    // The window spans 160..560 by 540..740.
    EXPECT_EQ(pixel(360, 640), e2d::Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(165, 545), e2d::Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(555, 735), e2d::Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(150, 640).r, 0);
    EXPECT_EQ(pixel(570, 640).r, 0);
    EXPECT_EQ(pixel(360, 530).r, 0);
    EXPECT_EQ(pixel(360, 750).r, 0);

    // An inset narrows the window on every side; clipping does not leak past the switcher's frame.
    s->removeFromParent();
    // The inset of 40 is shared between opposite edges, 20 on each: the window shrinks from
    // 160..560 by 540..740 to 180..540 by 560..720, and the probes sit 5 points either side of the
    // left and bottom edges.
    ItemScrollSwitcher* inset = ItemScrollSwitcher::create({400, 200}, {0, 0}, 500, 1, nullptr, 40, nullptr);
    inset->setPosition(360, 640);
    scene->addChild(inset);
    inset->insertUnits(1, wide);
    // Drawn after the switcher and outside its window, this sprite would vanish if the clip were
    // still in force.
    e2d::Sprite* after = e2d::Sprite::createWithSpriteFrame(solidFrame(8, 8, e2d::Color4B(0, 255, 0, 255)));
    after->setPosition(100, 100);
    scene->addChild(after);
    frames(40);
    EXPECT_EQ(pixel(185, 640).r, 255);
    EXPECT_EQ(pixel(175, 640).r, 0);
    EXPECT_EQ(pixel(360, 565).r, 255);
    EXPECT_EQ(pixel(360, 555).r, 0);
    EXPECT_EQ(pixel(100, 100), e2d::Color4B(0, 255, 0, 255));
}

TEST_F(ItemScrollSwitcherTest, UnitsCountTheirDistanceAndRefreshOnRequest) {
    ItemScrollSwitcher* s = make({720, 300}, {0, 0}, 240);
    fill(s, 10, 5);
    ItemScrollUnit* centre = s->getCentreUnit();
    EXPECT_EQ(centre->checkDistanceRight(centre), 0);
    EXPECT_EQ(centre->checkDistanceRight(s->getRightmostUnit()), 2);
    EXPECT_EQ(centre->checkDistanceLeft(s->getLeftmostUnit()), 2);
    // The leftmost unit is not to the right of the centre, so the walk runs off the end and
    // returns the two steps it made. The result alone does not tell a found unit from a missing
    // one.
    EXPECT_EQ(centre->checkDistanceRight(s->getLeftmostUnit()), 2) << "not on that side: its whole length";
    EXPECT_EQ(s->getLeftmostUnit()->checkDistanceRight(s->getRightmostUnit()), 4);
    resets.clear();
    // Giving a unit the index it already has does nothing, whereas `doResetUnit` reports the
    // current index regardless, which is how a page is redrawn when its data changes.
    centre->resetUnit(5);
    EXPECT_TRUE(resets.empty());
    centre->doResetUnit();
    EXPECT_EQ(resets, Ints{5});
    EXPECT_EQ(centre->getCurrentIndex(), 5);
}

}  // namespace
