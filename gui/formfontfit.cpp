// SPDX-License-Identifier: GPL-3.0-or-later
#include "formfontfit.h"

#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {
constexpr double kFontStep = 0.5; // points
constexpr double kSmallestFont = 6.0; // points: smaller helps no one
constexpr int kGroupTitleMargin = 8; // pixels each side of a group box's title
} // namespace

// The form's geometry is fixed in pixels, drawn for Windows' 9-point Segoe UI. Where the
// desktop's default font is larger or wider (DejaVu Sans, Noto Sans, Cantarell on Linux), labels
// would be clipped ("Nomina"), "kHz" squeezed and the spin boxes' values cut. Keep every
// geometry and shrink the form's font instead, in half points, until every text fits its widget.
void FormFontFit::fit(QWidget *form)
{
    QFont font = form->font();
    while (!textsFit(form) && font.pointSizeF() - kFontStep >= kSmallestFont) {
        font.setPointSizeF(font.pointSizeF() - kFontStep);
        form->setFont(font);
    }
}

// A label's text must end before the field beside it begins, a little apart: the form's
// labels reach into their fields by a pixel ("Nominal:" ends at 61, its spin box starts at 60),
// and a larger font (Windows at 150 %) ran the colon into the field's frame.
int FormFontFit::roomRightOf(const QLabel *label)
{
    constexpr int kGap = 2; // pixels between a label's text and its field
    const QRect own = label->geometry();
    int right = own.right() + 1;
    for (const QObject *child : label->parentWidget()->children()) {
        const auto *sibling = qobject_cast<const QWidget *>(child);
        if (!sibling || sibling == label)
            continue;
        const QRect other = sibling->geometry();
        if (other.left() > own.left() && other.top() <= own.bottom() && other.bottom() >= own.top())
            right = std::min(right, other.left() - kGap);
    }
    return right - own.left();
}

bool FormFontFit::textsFit(const QWidget *form)
{
    const QFontMetrics metrics = form->fontMetrics();
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        const QSize needed = label->sizeHint();
        // The ink may reach past the advance (a colon's at 150 %): whichever is wider.
        const QRect ink = metrics.boundingRect(label->text());
        const int width = std::max(needed.width(), ink.x() + ink.width());
        if (width > roomRightOf(label) || needed.height() > label->height())
            return false;
    }
    // A spin box's size hint holds room for its largest value and its buttons.
    for (const QDoubleSpinBox *spin : form->findChildren<QDoubleSpinBox *>()) {
        if (spin->sizeHint().width() > spin->width())
            return false;
    }
    const int buttonMargin = form->style()->pixelMetric(QStyle::PM_ButtonMargin);
    for (const QPushButton *button : form->findChildren<QPushButton *>()) {
        if (metrics.horizontalAdvance(button->text()) + 2 * buttonMargin > button->width())
            return false;
    }
    for (const QGroupBox *box : form->findChildren<QGroupBox *>()) {
        if (metrics.horizontalAdvance(box->title()) + 2 * kGroupTitleMargin > box->width())
            return false;
    }
    return true;
}
