/*
 * Builds the fixed colour sets for the five bars; each function returns a new value and changes
 * nothing else.
 */
#include "polling/results/ChartScheme.h"

namespace polling {

ChartScheme ChartScheme::multiColor()
{
    const std::array<Rgb, 5> colors{{{36, 152, 218}, {195, 56, 105}, {238, 236, 43}, {131, 77, 211}, {231, 140, 22}}};
    return {colors, colors};
}

ChartScheme ChartScheme::monochrome()
{
    ChartScheme scheme;
    scheme.fronts.fill(Rgb{192, 192, 255});
    scheme.sides.fill(Rgb{128, 128, 255});
    return scheme;
}

ChartScheme ChartScheme::highlight(int bar)
{
    ChartScheme scheme;
    scheme.fronts.fill(ChartMarkColors::Other);
    // Without the check a negative or too large bar would index outside the array.
    if (bar >= 0 && bar <= 4)
        scheme.fronts[static_cast<std::size_t>(bar)] = ChartMarkColors::Correct;
    // Copied after the mark is set, so the marked bar's side takes the same colour as its front.
    scheme.sides = scheme.fronts;
    return scheme;
}

ChartScheme ChartScheme::pale()
{
    return {{{{255, 255, 192}, {192, 255, 255}, {192, 192, 255}, {255, 192, 192}, {192, 255, 192}}},
            {{{255, 255, 128}, {128, 255, 255}, {128, 128, 255}, {255, 128, 128}, {128, 255, 128}}}};
}

} // namespace polling
