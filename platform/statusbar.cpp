/*
 * TStatusBar lays out its panels side by side from the left edge, each one exactly as wide as its
 * Width. Each setter compares the new value with the old one, stores it, and repaints only that
 * panel's rectangle; a width change instead relays out and repaints the whole bar. paintEvent
 * fills the dirty area, draws the top separator line and paints each panel that meets the dirty
 * region, clipped to its rectangle. OwnerDraw panels are drawn by the OnDrawPanel callback.
 */
#include "platform/statusbar.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>

namespace {
const QColor BarColour(240, 240, 240);
const QColor SeparatorColour(180, 180, 180);
const QColor DarkColour(64, 64, 64);
} // namespace

// Opaque painting holds because paintEvent fills the whole dirty rectangle first. The vertical
// policy keeps the 21-pixel height that sizeHint gives.
TStatusBar::TStatusBar(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int TStatusBar::AddPanel(const TStatusPanel &panel) {
    panels_.append(panel);
    updateGeometry();
    update();
    // The returned index is the panel's handle for the setters; this class never removes panels,
    // so the index stays valid.
    return panels_.size() - 1;
}

int TStatusBar::AddPanel(const QString &text, int width, Qt::Alignment alignment, TStatusPanelStyle style,
                         TStatusPanelAppearance appearance) {
    TStatusPanel panel;
    panel.Text = text;
    panel.Width = width;
    panel.Alignment = alignment;
    panel.Style = style;
    panel.Appearance = appearance;
    return AddPanel(panel);
}

void TStatusBar::SetPanelText(int index, const QString &text) {
    // An unchanged value returns early, so setting the same text again causes no repaint.
    if (Panel(index).Text == text)
        return;
    Mutable(index).Text = text;
    RepaintPanel(index);
}

void TStatusBar::SetPanelStyle(int index, TStatusPanelStyle style) {
    if (Panel(index).Style == style)
        return;
    Mutable(index).Style = style;
    RepaintPanel(index);
}

void TStatusBar::SetPanelWidth(int index, int width) {
    if (Panel(index).Width == width)
        return;
    Mutable(index).Width = width;
    // A new width changes sizeHint and shifts every panel to its right, so the whole bar is
    // updated.
    updateGeometry();
    update(); // the panels to its right move
}

void TStatusBar::SetPanelAlignment(int index, Qt::Alignment alignment) {
    if (Panel(index).Alignment == alignment)
        return;
    Mutable(index).Alignment = alignment;
    RepaintPanel(index);
}

void TStatusBar::SetPanelButton(int index, bool button) {
    if (Panel(index).Button == button)
        return;
    Mutable(index).Button = button;
    RepaintPanel(index);
}

void TStatusBar::SetPanelAppearance(int index, TStatusPanelAppearance appearance) {
    if (Panel(index).Appearance == appearance)
        return;
    Mutable(index).Appearance = appearance;
    RepaintPanel(index);
}

// With widths 100 and 50 and a bar height of 21, panel 1 gets QRect(101, 2, 48, 18). Row 0 is left
// for the separator line, and a panel 2 pixels wide or narrower gives an empty rectangle.
QRect TStatusBar::PanelRect(int index) const {
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += panels_.at(i).Width;
    // One pixel of the bar shows between neighbours and above and below.
    return QRect(left + 1, 2, panels_.at(index).Width - 2, height() - 3);
}

QSize TStatusBar::sizeHint() const {
    int width = 0;
    for (const TStatusPanel &panel : panels_)
        width += panel.Width;
    return QSize(width, 21);
}

// The one-pixel growth also repaints the bar margin around the panel.
void TStatusBar::RepaintPanel(int index) { update(PanelRect(index).adjusted(-1, -1, 1, 1)); }

void TStatusBar::paintEvent(QPaintEvent *event) {
    QPainter canvas(this);
    canvas.fillRect(event->rect(), BarColour);
    canvas.setPen(SeparatorColour);
    canvas.drawLine(0, 0, width(), 0);
    for (int i = 0; i < panels_.size(); ++i) {
        const QRect rect = PanelRect(i);
        // Empty rectangles are skipped, so OnDrawPanel is never called for panels 2 pixels wide or
        // narrower.
        if (rect.isEmpty() || !event->region().intersects(rect))
            continue;
        canvas.save();
        // The clip keeps long text or owner drawing inside its panel. save/restore drops the clip,
        // so the next panel starts unclipped.
        canvas.setClipRect(rect);
        PaintPanel(canvas, i);
        canvas.restore();
    }
}

void TStatusBar::PaintPanel(QPainter &canvas, int index) {
    const TStatusPanel &panel = Panel(index);
    const QRect rect = PanelRect(index);
    const bool dark = panel.Appearance == TStatusPanelAppearance::Dark;
    canvas.fillRect(rect, dark ? DarkColour : BarColour);

    // The background is already filled. Without a callback the panel stays blank, and it gets no
    // frame below either.
    if (panel.Style == TStatusPanelStyle::OwnerDraw) {
        if (OnDrawPanel)
            OnDrawPanel(*this, index, canvas, rect);
    } else {
        const QColor textColour = dark ? QColor(Qt::white) : palette().color(QPalette::WindowText);
        const QRect textRect = rect.adjusted(3, 0, -3, 0);
        // Text style draws on a single line; any other style not OwnerDraw renders Text as HTML.
        if (panel.Style == TStatusPanelStyle::Text) {
            canvas.setPen(textColour);
            canvas.drawText(textRect, int(panel.Alignment) | Qt::TextSingleLine, panel.Text);
        } else {
            QTextDocument doc;
            doc.setDefaultFont(font());
            doc.setDocumentMargin(0);
            // Only the horizontal alignment goes to the document; the vertical placement is worked
            // out by hand below.
            doc.setDefaultTextOption(QTextOption(panel.Alignment & Qt::AlignHorizontal_Mask));
            doc.setHtml(panel.Text);
            doc.setTextWidth(textRect.width());
            int top = textRect.top();
            // A text area 18 high with a document 14 high leaves 4 spare, so AlignVCenter moves it
            // down 2. A taller document gives a negative spare, and the clip cuts the overflow.
            const int spare = textRect.height() - int(doc.size().height());
            if (panel.Alignment & Qt::AlignVCenter)
                top += spare / 2;
            else if (panel.Alignment & Qt::AlignBottom)
                top += spare;
            // The layout draws at the origin, so the painter is moved there and moved back, so
            // that the frame lines below use panel coordinates again.
            canvas.translate(textRect.left(), top);
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette.setColor(QPalette::Text, textColour);
            doc.documentLayout()->draw(&canvas, context);
            canvas.translate(-textRect.left(), -top);
        }
    }

    // A button gets a raised edge, white on the top and left, dark grey on the bottom and right,
    // in place of the plain frame.
    if (panel.Button) {
        canvas.setPen(QColor(Qt::white));
        canvas.drawLine(rect.topLeft(), rect.topRight());
        canvas.drawLine(rect.topLeft(), rect.bottomLeft());
        canvas.setPen(QColor(Qt::darkGray));
        canvas.drawLine(rect.bottomLeft(), rect.bottomRight());
        canvas.drawLine(rect.topRight(), rect.bottomRight());
    } else if (panel.Style != TStatusPanelStyle::OwnerDraw) {
        canvas.setPen(SeparatorColour);
        canvas.setBrush(Qt::NoBrush);
        // The rectangle shrinks by one pixel because a 1-pixel pen's rectangle spans one pixel
        // more than its size, which keeps the frame inside the panel.
        canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}
