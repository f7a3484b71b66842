#pragma once
// A layout that gives every one of its items the whole rectangle, so widgets
// added later lie above the ones added before (the view grid, then the
// transparent overlay over it).

#include <QLayout>
#include <QList>

namespace mainwindow {

class OverlayLayout : public QLayout {
public:
    explicit OverlayLayout(QWidget* parent = nullptr);
    ~OverlayLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    QList<QLayoutItem*> m_items;
};

} // namespace mainwindow
