/*
 * Builds the common pieces of a boost page and handles its diamond payment. frame makes the panel,
 * whose close button calls pageOut on the page passed in, and the other helpers add the banner and
 * the two kinds of button. The price is checked twice: lockWithoutDiamonds applies it to the
 * button when that is built, and payDiamonds repeats it at the moment of payment, because the
 * balance can change in between.
 */
#include "Pages/BoostParts.h"

#include "Effects/ShiningS9Sprite.h"
#include "Pages/PageBase.h"
#include "Pages/PageParts.h"
#include "State/UserPropertyData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"

namespace boost_parts {

namespace {
const e2d::Vec2 kDiamondMarkAt(225, 45);
const e2d::Vec2 kVideoMarkAt(228, 45);
}  // namespace

// Texts hang from the top edge: a height of 435 puts the title at y 375 and the explanation at y
// 325. Their x of 265 is fixed and is the middle of a panel 530 wide. If the panel can't be made,
// titleOut is left untouched.
ShiningS9Sprite* frame(PageBase* page, const e2d::Size& size, const std::string& titleStyle,
                       const std::string& titleId, const std::string& explanationId, SmartLabel** titleOut) {
    ShiningS9Sprite* panel = page_parts::panel(page->getContentNode(), size);
    if (!panel) return nullptr;
    SmartLabel* title = page_parts::label(panel, titleStyle, titleId, e2d::Vec2(265, size.height - 60));
    if (titleOut) *titleOut = title;
    page_parts::label(panel, label_style::kPageIllustrate, explanationId, e2d::Vec2(265, size.height - 110));
    page_parts::closeButton(panel, e2d::Vec2(510, size.height - 20), [page] { page->pageOut(); });
    return panel;
}

void banner(ShiningS9Sprite* panel, const std::string& frameName) {
    page_parts::picture(panel, frameName, e2d::Vec2(265, 213));
}

ItemButtonLightScale* diamondButton(e2d::Node* parent, const std::string& frameName, const std::string& style,
                                    const std::string& textId, const e2d::Vec2& position,
                                    std::function<void()> onClick) {
    ItemButtonLightScale* button =
        page_parts::button(parent, frameName, kSideButton, style, textId, position, std::move(onClick));
    page_parts::diamondMark(button, kDiamondMarkAt, kPrice);
    lockWithoutDiamonds(button);
    return button;
}

ItemButtonLightScale* videoButton(e2d::Node* parent, const std::string& frameName, const std::string& style,
                                  const std::string& textId, const e2d::Vec2& position,
                                  std::function<void()> onClick) {
    ItemButtonLightScale* button =
        page_parts::button(parent, frameName, kSideButton, style, textId, position, std::move(onClick));
    page_parts::adsMark(button, kVideoMarkAt);
    return button;
}

void lockWithoutDiamonds(ItemButtonLightScale* button) {
    if (button && UserPropertyData::getInstance()->getDiamond() < kPrice) button->lockButton();
}

// True means the price is already taken and saved, so the caller can apply its effect. With a
// price of 1, a balance of 0 stops after the request event and a balance of 1 goes down to 0.
bool payDiamonds(const std::string& sceneName) {
    page_parts::logEvent("diamonds_button_request", {{"button", sceneName}});
    auto* user = UserPropertyData::getInstance();
    if (user->getDiamond() < kPrice) return false;
    page_parts::logEvent("diamonds_button_complete", {{"button", sceneName}});
    user->addDiamond(-kPrice);
    user->saveData();
    user->refreshDiamondView();
    return true;
}

}  // namespace boost_parts
