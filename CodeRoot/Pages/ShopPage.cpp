/*
 * Offers a free diamond in return for a video and shows the prize on a panel that fades by itself.
 * The button leads through addFreeDiamond() and the video prompt to grantFreeDiamond(), which
 * pays, saves, refreshes the button and starts the success panel. The allowance kept in
 * UserPropertyData decides whether the button is open, and upDateBtnState() has to run after each
 * change to it. The page stays blocked from showBuySuccessTip() until the panel's callback
 * releases it.
 */
#include "Pages/ShopPage.h"

#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "Frame/GameUtils.h"
#include "Pages/PageParts.h"
#include "Pages/WaitingNode.h"
#include "State/UserPropertyData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"
#include "engine/action/Actions.h"

using page_parts::kLeftMiddle;

namespace {
constexpr const char* kShopDiamond = "ui/shop/diamond_0.png";
constexpr float kTipSeconds = 1.6f;
constexpr float kTipOutSeconds = 0.5f;
}  // namespace

void showShopSuccessPanel(e2d::Node* card, std::function<void()> done) {
    page_parts::playSound("chest_open");
    e2d::Node* panel = page_parts::overlay(128);
    if (!panel) {
        // Without an overlay there is nothing to wait for, but the callback still has to run:
        // showBuySuccessTip() relies on it to unblock the page.
        if (done) done();
        return;
    }
    page_parts::turningLight(panel);
    if (card) {
        panel->addChild(card);
        page_parts::popIn(card);
    }
    // Done after the light and the card are attached, so that the fade of the panel reaches them
    // as well.
    GameUtils::setCascadeOpacityEnabledRecursively(panel, true);
    // The panel stays fully visible for 1.6 s and fades for 0.5 s, so `done` comes about 2.1 s
    // after the start. The raw panel pointer in the callback is enough because the action runs on
    // that same panel; an owning one would tie panel and action into a cycle.
    panel->runAction(e2d::Sequence::create(e2d::DelayTime::create(kTipSeconds),
                                           e2d::FadeTo::create(kTipOutSeconds, 0),
                                           e2d::CallFunc::create([panel, done = std::move(done)] {
                                               // The panel goes first: what `done` rebuilds must not
                                               // find it, and nothing here is touched after `done`.
                                               e2d::RefPtr<e2d::Node> keep(panel);
                                               panel->removeFromParent();
                                               if (done) done();
                                           })));
}

ShopPage* ShopPage::create() {
    return e2d::createAutoreleased<ShopPage>();
}

bool ShopPage::init() {
    if (!PageBase::init()) return false;
    ShiningS9Sprite* panel = page_parts::panel(getContentNode(), e2d::Size(640, 800));
    if (!panel) return false;
    page_parts::label(panel, label_style::kPageTitle, text_id::kPageShopTitle, e2d::Vec2(320, 744));
    page_parts::closeButton(panel, e2d::Vec2(620, 780), [this] { pageOut(); });
    page_parts::label(panel, label_style::kPageIllustrate, text_id::kPageShopTip, e2d::Vec2(320, 45));

    // The panel's middle shows what the shop gives, on its light.
    if (ShiningSprite* light = page_parts::turningLight(panel)) {
        light->setPosition(320, 440);
        light->setScale(0.8f);
    }
    if (ShiningSprite* showcase = page_parts::picture(panel, kShopDiamond, e2d::Vec2(320, 440)))
        showcase->setScale(1.6f);

    _freeButton =
        page_parts::button(panel, "ui/gird/2.png", e2d::Size(610, 110), label_style::kCoinshopFreeText,
                           text_id::kPageShopFreeAD, e2d::Vec2(320, 130), [this] { addFreeDiamond(); });
    // The page still opens if the button could not be made, so everything that decorates it stays
    // inside this test.
    if (_freeButton) {
        page_parts::placeButtonLabel(_freeButton, e2d::Vec2(305, 70));
        SmartLabel* caption = page_parts::label(nullptr, label_style::kCoinshopFreetimeText,
                                                text_id::kPageShopFreeTime, e2d::Vec2(305, 30));
        page_parts::addToButton(_freeButton, caption, caption);
        if (ShiningSprite* diamond = page_parts::buttonPicture(_freeButton, "ui/icon/diamond_0.png",
                                                               e2d::Vec2(20, 55), kLeftMiddle)) {
            if (SmartLabel* one = page_parts::text(diamond, label_style::kRescueBtnNumber_1, "*1",
                                                   e2d::Vec2(70, 20), kLeftMiddle))
                _freeButton->addShiningChild(one);
        }
        page_parts::adsMark(_freeButton, e2d::Vec2(590, 55));
    }
    // Comes last because it needs the finished button; a player who has used up the allowance
    // finds it locked from the start.
    upDateBtnState();
    return true;
}

void ShopPage::addFreeDiamond() {
    // Nothing is paid at the tap; the grant is handed over as the callback of the video prompt.
    WaitingNode::showAds(WaitingNode::kSceneFreeDiamond, whileShown([this] { grantFreeDiamond(); }));
}

void ShopPage::grantFreeDiamond() {
    auto* user = UserPropertyData::getInstance();
    // The allowance is tested again here because time passes between the tap and this callback,
    // and it must not drop below zero.
    if (user->getFreeDiamondTime() <= 0) return;
    user->addDiamond(1);
    user->setFreeDiamondTime(user->getFreeDiamondTime() - 1);
    // Diamond and allowance are saved together. With one left, the player gains a diamond, the
    // allowance falls to 0 and upDateBtnState() locks the button, unless a new day has begun.
    user->saveData();
    user->refreshDiamondView();
    upDateBtnState();
    showBuySuccessTip(0, 1);
}

void ShopPage::upDateBtnState() {
    if (!_freeButton) return;
    // A day that began while the game ran brings the allowance back.
    UserPropertyData::getInstance()->rollOverDay();
    // Read only after the roll-over, or the button would be judged by yesterday's count.
    if (UserPropertyData::getInstance()->getFreeDiamondTime() > 0)
        _freeButton->unlockButton();
    else
        _freeButton->lockButton();
}

void ShopPage::showBuySuccessTip(int, int number) {
    setTopBlockerEnabled(true);
    ShiningSprite* card = ShiningSprite::create("ui/satellite/state_back.png");
    if (card) {
        page_parts::picture(card, kShopDiamond, e2d::Vec2(107, 157));
        page_parts::text(card, label_style::kPageItemNum_0, std::to_string(number), e2d::Vec2(107, 50));
    }
    // The block set above is lifted only by this callback, and the panel is shown even if the card
    // could not be created.
    showShopSuccessPanel(card, whileShown([this] { setTopBlockerEnabled(false); }));
}
