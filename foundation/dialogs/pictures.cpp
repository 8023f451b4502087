/*
 * Paints the dialog pictures into pixmaps with an antialiased QPainter, every length a fraction of
 * the requested size so each picture scales with its box. The error picture and the banner cover
 * the whole pixmap with a gradient first; the terminate glyph starts transparent.
 */
#include "foundation/dialogs/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Draws an upward equilateral triangle round centre with an exclamation mark inside; h is its
// height, side × 0.866 (about √3/2).
void DrawWarningSign(QPainter &p, QPointF centre, qreal side) {
    const qreal h = side * 0.866;
    QPolygonF tri;
    tri << QPointF(centre.x(), centre.y() - h / 2) << QPointF(centre.x() + side / 2, centre.y() + h / 2)
        << QPointF(centre.x() - side / 2, centre.y() + h / 2);
    p.setPen(QPen(QColor(90, 20, 20), side / 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 204, 0));
    p.drawPolygon(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 20, 20));
    const qreal w = side / 10;
    p.drawRoundedRect(QRectF(centre.x() - w / 2, centre.y() - h / 5, w, h * 0.38), w / 3, w / 3);
    p.drawEllipse(QPointF(centre.x(), centre.y() + h * 0.32), w * 0.6, w * 0.6);
}

} // namespace

QPixmap dlg_ErrorSidePicture(QSize size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(150, 24, 24));
    g.setColorAt(1, QColor(70, 10, 10));
    p.fillRect(pm.rect(), g);
    const qreal side = size.width() * 0.7;
    // The sign's side is 70% of the width and it is centred across the picture; for a width of 100
    // the side is 70 and the centre sits at y 63.
    DrawWarningSign(p, QPointF(size.width() / 2.0, side * 0.9), side);
    return pm;
}

QPixmap dlg_TerminateGlyph(int side) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal m = side * 0.15;
    QRectF ring(m, m, side - 2 * m, side - 2 * m);
    p.setPen(QPen(QColor(190, 30, 30), side / 9.0, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree: from 120° a 300° counter-clockwise sweep leaves
    // a 60° gap at the top, where the bar drawn next runs down to the centre.
    p.drawArc(ring, 120 * 16, 300 * 16);
    p.drawLine(QPointF(side / 2.0, side * 0.1), QPointF(side / 2.0, side * 0.5));
    return pm;
}

QPixmap dlg_SecurityBanner(QSize size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(20, 50, 110));
    g.setColorAt(1, QColor(60, 110, 180));
    p.fillRect(pm.rect(), g);
    // A padlock at the left of the band.
    const qreal h = size.height() * 0.7;
    const qreal w = h * 0.8;
    const QPointF at(size.height() * 0.4, (size.height() - h) / 2);
    p.setPen(QPen(QColor(230, 230, 230), w / 8));
    p.setBrush(Qt::NoBrush);
    // The shackle is the top half of an ellipse, outlined above the body.
    p.drawArc(QRectF(at.x() + w * 0.2, at.y(), w * 0.6, h * 0.6), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 204, 0));
    p.drawRoundedRect(QRectF(at.x(), at.y() + h * 0.35, w, h * 0.65), w / 10, w / 10);
    p.setBrush(QColor(60, 40, 0));
    p.drawEllipse(QPointF(at.x() + w / 2, at.y() + h * 0.62), w / 10, w / 10);
    return pm;
}
