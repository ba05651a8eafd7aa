// SPDX-License-Identifier: GPL-3.0-or-later
#include "warningcolour.h"

#include <QPalette>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kContrast = 4.5;

// WCAG 2's relative luminance of an sRGB colour.
double luminance(const QColor &colour)
{
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
            + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

QColor WarningColour::on(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const bool dark = luminance(window) < 0.18;
    // Red at the lightness that starts from the desktop's side, moved towards black or white.
    for (int step = 0; step <= 100; ++step) {
        const double lightness = dark ? 0.60 + 0.004 * step : 0.35 - 0.0035 * step;
        const QColor red = QColor::fromHslF(0.0, 0.9, std::clamp(lightness, 0.0, 1.0));
        if (contrast(red, window) >= kContrast)
            return red;
    }
    return palette.color(QPalette::WindowText); // no red reads there: the text's own colour
}

QString WarningColour::styleSheet(const QPalette &palette)
{
    return QStringLiteral("color: %1").arg(on(palette).name());
}
