// Claiming, swallowing, multi-touch, enabled flags and touch locations.
#include "InputFixture.h"

using namespace e2d;
using namespace e2d::testing;

namespace {
// Checks who keeps hearing a touch after it begins. Listeners are asked from the top node down;
// returning true from onTouchBegan claims the touch, a claim brings its later moves and end, and a
// swallowing claimer hides the touch from those below. The tests bind logging listeners to nodes
// with different z, send touches by id and compare the log, replacing single callbacks where a
// special answer is needed.
class TouchClaims : public InputFixture {};
}  // namespace

TEST_F(TouchClaims, OnlyClaimersHearTheRestAndSwallowersStopTheTouch) {
    Node* top = child(scene, "top", 3);
    Node* middle = child(scene, "middle", 2);
    Node* low = child(scene, "low", 1);
    Node* bottom = child(scene, "bottom", 0);
    bind(top, true, false);     // claims, lets it through
    bind(middle, false, true);  // swallows only what it claims: declines here
    bind(low, true, true);      // claims and swallows
    bind(bottom, true);
    down(1);
    move(1);
    up(1);
    // The middle listener was asked but declined, so it gets no move or end. The bottom one was
    // not even asked, because low swallowed the touch.
    EXPECT_EQ(log, (Names{"top began", "middle began", "low began", "top moved", "low moved", "top ended",
                          "low ended"}));
}

TEST_F(TouchClaims, EachTouchOfAMultiTouchIsClaimedSeparately) {
    // The left half of the screen belongs to `left`, the rest falls through to `under`.
    Node* left = child(scene, "left", 1);
    Node* under = child(scene, "under", 0);
    auto* l = bind(left, true, true);
    // Claims by position: touch 1 at x = 100 is taken and swallowed, while touch 2 at x = 600 is
    // declined and goes on to the node below.
    l->onTouchBegan = [this](Touch* t, Event*) {
        log.push_back("left began " + std::to_string(t->getId()));
        return t->getLocation().x < 360;
    };
    bind(under, true, true);
    down(1, 100, 500);
    down(2, 600, 500);
    move(2, 610, 500);
    move(1, 110, 500);
    up(2, 620, 500);
    up(1, 120, 500);
    EXPECT_EQ(log, (Names{"left began 1", "left began 2", "under began", "under moved", "left moved",
                          "under ended", "left ended"}));
    // A claim lasts no longer than its touch: both have ended, so none is left.
    EXPECT_TRUE(l->getClaimedTouches().empty());
}

TEST_F(TouchClaims, TouchesCarryStartPreviousAndCurrentLocations) {
    Node* n = child(scene, "n");
    auto* l = bind(n);
    std::vector<Vec2> seen;
    l->onTouchMoved = [&](Touch* t, Event*) {
        // Overwritten on each move, so the values checked below come from the second one.
        seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()};
    };
    n->setPosition(100, 200);
    down(4, 10, 20);
    move(4, 15, 25);
    move(4, 30, 20);
    // Start stays at the first point and previous is the point before the last move, so the delta
    // is (30 - 15, 20 - 25) = (15, -5).
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 20}, {15, 25}, {30, 20}, {15, -5}}));
    EXPECT_EQ(l->getClaimedTouches().size(), 1u);
    // The current location relative to the node at (100, 200): 30 - 100 = -70 and 20 - 200 = -180.
    EXPECT_EQ(convertTouchToNodeSpace(l->getClaimedTouches()[0], n), Vec2(-70, -180));
    up(4);
}

TEST_F(TouchClaims, DisabledListenersAreSkippedAndKeepTheirPlace) {
    Node* a = child(scene, "a", 1);
    Node* b = child(scene, "b", 0);
    auto* la = bind(a, true, true);
    bind(b);
    la->setEnabled(false);
    tap(1);
    la->setEnabled(true);
    tap(2);
    // Tap 1 falls through to b. On tap 2 the enabled listener is again asked before b and swallows
    // the touch, so its place in the order was kept.
    EXPECT_EQ(log, (Names{"b began", "b ended", "a began", "a ended"}));
}

TEST_F(TouchClaims, DisablingAClaimerMidTouchDropsItsClaimAtTheEnd) {
    Node* a = child(scene, "a");
    auto* la = bind(a);
    down(1);
    // The claim outlives the switch for now: the move and the end are not delivered, but the end
    // still clears the claim, so none is left over for the next touch.
    la->setEnabled(false);
    move(1);
    up(1);
    EXPECT_TRUE(la->getClaimedTouches().empty());
    la->setEnabled(true);
    down(1);
    up(1);
    EXPECT_EQ(log, (Names{"a began", "a began", "a ended"}));
}

TEST_F(TouchClaims, StopPropagationEndsTheTouchWithoutAClaim) {
    Node* a = child(scene, "a", 1);
    Node* b = child(scene, "b", 0);
    auto* la = bind(a, false);
    la->onTouchBegan = [this](Touch*, Event* e) {
        log.push_back("a began");
        // Returning false alone would let b be asked next; the stop is what ends the touch here.
        e->stopPropagation();
        return false;
    };
    bind(b);
    tap();
    EXPECT_EQ(log, (Names{"a began"}));
}

TEST_F(TouchClaims, ASecondBeganForALiveIdCancelsTheFirst) {
    Node* a = child(scene, "a");
    bind(a);
    down(1, 5, 5);
    // Same id without an end in between: the claimer gets a cancel for the old touch before the
    // new one begins, so its begins and ends stay paired.
    down(1, 9, 9);
    up(1);
    EXPECT_EQ(log, (Names{"a began", "a cancelled", "a began", "a ended"}));
    // Moves and ends for touches nobody began are ignored.
    move(8);
    up(8);
    // Still the four entries from above.
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(TouchClaims, TheEventNamesTheCurrentTarget) {
    Node* a = child(scene, "a");
    auto* la = bind(a);
    Node* target = nullptr;
    la->onTouchBegan = [&](Touch*, Event* e) {
        target = e->getCurrentTarget();
        // The target is set while the callback runs, so declining the touch makes no difference.
        return false;
    };
    tap();
    EXPECT_EQ(target, a);
}
