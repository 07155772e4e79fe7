#include "util/gui/Colours.h"

#include <algorithm>
#include <cmath>

namespace varnel::util {
namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor Over(const QColor& top, const QColor& bottom) {
    const double alpha = top.alphaF();
    const auto mix = [alpha](double a, double b) { return a * alpha + b * (1 - alpha); };
    // In whole channel values, as the screen shows it.
    return QColor(QColor::fromRgbF(static_cast<float>(mix(top.redF(), bottom.redF())),
                                   static_cast<float>(mix(top.greenF(), bottom.greenF())),
                                   static_cast<float>(mix(top.blueF(), bottom.blueF())))
                      .rgb());
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Legible(const QColor& wanted, const QColor& background, double ratio) {
    const QColor paper = background.toRgb();
    const QColor shown = Over(wanted.toRgb(), paper);
    if (ContrastRatio(shown, paper) >= ratio) return shown;
    // Away from the background on the colour's own side (darker than a
    // darker colour, lighter than a lighter one): the contrast grows all the
    // way, so a halving search finds the least change. Where that side
    // cannot reach the contrast, the other side's plain ink does.
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    QColor end = RelativeLuminance(shown) >= RelativeLuminance(paper) ? white : black;
    QColor from = shown;
    if (ContrastRatio(end, paper) < ratio) {
        end = end == white ? black : white;
        from = paper;
    }
    const auto mixed = [&](double amount) {
        QColor towards = end;
        towards.setAlphaF(static_cast<float>(amount));
        return Over(towards, from);
    };
    double low = 0;
    double high = 1;
    for (int step = 0; step < 20; ++step) {
        const double middle = (low + high) / 2;
        // A little over, for the rounding to whole channel values.
        if (ContrastRatio(mixed(middle), paper) >= ratio + 0.05) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return mixed(high);
}

}  // namespace varnel::util
