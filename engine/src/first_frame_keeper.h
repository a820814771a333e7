#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

// Keeps the frame already drawn into a hidden window's backing store as what
// the window shows when it appears. Showing a window marks all of it for
// painting again; while a keeper lives the window takes no such marks, so
// the platform's first expose only puts the drawn frame on the screen. If a
// widget of the window is moved, resized, shown, hidden or restyled
// meanwhile, or the window finds itself on another screen, the drawn frame
// no longer matches and the window is painted anew at release. A widget
// that only asks for an update() meanwhile is not heard (its updates are
// off): one that changes what it shows as it appears must ask again once
// the window is shown, e.g. from a queued call.
class FirstFrameKeeper final : public QObject
{
public:
    explicit FirstFrameKeeper(QWidget *window);
    ~FirstFrameKeeper() override;

    // Takes the marks the showing posted, then lets the window be painted
    // again.
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> widgets() const;

    QPointer<QWidget> m_window;
    // Only compared, never followed.
    QSet<const QWidget *> m_drawn;
    QSet<const QWidget *> m_updatesWereOff;
    bool m_changed = false;
    bool m_released = false;
};
