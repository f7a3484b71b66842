#pragma once
// The numbered marker of the 2-D plan views. A label of one blank means no label.

#include <QGraphicsEllipseItem>
#include <QString>

namespace app {

class MarkerGraphicsItem : public QGraphicsEllipseItem {
public:
    MarkerGraphicsItem(float x, float y, float width, float height, QString label);

    void setLabel(QString label) { m_label = std::move(label); }
    const QString& label() const { return m_label; }
    // The label as a decimal number; 0 for no label or one that is not a number.
    int number() const;
    bool hasLabel() const { return m_label != QLatin1String(" "); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QString m_label;
};

} // namespace app
