// TEMPORARY stand-ins for the status panel routines until their
// implementation is merged; remove this file then.
#include "foundation/services/statuspanels.h"
#include "foundation/state/globals.h"
#include "platform/statusbar.h"

#include <QPainter>

namespace {
// Callers pass logical panel indexes. When the bar has more than one panel and panel 1 is a
// button, every logical index moves up by one, so logical 2 becomes physical 3; otherwise the
// index is used unchanged.
int PhysicalIndex(TStatusBar *bar, int index) {
    return index + ((bar->PanelCount() > 1 && bar->Panel(1).Button) ? 1 : 0);
}
} // namespace

// Text and kind are stored under the logical index, not the physical one, and the panel's style
// ends as owner draw.
void sg_SetStatusPanel(const QString &Kind, const QString &Text, TStatusBar *StatusBar, int Index) {
    const int p = PhysicalIndex(StatusBar, Index);
    StatusBar->SetPanelStyle(p, TStatusPanelStyle::HTMLText);
    StatusPanelText[static_cast<size_t>(Index)] = Text;
    StatusPanelKind[static_cast<size_t>(Index)] = Kind;
    StatusBar->SetPanelStyle(p, TStatusPanelStyle::OwnerDraw);
}

void sg_ResetStatusPanel(TStatusBar *StatusBar, int Index) {
    StatusBar->SetPanelStyle(PhysicalIndex(StatusBar, Index), TStatusPanelStyle::HTMLText);
}

void sg_DrawStatusPanel(TStatusBar &StatusBar, int PanelIndex, QPainter &Canvas, const QRect &Rect) {
    const int first = PhysicalIndex(&StatusBar, 1);
    // n counts panels from the one at logical index 1: with a button panel, physical panel 2 gives
    // n = 1. Only n from 1 to 6 is drawn, inset 30 pixels from the left and 2 from the top.
    const int n = PanelIndex - first + 1;
    if (n >= 1 && n <= 6)
        Canvas.drawText(Rect.adjusted(30, 2, 0, 0), StatusPanelText[static_cast<size_t>(n)]);
}

void sg_SetCursor(const QString &) {}
