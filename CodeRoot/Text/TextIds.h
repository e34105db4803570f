/*
 * Keeps each id in one macro row and expands the rows twice: here into named constants, and in the
 * two all() functions into lists that can be walked. Each list macro takes another macro, X, and
 * applies it to every row as X(constant name, id string), so the caller decides what a row turns
 * into. A new row therefore reaches both the constants and the list without a second edit. Texts
 * and styles have separate namespaces because their ids are looked up differently: a text id
 * becomes a file path, a style id is a key in a map.
 */
#pragma once
// Every text id and label style id the game's screens ask for, in one list.
//
// Screens name texts and styles through these constants, and the content checks walk the same lists,
// so a text or style the game uses can never be missing from a language unnoticed. Ids built from a
// table row's key ("planet/name/" + key, ...) come from the tables themselves, not from here.

#include <string_view>
#include <vector>

// The second column is a path below the language folder: with the tag "eng", "ui/buy" is looked up
// as "Text/eng/ui/buy". It must pass isSafeTextId, so no leading slash, backslash or dot segment,
// and its letter case must match the file, as in "ui/page/shop/FreeAD", because some file systems
// tell cases apart. Every row but the last ends in a backslash that joins it to the next. Do not
// put a // comment between rows: lines are joined before comments are removed, so it would swallow
// the rows after it.
#define ORVANE_TEXT_IDS(X)                                                          \
    X(kAdsFailCancel, "ads_fail_cancel")                                            \
    X(kAdsFailOff, "ads_fail_off")                                                  \
    X(kAdsFailWeak, "ads_fail_weak")                                                \
    X(kRewardDiamond, "reward/diamond")                                             \
    X(kRewardGold, "reward/gold")                                                   \
    X(kRewardGoldNumber, "reward/goldNumber")                                       \
    X(kRewardGoldPro, "reward/goldPro")                                             \
    X(kRewardPeople, "reward/people")                                               \
    X(kRewardPeopleNumber, "reward/peopleNumber")                                   \
    X(kRewardRocket, "reward/rocket")                                               \
    X(kRewardRocketpieces, "reward/rocketpieces")                                   \
    X(kRewardSatellite, "reward/satellite")                                         \
    X(kRewardSatellitepieces, "reward/satellitepieces")                             \
    X(kRewardSeatsNumber, "reward/seatsNumber")                                     \
    X(kBtnSelect, "ui/btn_select")                                                  \
    X(kBuy, "ui/buy")                                                               \
    X(kCancel, "ui/cancel")                                                         \
    X(kTipUnlock, "ui/tip_unlock")                                                  \
    X(kLandColonizeC, "ui/land/colonize_c")                                         \
    X(kLandColonizeP, "ui/land/colonize_p")                                         \
    X(kLandNewTitle, "ui/land/new_title")                                           \
    X(kLaunchBuyRocket, "ui/launch/buy_rocket")                                     \
    X(kLaunchNewRecord, "ui/launch/new_record")                                     \
    X(kLaunchTapLaunch, "ui/launch/tap_launch")                                     \
    X(kPageAutorescueAutotime, "ui/page/autorescue/autotime")                       \
    X(kPageAutorescueAutotime2, "ui/page/autorescue/autotime2")                     \
    X(kPageAutorescueSavenumber, "ui/page/autorescue/savenumber")                   \
    X(kPageChestConfirm, "ui/page/chest/confirm")                                   \
    X(kPageChestFreeopen, "ui/page/chest/freeopen")                                 \
    X(kPageChestOpen, "ui/page/chest/open")                                         \
    X(kPageCoinshopTitle, "ui/page/coinshop/title")                                 \
    X(kPageCommentBtnComment, "ui/page/comment/btn_comment")                        \
    X(kPageCommentIllustrate, "ui/page/comment/illustrate")                         \
    X(kPageCommentTitle, "ui/page/comment/title")                                   \
    X(kPageDailyrewardDay, "ui/page/dailyreward/day")                               \
    X(kPageDailyrewardSuccess, "ui/page/dailyreward/success")                       \
    X(kPageDailyrewardText, "ui/page/dailyreward/text")                             \
    X(kPageDailyrewardTip, "ui/page/dailyreward/tip")                               \
    X(kPageDailyrewardTitle, "ui/page/dailyreward/title")                           \
    X(kPageDoubleoutputDiamonddoubletime, "ui/page/doubleoutput/diamonddoubletime") \
    X(kPageDoubleoutputFreedoubletime, "ui/page/doubleoutput/freedoubletime")       \
    X(kPageDoubleoutputIllustrate, "ui/page/doubleoutput/illustrate")               \
    X(kPageDoubleoutputTitle, "ui/page/doubleoutput/title")                         \
    X(kPageGuideChange, "ui/page/guide/change")                                     \
    X(kPageGuideFlyend, "ui/page/guide/flyend")                                     \
    X(kPageGuideFlying, "ui/page/guide/flying")                                     \
    X(kPageGuideLongtouch, "ui/page/guide/longtouch")                               \
    X(kPageGuideTouch, "ui/page/guide/touch")                                       \
    X(kPageIncreaseseatAddDiamond, "ui/page/increaseseat/AddDiamond")               \
    X(kPageIncreaseseatAddFree, "ui/page/increaseseat/AddFree")                     \
    X(kPageIncreaseseatIllustrate, "ui/page/increaseseat/illustrate")               \
    X(kPageIncreaseseatTitle, "ui/page/increaseseat/title")                         \
    X(kPageOfflineIncomeDiamondDouble, "ui/page/offlineIncome/DiamondDouble")       \
    X(kPageOfflineIncomeFreeDouble, "ui/page/offlineIncome/freeDouble")             \
    X(kPageOfflineIncomeIllustrate, "ui/page/offlineIncome/illustrate")             \
    X(kPageOfflineIncomeReceive, "ui/page/offlineIncome/receive")                   \
    X(kPageOfflineIncomeTip, "ui/page/offlineIncome/tip")                           \
    X(kPageOfflineIncomeTitle, "ui/page/offlineIncome/title")                       \
    X(kPageOptionTitle, "ui/page/option/title")                                     \
    X(kPagePlanetCondition, "ui/page/planet/condition")                             \
    X(kPagePlanetReward, "ui/page/planet/reward")                                   \
    X(kPageRescueFreeRescue, "ui/page/rescue/FreeRescue")                           \
    X(kPageRescueIllustrate, "ui/page/rescue/illustrate")                           \
    X(kPageRescueText1, "ui/page/rescue/text1")                                     \
    X(kPageRescueText2, "ui/page/rescue/text2")                                     \
    X(kPageRescueTitle, "ui/page/rescue/title")                                     \
    X(kPageRocketAdstip, "ui/page/rocket/adstip")                                   \
    X(kPageRocketIllustrate, "ui/page/rocket/illustrate")                           \
    X(kPageRocketSelected, "ui/page/rocket/selected")                               \
    X(kPageRocketTitle, "ui/page/rocket/title")                                     \
    X(kPageSatelliteAdstip, "ui/page/satellite/adstip")                             \
    X(kPageSatelliteConnect, "ui/page/satellite/connect")                           \
    X(kPageSatelliteIllustrate, "ui/page/satellite/illustrate")                     \
    X(kPageSatelliteSelected, "ui/page/satellite/selected")                         \
    X(kPageSatelliteSuccess, "ui/page/satellite/success")                           \
    X(kPageSatelliteTitle, "ui/page/satellite/title")                               \
    X(kPageSatelliteUnlock, "ui/page/satellite/unlock")                             \
    X(kPageShopFreeAD, "ui/page/shop/FreeAD")                                       \
    X(kPageShopFreeTime, "ui/page/shop/FreeTime")                                   \
    X(kPageShopTip, "ui/page/shop/tip")                                             \
    X(kPageShopTitle, "ui/page/shop/title")                                         \
    X(kPageTurntableAds, "ui/page/turntable/ads")                                   \
    X(kPageTurntableNormal, "ui/page/turntable/normal")                             \
    X(kPageTurntableOver, "ui/page/turntable/over")

