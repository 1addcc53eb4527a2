#pragma once

#include "polling/model/TwipsRect.h"

#include <QtGlobal>

namespace polling {

enum class ChartVariant;

// The values a chart window finds in its SCREENMASTER.INI section; a missing key reads 0.
struct StoredPlacement {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    bool operator==(const StoredPlacement&) const = default;
};

// The outer size a resize settles on, and whether the picture takes its fixed smallest place.
struct ChartSize {
    int width = 0;
    int height = 0;
    bool fixedPicture = false;
    bool operator==(const ChartSize&) const = default;
};

// Where the chart windows stand and how large they may be, in twips.
struct ChartPlacement {
    static constexpr int kMinWidth = 6405;
    static constexpr int kMinHeight = 5700;
    static constexpr int kMaxWidth = 19215;
    static constexpr int kMaxHeight = 14985;
    // The picture's place and size in the smallest window, in pixels.
    static constexpr int kFixedPictureTop = 40;
    static constexpr int kFixedPictureWidth = 389;
    static constexpr int kFixedPictureHeight = 289;

    // Where a window opens: a stored size when both values are in range, else the smallest.
    // The results window falls back to the command bar's remembered top (0 for -1) and to the
    // screen's right edge; the compare window keeps `current` for what is not stored.
    [[nodiscard]] static TwipsRect load(ChartVariant variant, const StoredPlacement& stored, qint32 histogramTop,
                                        int screenWidth, const TwipsRect& current);

    // The size a resize keeps. The results window snaps back to the smallest size as soon as
    // either side is too small; the compare window only when both are, and otherwise raises
    // the small side alone. Sides above the largest are cut to it.
    [[nodiscard]] static ChartSize clamp(ChartVariant variant, int width, int height);

    // How much larger than in the smallest window the controls under the picture are (the
    // links and the Compare button): the smaller of the two sides' growth, at least 1. They
    // grow with the window, as the chart's texts grow with the picture.
    [[nodiscard]] static double controlScale(const ChartSize& size);

    // A stored place that does not fit today's screen (kept from a larger one): the window moved as
    // little as it takes to stand whole on `area`, its top as well as its left. A window larger than
    // the area keeps its top-left corner on it, where its title bar can be reached.
    [[nodiscard]] static TwipsRect wholeOn(const TwipsRect& rect, const TwipsRect& area);

    // A window sticking out on the right moves left to the screen's edge.
    [[nodiscard]] static int pullLeft(int left, int width, int screenWidth);

    // Where the compare window opens: its stored place when top and left are both above 0,
    // else right below the results window with the left edges aligned (even off the screen).
    [[nodiscard]] static TwipsRect compareOpening(int storedTop, int storedLeft, const TwipsRect& results,
                                                  const TwipsRect& compare);
};

} // namespace polling
