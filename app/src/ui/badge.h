#pragma once

// A count badge overlaid on the top-right corner of a widget (e.g. the
// alerts button); hidden while the count is 0. Counts above 99 read "99+".
// It never takes clicks.
//
//     auto *badge = new Badge(alertsButton);     // a child of the button
//     badge->setCount(store->active().size());

#include <QColor>
#include <QWidget>

class Badge final : public QWidget
{
    Q_OBJECT

public:
    explicit Badge(QWidget *target);

    void setCount(int count);
    int count() const { return m_count; }
    QString text() const; // what the badge shows, empty when hidden

    void setColour(const QColor &colour); // background; default 0xFFD63A3A

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    int m_count = 0;
    QColor m_colour{0xD6, 0x3A, 0x3A};
};
