/*
 * Keeps the sound and music switches, applies them as volumes and offers the rating button. The
 * switches are static, so they outlive any one page and can be read without one; they are loaded
 * from storage on first use and then served from memory. A press flips a switch, saves both and
 * calls updateBtnState(), which brings icons and volumes in line. The rating button opens the
 * rating page and gives its reward only while that is still outstanding.
 */
#include "Pages/OptionPage.h"

#include "Effects/ShiningS9Sprite.h"
#include "Effects/ShiningSprite.h"
#include "Pages/CommentPage.h"
#include "Pages/PageParts.h"
#include "Platform/AudioEffect.h"
#include "Platform/AudioMusic.h"
#include "Platform/SystemManager.h"
#include "State/UserPropertyData.h"
#include "Storage/DataCoder.h"
#include "Text/TextIds.h"
#include "UI/ItemButtonLightScale.h"
#include "UI/SmartLabel.h"

bool OptionPage::_sound_on = true;
bool OptionPage::_music_on = true;
bool OptionPage::_switches_loaded = false;

namespace {
constexpr const char* kSoundKey = "option_sound_on";
constexpr const char* kMusicKey = "option_music_on";
const e2d::Size kSwitchSize(235, 120);
// Half of kSwitchSize in both directions (235 / 2 and 120 / 2), so the icon sits in the middle of
// its button.
const e2d::Vec2 kSwitchIconAt(117.5f, 60);
}  // namespace

void OptionPage::loadSwitches() {
    if (_switches_loaded) return;
    // Set before reading and whatever the result, so storage is consulted once until
    // resetSwitches() clears the flag.
    _switches_loaded = true;
    auto* store = DataCoder::getInstance();
    bool on = true;
    // A switch changes only when its key is present; otherwise it keeps its current value, which
    // is on by default. That is also why both reads can share one variable.
    if (store->loadValue(kSoundKey, &on) == DataCoder::kKeyPresent) _sound_on = on;
    if (store->loadValue(kMusicKey, &on) == DataCoder::kKeyPresent) _music_on = on;
}

// Writes both switches even when one changed, so loadSwitches() must have run before. Otherwise a
// default could overwrite the other kept choice.
void OptionPage::saveSwitches() {
    auto* store = DataCoder::getInstance();
    store->saveValue(kSoundKey, _sound_on);
    store->saveValue(kMusicKey, _music_on);
}

// Touches only the values in memory; storage and the volumes in force stay as they are.
void OptionPage::resetSwitches() {
    _switches_loaded = false;
    _sound_on = _music_on = true;
}

bool OptionPage::isSoundOn() {
    loadSwitches();
    return _sound_on;
}

bool OptionPage::isMusicOn() {
    loadSwitches();
    return _music_on;
}

void OptionPage::applySwitches() {
    loadSwitches();
    AudioEffect::setGlobalVolume(_sound_on ? 1.0f : 0.0f);
    AudioMusic::setGlobalVolume(_music_on ? 1.0f : 0.0f);
}

OptionPage* OptionPage::create() {
    return e2d::createAutoreleased<OptionPage>();
}

bool OptionPage::init() {
    if (!PageBase::init()) return false;
    loadSwitches();
    ShiningS9Sprite* panel = page_parts::panel(getContentNode(), e2d::Size(530, 390));
    if (!panel) return false;
    page_parts::label(panel, label_style::kPageTitle, text_id::kPageOptionTitle, e2d::Vec2(265, 335));
    page_parts::closeButton(panel, e2d::Vec2(510, 370), [this] { pageOut(); });

    ItemButtonLightScale* sound =
        page_parts::button(panel, "ui/gird/5.png", kSwitchSize, label_style::kPageTitle, "",
                           e2d::Vec2(135, 230), [this] { changeVolumeState(); });
    _soundIcon = page_parts::buttonPicture(sound, "button/icon/audio1.png", kSwitchIconAt);
    ItemButtonLightScale* music =
        page_parts::button(panel, "ui/gird/5.png", kSwitchSize, label_style::kPageTitle, "",
                           e2d::Vec2(395, 230), [this] { changeMusicState(); });
    _musicIcon = page_parts::buttonPicture(music, "button/icon/music_1.png", kSwitchIconAt);

    _rateButton = page_parts::button(panel, "ui/gird/5.png", e2d::Size(490, 120), label_style::kPageTitle, "",
                                     e2d::Vec2(265, 90), [this] { goComment(); });
    _rateIcon = page_parts::buttonPicture(_rateButton, "ui/icon/comment.png", e2d::Vec2(117.5f, 60));
    _rateCoin = page_parts::buttonPicture(_rateButton, "ui/icon/coin_0.png", e2d::Vec2(275, 60));
    // The figure is fixed text and isn't built from kRateGold, so the two have to be changed
    // together.
    _rateGold = page_parts::buttonText(_rateButton, label_style::kPageGoldBigTxt, "x20K", e2d::Vec2(385, 60));
    // With the reward already given, the coin and figure go and the icon moves from 117.5 to 245,
    // the middle of the 490 wide button.
    if (UserPropertyData::getInstance()->isRateReward()) {
        if (_rateGold) _rateGold->setString("");
        if (_rateCoin) _rateCoin->setVisible(false);
        if (_rateIcon) _rateIcon->setPositionX(245);
    }
    updateBtnState();
    return true;
}

// Reads the switches without loading them, relying on init() having done so. Each volume is either
// 1 or 0, with no level between.
void OptionPage::updateBtnState() {
    if (_soundIcon)
        _soundIcon->setSpriteFrame(_sound_on ? "button/icon/audio1.png" : "button/icon/audio0.png");
    if (_musicIcon)
        _musicIcon->setSpriteFrame(_music_on ? "button/icon/music_1.png" : "button/icon/music_0.png");
    AudioEffect::setGlobalVolume(_sound_on ? 1.0f : 0.0f);
    AudioMusic::setGlobalVolume(_music_on ? 1.0f : 0.0f);
}

void OptionPage::changeVolumeState() {
    _sound_on = !_sound_on;
    saveSwitches();
    updateBtnState();
}

void OptionPage::changeMusicState() {
    _music_on = !_music_on;
    saveSwitches();
    updateBtnState();
}

// The rating page opens on each press, but a press after the reward was given stops there. The
// press that grants it also locks the button.
void OptionPage::goComment() {
    SystemManager::getInstance()->pushRatePage();
    if (UserPropertyData::getInstance()->isRateReward()) return;
    CommentPage::grantRateReward();
    if (_rateButton) _rateButton->lockButton();
}
