/*
 * Maps logical panels 1 to 6 to the physical panels of a TStatusBar, shifted by one when panel 1
 * is a button. sg_SetStatusPanel stores the kind and text in the shared StatusPanelKind and
 * StatusPanelText arrays, indexed by logical number. It then switches the panel's style so that
 * the bar repaints the panel through sg_DrawStatusPanel. That routine takes the colours and icon
 * for the stored kind from kLooks. sg_SetCursor maps a word to one override cursor.
 */
#include "foundation/services/statuspanels.h"
#include "foundation/data/datamodules.h"
#include "foundation/state/globals.h"
#include "platform/application.h"
#include "platform/statusbar.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace {

constexpr int kDefaultImage = 49;

// The bar's first logical panel: 2 when its panel 1 is a button, else 1.
int firstLogical(const TStatusBar &bar) { return bar.PanelCount() > 1 && bar.Panel(1).Button ? 2 : 1; }

QIcon mainImage(int index) {
    // Without sData, the icon is loaded from the program's resources by its number.
    return sData ? sData->MainImage(index) : QIcon(QStringLiteral(":/images/%1.png").arg(index));
}

struct KindLook {
    const char *kind;
    QColor background;
    QColor text;
    int image;
};

// A kind that is not listed gets the default image and whatever brush and pen the painter already
// holds.
const KindLook kLooks[] = {
    {"Msg", QColor(213, 255, 213), Qt::black, 29},   {"Info", QColor(255, 243, 159), Qt::black, 28},
    {"Error", QColor(255, 0, 0), Qt::white, 72},     {"Warn", QColor(255, 255, 0), Qt::black, 50},
    {"Alert", QColor(255, 166, 166), Qt::black, 101},
};

void setCursorShape(Qt::CursorShape shape) {
    // Override cursors stack, so all of them are undone first and only the new one is left active.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(QCursor(shape));
}

} // namespace

void sg_SetStatusPanel(const QString &Kind, const QString &Text, TStatusBar *StatusBar, int Index) {
    if (!StatusBar || Index < 1 || Index > 6)
        return;
    // Example: when panel 1 is a button, logical panel 1 is physical panel 2.
    const int physical = Index + (firstLogical(*StatusBar) == 2 ? 1 : 0);
    if (physical >= StatusBar->PanelCount())
        return;
    // The panel is switched to HTMLText first, so that the switch to OwnerDraw is always a change
    // of style, even when the panel was already owner-drawn.
    StatusBar->SetPanelStyle(physical, TStatusPanelStyle::HTMLText);
    StatusPanelText[static_cast<size_t>(Index)] = Text;
    StatusPanelKind[static_cast<size_t>(Index)] = Kind;
    // The change of style has the bar paint the panel through the painter.
    StatusBar->SetPanelStyle(physical, TStatusPanelStyle::OwnerDraw);
    platform::ProcessMessages();
}

void sg_ResetStatusPanel(TStatusBar *StatusBar, int Index) {
    if (!StatusBar)
        return;
    // Unlike setting a panel, reset checks only that the physical index is within the bar, not
    // that Index lies between 1 and 6.
    const int physical = Index + (firstLogical(*StatusBar) == 2 ? 1 : 0);
    if (physical >= 0 && physical < StatusBar->PanelCount())
        StatusBar->SetPanelStyle(physical, TStatusPanelStyle::HTMLText);
}

void sg_DrawStatusPanel(TStatusBar &StatusBar, int PanelIndex, QPainter &Canvas, const QRect &Rect) {
    const int first = firstLogical(StatusBar);
    QFont font = Canvas.font();
    font.setPointSize(8);
    Canvas.setFont(font);
    int image = kDefaultImage;
    // Finds the logical n drawn at PanelIndex: with the first logical panel at 2, PanelIndex 3
    // gives n = 2. Any other panel gets no fill and no text, only the default icon.
    for (int n = 1; n <= 6; ++n) {
        if (first + n - 1 != PanelIndex)
            continue;
        const QString &kind = StatusPanelKind[static_cast<size_t>(n)];
        for (const KindLook &look : kLooks) {
            if (kind == QLatin1String(look.kind)) {
                Canvas.setBrush(look.background);
                Canvas.setPen(look.text);
                image = look.image;
                break;
            }
        }
        Canvas.fillRect(Rect, Canvas.brush());
        // The text starts 30 pixels in, which leaves room for the 16-pixel icon drawn 6 pixels
        // from the left edge.
        const QRect textRect(Rect.left() + 30, Rect.top() + 2, Rect.width() - 30, Rect.height() - 2);
        Canvas.save();
        Canvas.setClipRect(Rect, Qt::IntersectClip);
        Canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                        StatusPanelText[static_cast<size_t>(n)]);
        Canvas.restore();
    }
    mainImage(image).paint(&Canvas, QRect(Rect.left() + 6, Rect.top() + 2, 16, 16));
    // No message processing here: the bar is in the middle of painting.
}

void sg_SetCursor(const QString &Word) {
    const QString w = Word.toUpper();
    if (w == QLatin1String("RESET")) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    } else if (w == QLatin1String("BUSY")) {
        setCursorShape(Qt::WaitCursor);
    } else if (w == QLatin1String("HAND")) {
        setCursorShape(Qt::PointingHandCursor);
    } else if (w == QLatin1String("SQL")) {
        setCursorShape(Qt::BusyCursor);
    }
    platform::ProcessMessages();
}
