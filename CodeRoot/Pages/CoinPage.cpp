/*
 * Shows a grid of gold offers and sells them for diamonds after a confirmation. CoinPage builds
 * the CoinUnit cards; a tap runs OkOrNoBuy, which blocks the shop and opens a confirmation page
 * whose first button calls buyGold. A purchase changes both balances, saves and shows a success
 * panel, whose callback unblocks the shop and rebuilds the grid. The cards reach the shop through
 * CoinPage::instance, and whichever way a confirmation ends, by cancel, refusal, failed display or
 * success, that path has to lift the block.
 */
#include "Pages/CoinPage.h"

#include "Data/CoinShopInfo.h"
#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "Pages/PageParts.h"
#include "Pages/RewardView.h"
#include "Pages/ShopPage.h"
#include "State/UserPropertyData.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLight.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/NumberFormat.h"
#include "UI/SmartLabel.h"

CoinPage* CoinPage::instance = nullptr;

namespace {
// Three cards across and two down: offer 4 takes column 4 % 3 = 1 and row 4 / 3 = 1, so it sits at
// (305, 122).
const float kColumns[] = {105, 305, 505};
const float kRows[] = {362, 122};

std::string fullNumber(int64_t value) {
    NumberFormat format;
    format.inputValue(value);
    return format.getFullText();
}
}  // namespace

// ---- One offer

CoinUnit* CoinUnit::create() {
    return e2d::createAutoreleased<CoinUnit>();
}

bool CoinUnit::init() {
    if (!e2d::Node::init()) return false;
    _card = ItemButtonLight::create("ui/satellite/state_back.png");
    if (!_card) return false;
    addChild(_card);
    _card->setReleasedCallback([this] { OkOrNoBuy(); });
    return true;
}

void CoinUnit::setData(int index) {
    _index = index;
    // Both lists are emptied, because the picture and labels below are added as children and
    // registered again as shining children.
    _card->removeAllChildren();
    _card->removeShiningChildren();
    CoinShopInfo* row = CoinShopPool::getInstance()->findUnitByIndex(size_t(index));
    if (!row) {
        _price = 0;
        _gold = 0;
        _card->lockButton();
        setVisible(false);
        return;
    }
    setVisible(true);
    _price = row->priceNumber;
    _gold = row->number;
    _picture = row->getIconPath();
    if (ShiningSprite* picture = page_parts::picture(_card, _picture, e2d::Vec2(107, 157)))
        _card->addShiningChild(picture);
    if (SmartLabel* gold =
            page_parts::text(_card, label_style::kPageItemNum_0, fullNumber(_gold), e2d::Vec2(107, 90)))
        _card->addShiningChild(gold);
    if (SmartLabel* price = page_parts::text(_card, label_style::kShopPriceNumber, std::to_string(_price),
                                             e2d::Vec2(127, 50))) {
        _card->addShiningChild(price);
        // A child of the price label, so it moves with it; its right edge lies 10 left of the
        // label's origin.
        if (ShiningSprite* diamond = page_parts::picture(price, "ui/icon/diamond_2.png", e2d::Vec2(-10, 16),
                                                         page_parts::kRightMiddle))
            _card->addShiningChild(diamond);
    }
    // Equality is enough: a price of 5 leaves the card open with 5 diamonds and locks it with 4.
    if (UserPropertyData::getInstance()->getDiamond() < _price)
        _card->lockButton();
    else
        _card->unlockButton();
}

void CoinUnit::OkOrNoBuy() {
    // One confirmation at a time per card; _index is -1 until setData has run.
    if (_index < 0 || _confirmation) return;
    CoinPage* shop = CoinPage::instance;
    if (shop) shop->setTopBlockerEnabled(true);

    PageBase* confirm = PageBase::create();
    ShiningS9Sprite* panel = page_parts::panel(confirm->getContentNode(), e2d::Size(400, 270));
    if (panel) {
        page_parts::picture(panel, _picture, e2d::Vec2(200, 200));
        page_parts::text(panel, label_style::kPageItemNum_0, std::to_string(_gold), e2d::Vec2(200, 150));
        // Both button callbacks hold a reference to this card, so it stays alive while they exist,
        // even if the grid is rebuilt meanwhile.
        e2d::RefPtr<CoinUnit> keep(this);
        ItemButtonLightScale* ok = page_parts::button(panel, "ui/gird/0.png", e2d::Size(150, 80),
                                                      label_style::kPageTitle, "", e2d::Vec2(95, 70), [keep] {
                                                          // The page pointer is copied and cleared before the
                                                          // purchase, so the card no longer counts as being
                                                          // confirmed; the page goes out last, once buyGold
                                                          // has returned.
                                                          PageBase* open = keep->_confirmation;
                                                          keep->_confirmation = nullptr;
                                                          keep->buyGold();
                                                          if (open) open->pageOut();
                                                      });
        if (ShiningSprite* diamond =
                page_parts::buttonPicture(ok, page_parts::kDiamondIcon, e2d::Vec2(75, 45))) {
            if (SmartLabel* cost = page_parts::text(diamond, label_style::kDiamondAdsNumber,
                                                    "-" + std::to_string(_price), e2d::Vec2(35, 5)))
                ok->addShiningChild(cost);
        }
        page_parts::button(panel, "ui/gird/0.png", e2d::Size(150, 80), label_style::kBtnText,
                           text_id::kCancel, e2d::Vec2(305, 70), [keep] {
                               // No purchase follows a cancel, so the block has to be lifted here.
                               if (CoinPage::instance) CoinPage::instance->setTopBlockerEnabled(false);
                               PageBase* open = keep->_confirmation;
                               keep->_confirmation = nullptr;
                               if (open) open->pageOut();
                           });
    }
    // _confirmation is set once the page is really shown; otherwise the card would refuse later
    // taps, and the block from above is lifted at once.
    if (PageBase::show(confirm, page_parts::kTipZOrder)) {
        _confirmation = confirm;
    } else if (shop) {
        shop->setTopBlockerEnabled(false);
    }
}

