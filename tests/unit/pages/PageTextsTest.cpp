// Every page, opened and used through its main path, finds every text and label style it asks for in
// the packaged English texts: a misspelt id would show as itself on the player's screen.
#include "Pages/AutoRescuePage.h"
#include "Pages/ChestPage.h"
#include "Pages/CoinPage.h"
#include "Pages/CommentPage.h"
#include "Pages/DailyRewardPage.h"
#include "Pages/DoubleOutputPage.h"
#include "Pages/IncreaseSeatPage.h"
#include "Pages/OfflineIncomePage.h"
#include "Pages/RescuePage.h"
#include "Pages/RocketManagePage.h"
#include "Pages/SatelliteManagePage.h"
#include "Pages/ShopPage.h"
#include "Pages/TurntablePage.h"
#include "Pages/WaitingNode.h"
#include "PagesFixture.h"
#include "UI/ItemButtonLightScale.h"

namespace {

// The one test uses the fixture unchanged. It opens page over page and closes none itself, while
// the text controller keeps count of what it could not find, so the two checks at the end cover
// the whole walk.
class PageTextsTest : public PagesFixture {};

// The set hands out names sorted and without duplicates, so {"b", "a"} gives "a, b" and an empty
// set gives an empty string.
std::string joined(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

TEST_F(PageTextsTest, EveryPageAndItsResultsFindTheirTextsAndStyles) {
    user()->setDiamond(100);
    FlyingData::getInstance()->setPeopleOnFlight(40);
    auto* text = TextController::getInstance();
    text->resetMissingCounts();

    // Three seconds outlast the chest page, which closes by itself 2.4 s after opening.
    open<ChestPage>()->usedDiamond();
    seconds(3.0f);
    TurntablePage* wheel = open<TurntablePage>();
    wheel->startRotate();
    // The first wait covers the spin of about 10 s, the second the result panel that follows it.
    seconds(10.2f);
    seconds(3.2f);
    open<DailyRewardPage>()->showSuccessTip();
    seconds(2.0f);
    open<OfflineIncomePage>()->receiveDoubleByDiamond();
    seconds(0.5f);
    open<DoubleOutputPage>()->addDoubleTimeByDiamond();
    open<AutoRescuePage>();
    // The page is opened on both sides of this call so that the texts of both states are asked
    // for.
    PlanetManageData::getInstance()->refreshAutoRescueTime();
    open<AutoRescuePage>();
    open<IncreaseSeatPage>();
    open<RescuePage>();
    RocketManagePage* rockets = open<RocketManagePage>();
    // The tap lands because open() has waited out the entry; until then the top blocker swallows
    // touches.
    tap(rockets->findUnit(1001)->getButton());
    SatelliteManagePage* satellites = open<SatelliteManagePage>();
    tap(satellites->findUnit(2001)->getButton());
    open<ShopPage>()->grantFreeDiamond();
    CoinPage* coins = open<CoinPage>();
    coins->getUnit(0)->OkOrNoBuy();
    coins->getUnit(0)->buyGold();
    open<OptionPage>();
    open<CommentPage>();
    WaitingNode::pushInternetTip();
    seconds(1.0f);

    EXPECT_EQ(text->getMissingTextCount(), 0) << joined(text->getMissingTextIds());
    EXPECT_EQ(text->getDefaultedStyleCount(), 0) << joined(text->getDefaultedStyles());
}