// The second column must equal a key of the "configs" object in config.json exactly, because
// getLabelConfig compares whole strings, case included: "Page_title" and "page_title" would be two
// styles. Near twins are separate entries too, such as "guide_text2" and "guide_text_2", whose
// constants differ only by the underscore. These ids never become paths, so the rules for text ids
// do not apply. An id without a matching key still yields a usable style, the shared default, and
// adds to the defaulted count, so a misspelling shows up there and not as a build error.
#define ORVANE_LABEL_STYLES(X)                                            \
    X(kOfflineIncomeBtnText, "OfflineIncome_btn_text")                    \
    X(kPageDailyRewardDay, "Page_DailyReward_day")                        \
    X(kPageDailyRewardName, "Page_DailyReward_name")                      \
    X(kPageDailyRewardTitle, "Page_DailyReward_title")                    \
    X(kPageAdsError, "Page_ads_error")                                    \
    X(kPageChestTitle, "Page_chest_title")                                \
    X(kPageIllustrate, "Page_illustrate")                                 \
    X(kPageIllustrateNum, "Page_illustrate_num")                          \
    X(kPageItemNum_0, "Page_item_num_0")                                  \
    X(kPageOfflineGoldNumber, "Page_offline_gold_number")                 \
    X(kPageOfflineincomePeopleNumber, "Page_offlineincome_people_number") \
    X(kPageRescueRoleText, "Page_rescue_role_text")                       \
    X(kPageRescueTime, "Page_rescue_time")                                \
    X(kPageRescueTime2, "Page_rescue_time2")                              \
    X(kPageRescueTime3, "Page_rescue_time3")                              \
    X(kPageRescueTimeMax, "Page_rescue_timeMax")                          \
    X(kPageRescueTxt, "Page_rescue_txt")                                  \
    X(kPageSatelliteEffect, "Page_satellite_effect")                      \
    X(kPageSatelliteName, "Page_satellite_name")                          \
    X(kPageSelectPro, "Page_select_pro")                                  \
    X(kPageSuccessTip_0, "Page_success_tip_0")                            \
    X(kPageTitle, "Page_title")                                           \
    X(kPageTurntableText, "Page_turntable_text")                          \
    X(kBtnOfflineincomeNum, "btn_offlineincome_num")                      \
    X(kBtnOfflineincomeText, "btn_offlineincome_text")                    \
    X(kBtnText, "btn_text")                                               \
    X(kCoinshopFreeText, "coinshop_free_text")                            \
    X(kCoinshopFreetimeText, "coinshop_freetime_text")                    \
    X(kDiamondAdsNumber, "diamond_ads_number")                            \
    X(kGuideText, "guide_text")                                           \
    X(kGuideText2, "guide_text2")                                         \
    X(kGuideText_2, "guide_text_2")                                       \
    X(kPageGoldBigTxt, "page_gold_big_txt")                               \
    X(kPlanetPeopleNumber, "planet_people_number")                        \
    X(kPlanetReward_0Text, "planet_reward_0_text")                        \
    X(kPlanetReward_1Text, "planet_reward_1_text")                        \
    X(kRescueBtnNumber_1, "rescue_btn_number_1")                          \
    X(kRescueBtnText_1, "rescue_btn_text_1")                              \
    X(kRocketFlyRecord, "rocket_fly_record")                              \
    X(kRocketFlyScore, "rocket_fly_score")                                \
    X(kRocketGold2xTime, "rocket_gold_2x_time")                           \
    X(kRocketLandAdd, "rocket_land_add")                                  \
    X(kRocketLandCP, "rocket_land_c_p")                                   \
    X(kRocketLandCPp, "rocket_land_c_pp")                                 \
    X(kRocketLandFormat, "rocket_land_format")                            \
    X(kRocketLandGold, "rocket_land_gold")                                \
    X(kRocketLandNewN, "rocket_land_new_n")                               \
    X(kRocketLandNewT, "rocket_land_new_t")                               \
    X(kRocketLandNumber, "rocket_land_number")                            \
    X(kRocketLandPIdx, "rocket_land_p_idx")                               \
    X(kRocketLaunchAddSeats, "rocket_launch_add_seats")                   \
    X(kRocketLaunchAdsAddBottom, "rocket_launch_ads_add_bottom")          \
    X(kRocketLaunchFormat, "rocket_launch_format")                        \
    X(kRocketLaunchLevelBottom, "rocket_launch_level_bottom")             \
    X(kRocketLaunchNameBottom, "rocket_launch_name_bottom")               \
    X(kRocketLaunchNumber, "rocket_launch_number")                        \
    X(kRocketLaunchPeopleBottom, "rocket_launch_people_bottom")           \
    X(kRocketLaunchTap, "rocket_launch_tap")                              \
    X(kShopPriceNumber, "shop_price_number")                              \
    X(kUiBtnResult_4, "ui_btn_result_4")

