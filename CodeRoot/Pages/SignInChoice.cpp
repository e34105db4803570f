/*
 * Picks the sign-in page by days already signed; both checks must precede creating the wheel page,
 * whose createReward() already marks today as signed.
 */
#include "Pages/SignInChoice.h"

#include "Pages/DailyRewardPage.h"
#include "Pages/TurntablePage.h"
#include "State/UserPropertyData.h"

namespace sign_in {

PageBase* openTodaysPage() {
    auto* user = UserPropertyData::getInstance();
    if (!user->needSignToday()) return nullptr;
    PageBase* page = nullptr;
    if (user->getSignDayPassed() < DailyRewardUnit::kDays)
        page = DailyRewardPage::create();
    else
        page = TurntablePage::create();
    return PageBase::show(page) ? page : nullptr;
}

}  // namespace sign_in
