#pragma once
// The kinds of ad a unit serves. Table and server values outside 1..4 mean "no type".

#include <cstdint>

enum AdsType : uint8_t {
    AdsTypeNone = 0,
    AdsTypeVideo = 1,   // rewarded video
    AdsTypePage = 2,    // full-screen interstitial
    AdsTypeNative = 3,  // native ad
    AdsTypeOther = 4,
};

// The type for a table value; AdsTypeNone for anything that is not a type.
inline AdsType toAdsType(int value) {
    return (value >= AdsTypeVideo && value <= AdsTypeOther) ? static_cast<AdsType>(value) : AdsTypeNone;
}

// The word the reporting log lines use for the type ("Video", "Page", "Native", "Other"), or nullptr.
inline const char* adsTypeReportName(AdsType type) {
    switch (type) {
        case AdsTypeVideo:
            return "Video";
        case AdsTypePage:
            return "Page";
        case AdsTypeNative:
            return "Native";
        case AdsTypeOther:
            return "Other";
        default:
            return nullptr;
    }
}