void CoinUnit::buyGold() {
    const std::map<std::string, std::string> parameters{{"number", std::to_string(_price)}};
    page_parts::logEvent("BuyGold_request", parameters);
    auto* user = UserPropertyData::getInstance();
    // The balance is checked again at payment, since the card's lock dates from when it was last
    // filled.
    if (_index < 0 || user->getDiamond() < _price) {
        // Nothing bought: the shop takes touches again.
        if (CoinPage::instance) CoinPage::instance->setTopBlockerEnabled(false);
        return;
    }
    page_parts::logEvent("BuyGold_complete", parameters);
    user->addDiamond(-_price);
    user->addGold(_gold);
    user->saveData();
    user->refreashGoldView();
    user->refreshDiamondView();
    showBuySuccessTip();
}

void CoinUnit::showBuySuccessTip() {
    ShiningSprite* card = ShiningSprite::create("ui/satellite/state_back.png");
    if (card) {
        page_parts::picture(card, _picture, e2d::Vec2(107, 157));
        page_parts::text(card, label_style::kPageDailyRewardName, " ", e2d::Vec2(107, 90));
        page_parts::text(card, label_style::kPageItemNum_0, fullNumber(_gold), e2d::Vec2(107, 50));
    }
    // Rebuilding the cards destroys this one: the shop is reached through its own pointer, and this
    // card is not touched once the list is built again.
    showShopSuccessPanel(card, [] {
        CoinPage* shop = CoinPage::instance;
        if (!shop) return;
        // Holds the shop until the rebuild is done, so that it can't be destroyed halfway through.
        e2d::RefPtr<CoinPage> keep(shop);
        shop->setTopBlockerEnabled(false);
        shop->updataList();
    });
}

// ---- The shop

CoinPage* CoinPage::create() {
    return e2d::createAutoreleased<CoinPage>();
}

CoinPage::CoinPage() {
    instance = this;
}

CoinPage::~CoinPage() {
    // A newer shop may have taken the pointer already; then it is left alone.
    if (instance == this) instance = nullptr;
}

bool CoinPage::init() {
    if (!PageBase::init()) return false;
    ShiningS9Sprite* panel = page_parts::panel(getContentNode(), e2d::Size(640, 680));
    if (!panel) return false;
    page_parts::label(panel, label_style::kPageTitle, text_id::kPageCoinshopTitle, e2d::Vec2(320, 620));
    page_parts::closeButton(panel, e2d::Vec2(620, 660), [this] { pageOut(); });
    page_parts::label(panel, label_style::kPageIllustrate, text_id::kPageShopTip, e2d::Vec2(320, 45));
    _grid = page_parts::box(panel, "ui/gird/8.png", e2d::Size(610, 490), 6, e2d::Vec2(320, 330));
    if (!_grid) return false;
    updataList();
    return true;
}

void CoinPage::updataList() {
    // Needs _grid, which init sets before its first call. Cards that nothing else refers to end
    // here, so CoinUnit pointers from before the call must not be used after it.
    _grid->removeAllChildren();
    for (int i = 0; i < kOffers; ++i) {
        CoinUnit* unit = CoinUnit::create();
        if (!unit) continue;
        unit->setTag(i);
        unit->setPosition(kColumns[i % 3], kRows[i / 3]);
        _grid->addChild(unit);
        unit->setData(i);
    }
}

CoinUnit* CoinPage::getUnit(int index) const {
    // The tag is the offer index given in updataList; an index without a card gives nullptr.
    return _grid ? dynamic_cast<CoinUnit*>(_grid->getChildByTag(index)) : nullptr;
}
