#include "first_frame_keeper.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

FirstFrameKeeper::FirstFrameKeeper(QWidget *window)
    : m_window(window)
{
    if (!m_window)
        return;
    // Only widgets that take updates now; one that has them off stays so.
    const QList<QWidget *> children = m_window->findChildren<QWidget *>();
    m_held.reserve(std::size_t(children.size()) + 1);
    for (QWidget *widget : children) {
        if (!widget->isWindow() && widget->window() == m_window && widget->updatesEnabled())
            m_held.emplace_back(widget);
    }
    if (m_window->updatesEnabled())
        m_held.emplace_back(m_window);
    for (const QPointer<QWidget> &widget : m_held)
        widget->setAttribute(Qt::WA_UpdatesDisabled, true);
    QCoreApplication::instance()->installEventFilter(this);
}

FirstFrameKeeper::~FirstFrameKeeper()
{
    release();
}

void FirstFrameKeeper::release()
{
    if (std::exchange(m_released, true))
        return;
    // Each widget shown asked to be painted later; those requests find the
    // updates still off and lapse.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::instance()->removeEventFilter(this);
    for (const QPointer<QWidget> &widget : m_held) {
        if (widget)
            widget->setAttribute(Qt::WA_UpdatesDisabled, false);
    }
    // An update repaints only its own widget: each one asks, as when updates
    // are turned back on.
    if (m_changed) {
        for (const QPointer<QWidget> &widget : m_held) {
            if (widget)
                widget->update();
        }
    }
    m_held.clear();
}

bool FirstFrameKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (m_changed || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Move:
        // Where the window itself goes does not change what it shows.
        if (widget != m_window)
            m_changed = true;
        break;
    case QEvent::Resize:
    case QEvent::Hide:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::LayoutDirectionChange:
        m_changed = true;
        break;
    default:
        break;
    }
    return false;
}
