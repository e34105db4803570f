/*
 * Turns a prize, given as type, id and number, into nodes ready to show. The icon, number line and
 * name line are made without a parent; the card, the wheel unit and the calendar icon then place
 * and adopt them. Rockets and satellites are looked up by id in their data pools, while the id
 * plays no part for other types. Nothing is remembered between calls, and a part that cannot be
 * made is left out while the rest is still shown.
 */
#include "Pages/RewardView.h"

#include "Data/RewardType.h"
#include "Data/RocketHeadInfo.h"
#include "Data/SatelliteInfo.h"
#include "Effects/ShiningSprite.h"
#include "Pages/PageParts.h"
#include "Text/TextIds.h"
#include "UI/SmartLabel.h"
#include "engine/render/Types.h"

namespace reward_view {

namespace {
constexpr const char* kCardBack = "ui/satellite/state_back.png";
constexpr const char* kJigsaw = "ui/icon/Jigsaw_0.png";

// The list picture of the rocket or satellite the prize names, or "" for other types.
std::string collectionPicture(int32_t type, int32_t id) {
    // Pieces carry the id of the rocket or satellite they belong to, so they share its row and
    // picture. An id without a row ends like an unrelated type, with an empty result that makes
    // icon() keep its base frame.
    switch (type) {
        case RewardRocket:
        case RewardRocketPieces:
            if (RocketHeadInfo* row = RocketHeadPool::getInstance()->findUnit(id)) return row->getIconList();
            break;
        case RewardSatellite:
        case RewardSatellitePieces:
            if (SatelliteInfo* row = SatellitePool::getInstance()->findUnit(id)) return row->getIconList();
            break;
        default:
            break;
    }
    return "";
}

// Returns the row's text id rather than the words themselves; nameLine() passes it to label() to
// be localised. An unknown id gives an empty result.
std::string collectionName(int32_t type, int32_t id) {
    switch (type) {
        case RewardRocket:
        case RewardRocketPieces:
            if (RocketHeadInfo* row = RocketHeadPool::getInstance()->findUnit(id)) return row->getTextName();
            break;
        case RewardSatellite:
        case RewardSatellitePieces:
            if (SatelliteInfo* row = SatellitePool::getInstance()->findUnit(id)) return row->getTextName();
            break;
        default:
            break;
    }
    return "";
}

// The icon with its number line `below` under it (pieces `piecesShift` to the right), in a node.
e2d::Node* iconWithNumber(int32_t type, int32_t id, int32_t number, float iconScale) {
    e2d::Node* unit = e2d::Node::create();
    // With cascading on, fading the unit fades its icon and number too.
    unit->setCascadeOpacityEnabled(true);
    if (ShiningSprite* picture = icon(type, id)) {
        // Only the picture is scaled. The number line keeps its own size and its distance of 60,
        // whatever iconScale is.
        picture->setScale(iconScale);
        unit->addChild(picture);
    }
    if (SmartLabel* line = numberLine(type, number)) {
        // Pieces move right because their jigsaw hangs to the left of the number.
        line->setPosition(isPiecesType(type) ? 10.0f : 0.0f, -60.0f);
        unit->addChild(line);
    }
    return unit;
}
}  // namespace

// Pieces count as well, so code that means only whole rockets or satellites must test further, as
// numberLine() does.
bool isCollectionType(int32_t type) {
    return type == RewardRocket || type == RewardSatellite || type == RewardRocketPieces ||
           type == RewardSatellitePieces;
}

bool isPiecesType(int32_t type) {
    return type == RewardRocketPieces || type == RewardSatellitePieces;
}

ShiningSprite* icon(int32_t type, int32_t id) {
    // The coin is the starting frame for gold, for rockets and satellites and for an unknown type
    // alike; the tests below replace it only for people and diamonds.
    const char* frame = "ui/icon/coin_0.png";
    if (type == RewardPeople) frame = "ui/icon/people_0.png";
    if (type == RewardDiamond) frame = "ui/icon/diamond_0.png";
    ShiningSprite* made = ShiningSprite::create(frame);
    if (!made) return nullptr;
    const std::string picture = collectionPicture(type, id);
    // The list picture is put on the sprite already made, so the sprite exists whether or not a
    // picture is found.
    if (!picture.empty()) made->viewPicture(picture, e2d::PixelFormat::RGBA8888);
    return made;
}

SmartLabel* numberLine(int32_t type, int32_t number) {
    // Whole ones are tested first and ignore the number, since a single rocket or satellite is
    // unlocked rather than counted.
    if (type == RewardRocket || type == RewardSatellite)
        return page_parts::label(nullptr, label_style::kPageSatelliteEffect, text_id::kTipUnlock,
                                 e2d::Vec2::ZERO);
    if (isPiecesType(type)) {
        SmartLabel* line = page_parts::text(nullptr, label_style::kPageItemNum_0,
                                            "*" + std::to_string(number), e2d::Vec2::ZERO);
        // A number of 5 reads "*5". The jigsaw is a child of that label, so it follows wherever
        // the caller places the line.
        if (line) page_parts::picture(line, kJigsaw, e2d::Vec2(-30, 20), page_parts::kLeftMiddle);
        return line;
    }
    return page_parts::text(nullptr, label_style::kPageItemNum_0, std::to_string(number), e2d::Vec2::ZERO);
}

SmartLabel* nameLine(int32_t type, int32_t id) {
    const std::string name = isCollectionType(type) ? collectionName(type, id) : "";
    // Both a prize without a name and a rocket or satellite whose row is missing get the blank
    // line, so the caller still has a label to place.
    if (name.empty())
        return page_parts::text(nullptr, label_style::kPageDailyRewardName, " ", e2d::Vec2::ZERO);
    return page_parts::label(nullptr, label_style::kPageDailyRewardName, name, e2d::Vec2::ZERO);
}

ShiningSprite* card(int32_t type, int32_t id, int32_t number) {
    // Only a missing back gives up the card; the parts below are each optional.
    ShiningSprite* back = ShiningSprite::create(kCardBack);
    if (!back) return nullptr;
    back->setCascadeOpacityEnabled(true);
    if (ShiningSprite* picture = icon(type, id)) {
        picture->setPosition(107, isCollectionType(type) ? 157 : 167);
        back->addChild(picture);
    }
    if (SmartLabel* name = nameLine(type, id)) {
        name->setPosition(107, 90);
        back->addChild(name);
    }
    if (SmartLabel* line = numberLine(type, number)) {
        // Positions count from the back's lower left corner; 107 is the column shared by icon,
        // name and number, and pieces shift by 10 as in iconWithNumber().
        line->setPosition(isPiecesType(type) ? 117 : 107, 50);
        back->addChild(line);
    }
    return back;
}

e2d::Node* wheelUnit(int32_t type, int32_t id, int32_t number) {
    return iconWithNumber(type, id, number, 1.0f);
}

// Differs from wheelUnit() only in the icon's scale.
e2d::Node* calendarIcon(int32_t type, int32_t id, int32_t number) {
    return iconWithNumber(type, id, number, 0.7f);
}

}  // namespace reward_view
