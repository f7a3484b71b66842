#pragma once
// One catalogue category's box of device-type cells, filled row by row.

#include <QWidget>

class QGridLayout;
class QLabel;

namespace gui {

class DeviceTableGroup : public QWidget {
    Q_OBJECT
public:
    explicit DeviceTableGroup(const QString& title, int columns, QWidget* parent = nullptr);

    void addItem(QWidget* item);
    QString title() const;

private:
    QLabel* m_label;
    QGridLayout* m_grid;
    int m_columns;
    int m_count = 0;
};

} // namespace gui
