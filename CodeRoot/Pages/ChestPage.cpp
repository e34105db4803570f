/*
 * Opens a chest once, paid for by a video or a diamond, and shows the prizes as cards. showAds and
 * usedDiamond both end in openChest, where _opened blocks a second opening. openChest draws the
 * rewards from ChestPool before it starts the animation, and dealCards reads them back when the
 * skeleton fires its "open" event, or at once if there is no skeleton. Closing runs on its own
 * timer and does not wait for the cards.
 */
#include "Pages/ChestPage.h"

#include "Animate/SpineAnimation.h"
#include "Data/ChestInfo.h"
#include "Effects/ShiningS9Sprite.h"
#include "Frame/GameUtils.h"
#include "Pages/PageParts.h"
#include "Pages/RewardView.h"
#include "Pages/WaitingNode.h"
#include "State/UserPropertyData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"
#include "engine/skeleton/SkeletonData.h"

namespace {
// Cards start 0.1 s apart and travel for 0.2 s, so with three of them the last one lands 0.4 s
// after dealing begins.
constexpr float kCardStep = 0.1f;
constexpr float kCardSeconds = 0.2f;
constexpr float kCardY = -250.0f;
// Used for the chest and as the starting point of the cards, so that they seem to come out of it.
const e2d::Vec2 kChestPosition(0, -100);
}  // namespace

ChestPage* ChestPage::create() {
    return e2d::createAutoreleased<ChestPage>();
}

bool ChestPage::init() {
    if (!PageBase::init()) return false;
    e2d::Node* content = getContentNode();

    _chest = SpineAnimation::create("ui/chest/chest");
    if (_chest) {
        _chest->setPosition(kChestPosition);
        // Two tracks run together: "light" keeps looping on track 0 while openChest replaces the
        // animation on track 1.
        _chest->setAnimation(0, "light", true);
        _chest->setAnimation(1, "default", true);
        content->addChild(_chest);
    }

    _closeButton = page_parts::closeButton(content, e2d::Vec2(200, 250), [this] { pageOut(); });

    _videoButton =
        page_parts::button(content, "ui/gird/2.png", e2d::Size(238, 90), label_style::kPageChestTitle,
                           text_id::kPageChestFreeopen, e2d::Vec2(140, -250), [this] { showAds(); });
    page_parts::placeButtonLabel(_videoButton, e2d::Vec2(85, 45));
    page_parts::adsMark(_videoButton, e2d::Vec2(218, 45));

    _diamondButton =
        page_parts::button(content, "ui/gird/2.png", e2d::Size(238, 90), label_style::kPageChestTitle,
                           text_id::kPageChestOpen, e2d::Vec2(-140, -250), [this] { usedDiamond(); });
    page_parts::placeButtonLabel(_diamondButton, e2d::Vec2(85, 45));
    page_parts::diamondMark(_diamondButton, e2d::Vec2(208, 45), kDiamondPrice);
    if (_diamondButton && UserPropertyData::getInstance()->getDiamond() < kDiamondPrice)
        _diamondButton->lockButton();
    return true;
}

void ChestPage::showAds() {
    if (_opened) return;
    WaitingNode::showAds(WaitingNode::kSceneOpenChest, whileShown([this] { openChest(); }));
}

void ChestPage::usedDiamond() {
    auto* user = UserPropertyData::getInstance();
    // _opened is tested before the diamond is taken, because openChest returns at once for an
    // opened chest and the payment would bring no prize.
    if (_opened || user->getDiamond() < kDiamondPrice) return;
    user->addDiamond(-kDiamondPrice);
    user->saveData();
    user->refreshDiamondView();
    openChest();
}

void ChestPage::openChest() {
    if (_opened) return;
    // Set before the prizes are drawn, so that a late video callback or a second tap can't draw
    // them again.
    _opened = true;
    for (ItemButtonLightScale* button : {_videoButton, _diamondButton}) {
        if (!button) continue;
        button->lockButton();
        button->setVisible(false);
    }
    if (_closeButton) {
        _closeButton->setVisible(false);
        _closeButton->lockButton();
    }
    page_parts::playSound("chest_open");

    // Draws, grants and saves the three prizes.
    ChestPool::getInstance()->setChestReward();

    if (_chest) {
        // Attached before "open" starts, so that its event can't be missed.
        _chest->setEventListener([this](e2d::TrackEntry*, const e2d::SkeletonEvent& event) {
            if (event.data && event.data->name == "open") dealCards();
        });
        _chest->setAnimation(1, "open", false);
        // Queued behind the single play of "open", then looped until the page closes.
        _chest->addAnimation(1, "star", true);
    } else {
        dealCards();
    }

    e2d::Node* content = getContentNode();
    // Starts transparent and far below its resting place. The fade and the move run side by side:
    // opaque after 0.2 s, but still at y -1450 until 1.2 s, then at y -450 by 1.4 s, which leaves
    // 1 s to read it before the page closes.
    if (ShiningS9Sprite* banner =
            page_parts::box(content, "ui/gird/0.png", e2d::Size(500, 90), 0, e2d::Vec2(0, -1450))) {
        banner->setCascadeOpacityEnabled(true);
        banner->setOpacity(0);
        auto* tick = page_parts::picture(banner, page_parts::kAcceptedIcon, e2d::Vec2::ZERO);
        auto* words =
            page_parts::label(banner, label_style::kBtnText, text_id::kPageChestConfirm, e2d::Vec2::ZERO);
        page_parts::centreRow({tick, words}, 16.0f, e2d::Vec2(250, 45));
        banner->runAction(e2d::FadeTo::create(0.2f, 255));
        banner->runAction(e2d::Sequence::create(e2d::DelayTime::create(1.2f),
                                                e2d::MoveTo::create(0.2f, e2d::Vec2(0, -450))));
    }
    GameUtils::delayCall(this, kCloseAfterSeconds, [this] { pageOut(); });
}

void ChestPage::dealCards() {
    // The animation fires its event once per play; a second one deals nothing.
    if (_dealtCards > 0) return;
    const auto& rewards = ChestPool::getInstance()->getRewards();
    const int n = int(rewards.size());
    for (int i = 0; i < n; ++i) {
        e2d::Node* card =
            getRewardUnit(rewards[size_t(i)].type, rewards[size_t(i)].id, rewards[size_t(i)].amount);
        if (!card) continue;
        GameUtils::setCascadeOpacityEnabledRecursively(card, true);
        card->setPosition(kChestPosition);
        card->setScale(0.0f);
        card->setOpacity(0);
        getContentNode()->addChild(card, 2);
        // Centres the row on x 0 with 210 between neighbours: three cards go to -210, 0 and 210,
        // two would go to -105 and 105. A card that could not be made leaves its slot empty.
        const e2d::Vec2 target(210.0f * float(i) - 105.0f * float(n) + 105.0f, kCardY);
        card->runAction(e2d::Sequence::create(e2d::DelayTime::create(kCardStep * float(i)),
                                              e2d::Spawn::create(e2d::FadeTo::create(kCardSeconds, 255),
                                                                 e2d::MoveTo::create(kCardSeconds, target),
                                                                 e2d::ScaleTo::create(kCardSeconds, 1.0f))));
        ++_dealtCards;
    }
}

e2d::Node* ChestPage::getRewardUnit(int32_t type, int32_t id, int32_t number) {
    return reward_view::card(type, id, number);
}
