#pragma once

class QPainter;
class QRectF;

// The picture of the 学习统计 toolbar entry: three rising bars on a base line,
// drawn in outline with the painter's pen like the bank's toolbar pictures.
void DrawStatisticsPicture(QPainter &painter, const QRectF &box);
