#pragma once

// A scrolling column of row widgets that refreshes when pulled down.
//
//     auto *list = new RefreshList(body());
//     list->setObjectName("workforce-list");
//     connect(list, &RefreshList::refreshRequested, this, [this] { refreshFromPull(); });
//     list->clearRows();
//     for (const auto &person : people)
//         list->addRow(makeRow(person));
//     ...
//     list->setRefreshing(false);        // when the reload has ended
//
// A pull is: the mouse wheel turned up past the top, a drag downwards that
// starts while the list is at the top (released after 80 px), or F5 while
// the focus is in the list. It shows the busy indicator, sets isRefreshing()
// and emits refreshRequested(); no new pull is taken until the owner calls
// setRefreshing(false). setRefreshing(true) alone shows the indicator for a
// reload started elsewhere.

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>

class BusyIndicator;
class QScrollArea;
class QVBoxLayout;

class RefreshList final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDragThreshold = 80;   // pixels
    static constexpr int kWheelThreshold = 240; // wheel units (two notches)

    explicit RefreshList(QWidget *parent = nullptr);
    ~RefreshList() override;

    // Take ownership. Rows added to a shown list are shown together once the
    // event loop runs (or by showNewRows()), unless hidden before they are added.
    void addRow(QWidget *row);
    void insertRow(int index, QWidget *row);
    // Shows the rows added since the last time now, laid out once.
    void showNewRows();
    void clearRows(); // deletes the rows
    int rowCount() const;
    QWidget *row(int index) const;

    void setRefreshing(bool refreshing);
    bool isRefreshing() const { return m_refreshing; }

    // A pull as the user makes it; ignored while refreshing.
    void pull();

    QScrollArea *scrollArea() const { return m_scroll; }

signals:
    void refreshRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool atTop() const;
    bool isInList(QObject *object) const;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<QPointer<QWidget>> m_unshown; // added to the shown list, not yet shown
    BusyIndicator *m_indicator = nullptr;
    bool m_refreshing = false;
    bool m_filtering = false;
    // Pull gestures in progress.
    int m_wheelPull = 0;
    QElapsedTimer m_lastWheel;
    bool m_dragging = false;
    bool m_dragFromTop = false;
    qreal m_dragStartY = 0;
};
