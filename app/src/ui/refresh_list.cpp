#include "ui/refresh_list.h"

#include "ui/busy_indicator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
constexpr int kWheelPauseMs = 600; // a pause ends a wheel pull
} // namespace

RefreshList::RefreshList(QWidget *parent)
    : QWidget(parent)
{
    // Holds the focus (F5) when given it, but is no Tab stop of its own: it
    // shows no focus, and its rows are the stops.
    setFocusPolicy(Qt::ClickFocus);

    m_indicator = new BusyIndicator(this, 28);
    m_indicator->setObjectName(QStringLiteral("refresh-indicator"));
    m_indicator->hide();

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("refresh-list-content"));
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_content);
    m_scroll->setFocusPolicy(Qt::NoFocus); // holds the focus for the list, no stop of its own
    setFocusProxy(m_scroll);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_indicator, 0, Qt::AlignHCenter);
    layout->addWidget(m_scroll, 1);
}

RefreshList::~RefreshList()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

void RefreshList::addRow(QWidget *row)
{
    insertRow(rowCount(), row);
}

void RefreshList::insertRow(int index, QWidget *row)
{
    // Qt shows each row added to a shown list on its own, and every row shown
    // lays the whole list out again at once: a batch of rows cost the square
    // of its length. The list shows its new rows itself, together.
    const bool hiddenByCaller = row->isHidden() && row->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (!hiddenByCaller && m_content->isVisible()) {
        row->hide();
        m_unshown.append(row);
        if (m_unshown.size() == 1)
            QMetaObject::invokeMethod(this, &RefreshList::showNewRows, Qt::QueuedConnection);
    }
    m_rows->insertWidget(qBound(0, index, rowCount()), row);
}

void RefreshList::showNewRows()
{
    const QList<QPointer<QWidget>> rows = std::exchange(m_unshown, {});
    if (rows.isEmpty())
        return;
    // Held while they are shown, then laid out once.
    m_rows->setEnabled(false);
    for (const QPointer<QWidget> &row : rows) {
        if (row && row->parentWidget() == m_content)
            row->show();
    }
    m_rows->setEnabled(true);
    m_rows->activate();
}

void RefreshList::clearRows()
{
    while (rowCount() > 0) {
        QLayoutItem *item = m_rows->takeAt(0);
        delete item->widget();
        delete item;
    }
}

int RefreshList::rowCount() const
{
    return m_rows->count() - 1; // the closing stretch
}

QWidget *RefreshList::row(int index) const
{
    if (index < 0 || index >= rowCount())
        return nullptr;
    return m_rows->itemAt(index)->widget();
}

void RefreshList::setRefreshing(bool refreshing)
{
    m_refreshing = refreshing;
    m_indicator->setVisible(refreshing);
}

void RefreshList::pull()
{
    if (m_refreshing)
        return;
    setRefreshing(true);
    emit refreshRequested();
}

void RefreshList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 || event->key() == Qt::Key_Refresh) {
        pull();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RefreshList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Rows take their own presses, so the drag is watched before delivery.
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
}

void RefreshList::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    m_dragging = false;
    m_wheelPull = 0;
}

bool RefreshList::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        // Wheel events that no row took pass the viewport once on their way
        // up; counting them there counts each turn once.
        if (watched != m_scroll->viewport())
            break;
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int delta = wheel->angleDelta().y();
        if (delta <= 0 || !atTop()) {
            m_wheelPull = 0;
            break;
        }
        if (!m_lastWheel.isValid() || m_lastWheel.elapsed() > kWheelPauseMs)
            m_wheelPull = 0;
        m_lastWheel.start();
        m_wheelPull += delta;
        if (m_wheelPull >= kWheelThreshold) {
            m_wheelPull = 0;
            pull();
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && isInList(watched)) {
            m_dragging = true;
            m_dragFromTop = atTop();
            m_dragStartY = mouse->globalPosition().y();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_dragging && mouse->button() == Qt::LeftButton) {
            m_dragging = false;
            if (m_dragFromTop && mouse->globalPosition().y() - m_dragStartY >= kDragThreshold)
                pull();
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool RefreshList::atTop() const
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

bool RefreshList::isInList(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && (widget == m_scroll->viewport() || m_scroll->viewport()->isAncestorOf(widget));
}