namespace text_id {
// Turns a row into one constant: X(kBuy, "ui/buy") becomes inline constexpr const char* kBuy =
// "ui/buy"; with the semicolon included. Being inline, the constant may be defined in this header
// and included by many source files while remaining one variable. It is a plain pointer, so
// comparing it with another const char* by == compares addresses, not letters; compare through
// std::string or std::string_view. Passing it to getTextByTag builds a temporary std::string.
#define ORVANE_DECLARE_ID(name, id) inline constexpr const char* name = id;
// Needs no semicolon, since each expanded row brings its own. Two rows with the same constant name
// fail to compile as a redefinition, but two names with the same id string compile and put that id
// into all() twice. Deleting a row removes its constant, so code still using it stops compiling.
// kDefault is declared apart from the rows because its text is written by the controller when it
// is created; all() therefore adds it by hand after the last row.
ORVANE_TEXT_IDS(ORVANE_DECLARE_ID)
// Stored by the text controller at start-up from the packaged "default_text".
inline constexpr const char* kDefault = "default";
#undef ORVANE_DECLARE_ID

// Every id above, in order.
const std::vector<std::string_view>& all();
}  // namespace text_id

namespace label_style {
// Works like the text id macro but is expanded inside label_style, so a style and a text may use
// the same constant name without a clash, and callers must qualify which one they mean. The
// compiler does not tell the two kinds apart, as both are const char*: a text id passed to
// getLabelConfig compiles and, unless a style has that name, gives the default style. The id
// parameter is pasted in as written, so each row needs a quoted literal there.
#define ORVANE_DECLARE_STYLE(name, id) inline constexpr const char* name = id;
// Expands to one definition per style row, in row order, which is also the order all() returns.
// The list macro itself stays defined after this header because TextIds.cpp expands it again; only
// the small helper macro is removed, once its last use is done. Unlike the text ids, there is no
// extra constant for a default here: the default style has no name and is reached through
// defaultLabelConfig, or by asking for a name that config.json lacks, which is counted.
ORVANE_LABEL_STYLES(ORVANE_DECLARE_STYLE)
#undef ORVANE_DECLARE_STYLE

// Every style above, in order.
const std::vector<std::string_view>& all();
}  // namespace label_style
