#include "engine_view.h"

#include "engine.h"

#include "first_frame_keeper.h"

#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLayout>
#include <QTimer>

#include <utility>

EngineView::EngineView(Engine *engine)
    : m_engine(engine)
{
    setObjectName(QStringLiteral("engine-view"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now != this && isAncestorOf(now))
            m_innerFocus = now;
    });
}

void EngineView::setNextFrameCallback(std::function<void()> callback)
{
    m_nextFrame = std::move(callback);
}

void EngineView::forceRedraw()
{
    // Queued, so whatever the application set up in the same turn of the
    // event loop is part of the frame.
    QTimer::singleShot(0, this, [this] {
        if (!m_firstFrameDrawn && m_firstFrameDeferrals > 0) {
            m_redrawPending = true;
            return;
        }
        drawFrame();
    });
}

void EngineView::deferFirstFrame()
{
    if (!m_firstFrameDrawn)
        ++m_firstFrameDeferrals;
}

void EngineView::allowFirstFrame()
{
    if (m_firstFrameDeferrals == 0 || --m_firstFrameDeferrals > 0)
        return;
    if (std::exchange(m_redrawPending, false))
        forceRedraw();
}

void EngineView::drawFrame()
{
    if (isVisible()) {
        update();
        return;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (layout())
        layout()->activate();
    // Drawn where the window shows it from, so that showing the window puts
    // this frame on the screen instead of painting every widget again.
    QWidget *top = window();
    QBackingStore *store = top->backingStore();
    const QRect area(mapTo(top, QPoint()), size());
    if (store && !top->isVisible() && area.contains(top->rect())) {
        store->resize(top->size());
        store->beginPaint(top->rect());
        render(store->paintDevice(), area.topLeft()); // paints through paintEvent, which reports the frame
        store->endPaint();
        m_frameInStore = true;
        // The frame is whole: the window is shown before anything can change it.
        notifyFrameDrawn();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    QImage frame(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    render(&frame); // paints through paintEvent, which reports the frame
}

QVariant EngineView::invokePlatformMethod(const QString &method, const QVariant &argument)
{
    if (!m_engine)
        return {};
    return m_engine->invokePlatformMethod(method, argument).value_or(QVariant());
}

void EngineView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_firstFrameDeferrals > 0 && !m_firstFrameDrawn)
        return; // a paint the application asked to hold back is not the first frame
    m_firstFrameDrawn = true;
    if (m_nextFrame && !m_notifyQueued) {
        // Children paint after us; report once the whole frame is done.
        m_notifyQueued = true;
        QTimer::singleShot(0, this, &EngineView::notifyFrameDrawn);
    }
}

void EngineView::notifyFrameDrawn()
{
    m_notifyQueued = false;
    auto callback = std::exchange(m_nextFrame, {});
    const bool inStore = std::exchange(m_frameInStore, false);
    if (!callback)
        return;
    QWidget *top = window();
    if (!inStore || top->isVisible()) {
        callback();
        return;
    }
    FirstFrameKeeper keeper(top);
    callback();
    keeper.release();
}

void EngineView::focusInEvent(QFocusEvent *event)
{
    // Tab past the last control (or Shift+Tab past the first) lands here on
    // its way round: going on keeps the keyboard from being trapped.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        if (focusNextPrevChild(event->reason() == Qt::TabFocusReason))
            return;
    }
    QWidget *inner = m_innerFocus;
    if (inner && isAncestorOf(inner) && inner->isVisible() && inner->isEnabled()
        && inner->focusPolicy() != Qt::NoFocus) {
        inner->setFocus(event->reason());
        return;
    }
    QWidget::focusInEvent(event);
}
