/*
 * Offers a reward for rating the game and pays it when the rate button is pressed. The press opens
 * the platform's rating page, grants the gold through the static grantRateReward and locks the
 * button, which is also the guard against a second payment from this page.
 */
#include "Pages/CommentPage.h"

#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "Pages/BoostParts.h"
#include "Pages/PageParts.h"
#include "Platform/SystemManager.h"
#include "State/UserPropertyData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"

CommentPage* CommentPage::create() {
    return e2d::createAutoreleased<CommentPage>();
}

// Does not check whether the reward was given before, so callers have to guard against repeats.
// The flag and the gold are both set before saveData, so one save covers them, and the gold
// display is refreshed last to show the new sum.
void CommentPage::grantRateReward() {
    page_parts::logEvent("ClickComments", {{"touch", "number"}});
    auto* user = UserPropertyData::getInstance();
    user->setRateReward(true);
    user->addGold(kRateGold);
    user->saveData();
    user->refreashGoldView();
}

bool CommentPage::init() {
    if (!PageBase::init()) return false;
    SmartLabel* title = nullptr;
    ShiningS9Sprite* panel =
        boost_parts::frame(this, e2d::Size(530, 435), label_style::kPageTitle, text_id::kPageCommentTitle,
                           text_id::kPageCommentIllustrate, &title);
    if (!panel) return false;
    if (title) title->setScale(0.8f);
    boost_parts::banner(panel, "banner/comment.png");
    _rateButton =
        page_parts::button(panel, "ui/gird/2.png", e2d::Size(495, 90), label_style::kPageGoldBigTxt,
                           text_id::kPageCommentBtnComment, e2d::Vec2(265, 70), [this] { goComment(); });
    if (ShiningSprite* coin = page_parts::buttonPicture(_rateButton, "ui/icon/coin_1.png", e2d::Vec2(418, 45),
                                                        page_parts::kRightMiddle)) {
        // The label is fixed text and does not follow kRateGold; a change of the amount of 20000
        // has to be made here as well.
        if (SmartLabel* gold =
                page_parts::text(coin, label_style::kDiamondAdsNumber, "+20k", e2d::Vec2(85, 25)))
            _rateButton->addShiningChild(gold);
    }
    return true;
}

// The reward follows the request for the rating page directly, without waiting for a result. The
// page stays open, now with a locked button.
void CommentPage::goComment() {
    if (!_rateButton || _rateButton->isLocked()) return;
    SystemManager::getInstance()->pushRatePage();
    grantRateReward();
    _rateButton->lockButton();
}
