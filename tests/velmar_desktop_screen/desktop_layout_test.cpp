/*
 * Checks that the buttons and the building canvas of the desktop do not lie on one another at a
 * range of window sizes. A desktop is built on an empty store inside a navigation stack, sized,
 * shown and given time to load. The controls that would be visible are then collected and compared
 * pair by pair in the desktop's coordinates.
 */
#include "app_window/window_geometry.h"
#include "key_value_store.h"
#include "preview_alerts/preview_alert_store.h"
#include "test_support.h"
#include "ui/navigation_stack.h"
#include "velmar_desktop/velmar_desktop.h"

#include <QAbstractButton>
#include <QFile>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace {

// The controls a user can press, and the canvas.
QList<QWidget *> controlsOf(QWidget *root)
{
    QList<QWidget *> controls;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // This asks whether the widget would show if root did, so a control scrolled out of view
        // is still taken.
        if (!widget->isVisibleTo(root))
            continue;
        if (qobject_cast<QAbstractButton *>(widget) || widget->objectName() == QStringLiteral("building-model"))
            controls.append(widget);
    }
    return controls;
}

class DesktopLayout : public ::testing::TestWithParam<QSize>
{
};

} // namespace

// In a short or narrow window no control lies on another: a column that
// cannot fit scrolls instead of squeezing its buttons together.
TEST_P(DesktopLayout, NoControlOverlapsAnother)
{
    KeyValueStore::resetForTesting();
    QFile::remove(KeyValueStore::filePath());
    NavigationStack stack;
    auto *desktop = new VelmarDesktop(QStringLiteral("https://people.example"));
    desktop->alertStore()->setBeep([] {});
    stack.setRoot(desktop);
    stack.resize(GetParam());
    stack.show();
    ASSERT_TRUE(waitUntil([&] { return desktop->alertStore()->isReady(); }));
    // Positions are right only after the layout requests still in the queue have been handled.
    QCoreApplication::processEvents();

    const QList<QWidget *> controls = controlsOf(desktop);
    // With few or no controls the loops below would pass without testing anything.
    ASSERT_GE(controls.size(), 10);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QRect a(controls[i]->mapTo(desktop, QPoint(0, 0)), controls[i]->size());
        EXPECT_FALSE(a.isEmpty()) << controls[i]->objectName().toStdString();
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            // A control inside another necessarily lies on it.
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            // Neighbours that merely touch share no pixel and do not intersect.
            const QRect b(controls[j]->mapTo(desktop, QPoint(0, 0)), controls[j]->size());
            EXPECT_FALSE(a.intersects(b)) << controls[i]->objectName().toStdString() << " overlaps "
                                          << controls[j]->objectName().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DesktopLayout,
                         ::testing::Values(WindowGeometry::minimumSize, QSize(900, 500), QSize(1280, 525),
                                           QSize(849, 600), QSize(1280, 720), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "900x500".
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });
