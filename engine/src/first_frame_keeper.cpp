#include "first_frame_keeper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMoveEvent>
#include <QResizeEvent>

#include <utility>

namespace {

// Drawn into a frame of `window` before it was first shown: those not
// hidden on purpose, nor inside one that is.
bool inFrame(const QWidget *widget, const QWidget *window)
{
    for (; widget && widget != window; widget = widget->parentWidget()) {
        if (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    }
    return true;
}

} // namespace

FirstFrameKeeper::FirstFrameKeeper(QWidget *window)
    : m_window(window)
{
    if (!m_window)
        return;
    for (QWidget *widget : widgets()) {
        if (inFrame(widget, m_window))
            m_drawn.insert(widget);
        // One that has its updates off keeps them so.
        if (!widget->updatesEnabled())
            m_updatesWereOff.insert(widget);
        else
            widget->setAttribute(Qt::WA_UpdatesDisabled, true);
    }
    QCoreApplication::instance()->installEventFilter(this);
}

FirstFrameKeeper::~FirstFrameKeeper()
{
    release();
}

QList<QWidget *> FirstFrameKeeper::widgets() const
{
    QList<QWidget *> all;
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        if (!widget->isWindow() && widget->window() == m_window)
            all.append(widget);
    }
    all.append(m_window);
    return all;
}

void FirstFrameKeeper::release()
{
    if (std::exchange(m_released, true) || !m_window)
        return;
    // Each widget shown asked to be painted later; those requests find the
    // updates still off and lapse.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::instance()->removeEventFilter(this);
    // Also those made meanwhile, which took the state of their parent.
    const QList<QWidget *> all = widgets();
    for (QWidget *widget : all) {
        if (!m_updatesWereOff.contains(widget))
            widget->setAttribute(Qt::WA_UpdatesDisabled, false);
    }
    // An update repaints only its own widget: each one asks, as when updates
    // are turned back on.
    if (m_changed) {
        for (QWidget *widget : all)
            widget->update();
    }
}

bool FirstFrameKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (m_changed || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Move: {
        // Where the window itself goes does not change what it shows; a
        // widget shown gets the move it was given while hidden, which may be
        // none.
        const auto *move = static_cast<QMoveEvent *>(event);
        if (widget != m_window && move->pos() != move->oldPos())
            m_changed = true;
        break;
    }
    case QEvent::Resize: {
        const auto *resize = static_cast<QResizeEvent *>(event);
        if (resize->size() != resize->oldSize())
            m_changed = true;
        break;
    }
    case QEvent::Show:
        // Every widget of the frame is shown with the window; any other is new.
        if (!m_drawn.contains(widget))
            m_changed = true;
        break;
    case QEvent::Hide:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::LayoutDirectionChange:
    // On another screen the frame may be of the wrong pixel ratio, and Qt's
    // own repaint for it finds the updates off.
    case QEvent::ScreenChangeInternal:
        m_changed = true;
        break;
    default:
        break;
    }
    return false;
}
