/*
 * Draws a small bar-chart picture in the largest square centred in the box: a base line near its
 * bottom and three bars of rising height standing just above it. Everything is outlined with the
 * painter's current pen and has no fill.
 */
#include "modules/widgets/StatisticsPicture.h"

#include <QPainter>
#include <QRectF>
#include <algorithm>

void DrawStatisticsPicture(QPainter &painter, const QRectF &box)
{
    // Saving and restoring the painter keeps the brush change from reaching the caller's painter.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Square, centred: the box may be wider than it is high.
    const double side = std::min(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const double base = square.bottom() - 1;
    painter.drawLine(QPointF(square.left(), base), QPointF(square.right(), base));
    const double barWidth = side * 0.22;
    // The three bars take 66% of the side and the rest is split into four equal gaps. With side
    // 100, each bar is 22 wide and each gap is (100 - 66) / 4 = 8.5.
    const double gap = (side - 3 * barWidth) / 4;
    const double heights[] = {0.45, 0.72, 1.0};
    for (int i = 0; i < 3; ++i) {
        const double left = square.left() + gap + i * (barWidth + gap);
        // Each bar ends 3 px above the base line and is heights[i] * (side - 4) tall, so the
        // tallest bar's top lands exactly on the square's top edge.
        const double top = base - 3 - heights[i] * (side - 4);
        painter.drawRoundedRect(QRectF(left, top, barWidth, base - 3 - top), 1.5, 1.5);
    }
    painter.restore();
}
