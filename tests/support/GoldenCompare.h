#pragma once
// Comparing a picture with a stored one within a tolerance: the mean channel difference and the share
// of pixels that differ by more than a little.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"

namespace e2d::test {

struct Difference {
    double meanAbs = 0;        // mean absolute channel difference, 0..255
    double farPixelShare = 0;  // share of pixels with a channel off by more than 24
};

inline Difference compare(const Image& a, const Image& b) {
    Difference d;
    long far = 0;
    double sum = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            Color4B p = a.getPixel(x, y), q = b.getPixel(x, y);
            int worst = 0;
            for (auto [u, v] : {std::pair<int, int>{p.r, q.r}, {p.g, q.g}, {p.b, q.b}}) {
                sum += std::abs(u - v);
                worst = std::max(worst, std::abs(u - v));
            }
            if (worst > 24) ++far;
        }
    const double pixels = double(a.getWidth()) * a.getHeight();
    d.meanAbs = sum / (pixels * 3);
    d.farPixelShare = double(far) / pixels;
    return d;
}

inline RefPtr<Image> loadImage(const std::string& path) {
    auto image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithImageFile(path)) return nullptr;
    return image;
}

}  // namespace e2d::test
