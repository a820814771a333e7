#include "contrast.h"
#include "floor_editor/tool_chip.h"
#include "theme/orvel_theme.h"
#include "theme/theme_style.h"
#include "ui/chip.h"
#include "ui/limited_text_field.h"
#include "ui/title_bar.h"
#include "ui/worker_switch.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct Look
{
    QColor ring;       // the colour most of the changed pixels take
    int changed = 0;   // pixels that differ
};

// How the control looks focused against how it looks without the focus,
// rendered with a margin of its surface around it.
Look focusLook(QWidget *surface, QWidget *control)
{
    const QRect area = QRect(control->mapTo(surface, QPoint(0, 0)), control->size()).adjusted(-4, -4, 4, 4);
    control->clearFocus();
    QApplication::processEvents();
    const QImage resting = surface->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage focused = surface->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    Look look;
    QHash<QRgb, int> counts;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) != resting.pixel(x, y)) {
                ++look.changed;
                ++counts[focused.pixel(x, y)];
            }
        }
    }
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            look.ring = QColor::fromRgb(it.key());
        }
    }
    return look;
}

int colourDistance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

class FocusRing : public ::testing::Test
{
protected:
    void SetUp() override { applyTheme(orvelSiteTheme(), qApp); }
    void TearDown() override { qApp->setStyleSheet(QString()); }

    // A surface of one colour holding the control, shown and active.
    QWidget *surface(QRgb colour, QWidget *control)
    {
        m_surface = std::make_unique<QWidget>();
        m_surface->setObjectName(QStringLiteral("surface"));
        m_surface->setAttribute(Qt::WA_StyledBackground);
        m_surface->setStyleSheet(QStringLiteral("#surface { background: %1; }").arg(QColor::fromRgba(colour).name()));
        auto *layout = new QVBoxLayout(m_surface.get());
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(control);
        auto *other = new QPushButton(QStringLiteral("Other"));
        layout->addWidget(other); // somewhere for the focus to be otherwise
        m_surface->show();
        m_surface->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_surface.get()));
        return m_surface.get();
    }

    std::unique_ptr<QWidget> m_surface;
};

} // namespace

// The focus ring shows on every kind of control, on the light and the dark
// surfaces, at 3:1 or more against the surface.
TEST_F(FocusRing, IsSeenOnLightAndDarkSurfaces)
{
    const QRgb light = 0xFFF5F3EC;  // screens and dialogs
    const QRgb sheet = 0xFFFFFEFA;  // sheets and cards
    const QRgb dark = 0xFF071625;   // the dark screens
    const QRgb panel = 0xFF0D2234;  // the floor editor's panels
    const struct
    {
        const char *name;
        QRgb surface;
        std::function<QWidget *()> make;
    } cases[] = {
        {"filled button", light, [] { return new QPushButton(QStringLiteral("Save changes")); }},
        {"outlined button in a dialog", light, [] {
             auto *button = new QPushButton(QStringLiteral("Cancel"));
             button->setProperty("role", QStringLiteral("outlined"));
             return button;
         }},
        {"outlined button on a sheet", sheet, [] {
             auto *button = new QPushButton(QStringLiteral("Return Brisel"));
             button->setProperty("role", QStringLiteral("outlined"));
             return button;
         }},
        {"text field", light, [] { return new QLineEdit(QStringLiteral("Level 2")); }},
        {"labelled field on a dark screen", dark, [] { return new LimitedTextField(QStringLiteral("Site ID")); }},
        {"chip", light, [] { return new Chip(QStringLiteral("Voltline")); }},
        {"tool chip", panel, [] { return new ToolChip(QStringLiteral("DB board")); }},
        {"switch", dark, [] { return new WorkerSwitch; }},
    };
    for (const auto &c : cases) {
        QWidget *control = c.make();
        QWidget *shown = surface(c.surface, control);
        // A labelled field takes the focus in its line edit.
        QWidget *focused = control->focusProxy() ? control->focusProxy() : control;
        if (auto *field = qobject_cast<LimitedTextField *>(control))
            focused = field->lineEdit();
        const Look look = focusLook(shown, focused);
        EXPECT_GT(look.changed, 20) << c.name << ": focus shows nothing";
        EXPECT_GE(contrastRatio(look.ring, QColor::fromRgba(c.surface)), 3.0)
            << c.name << ": ring " << look.ring.name().toStdString();
    }
}

// Focus and selection look different: a selected chip still shows when it
// also has the focus, and the ring is not the selection's colour.
TEST_F(FocusRing, IsNotTheSelection)
{
    const struct
    {
        const char *name;
        QRgb surface;
        QColor selection;
        std::function<QAbstractButton *()> make;
    } cases[] = {
        {"chip", 0xFFF5F3EC, QColor(0x21, 0x61, 0x84), [] { return new Chip(QStringLiteral("Voltline")); }},
        {"tool chip", 0xFF0D2234, QColor::fromRgba(ToolChip::accentColor),
         [] { return new ToolChip(QStringLiteral("DB board")); }},
    };
    for (const auto &c : cases) {
        for (const bool selected : {false, true}) {
            QAbstractButton *control = c.make();
            control->setChecked(selected);
            QWidget *shown = surface(c.surface, control);
            const Look look = focusLook(shown, control);
            EXPECT_GT(look.changed, 20) << c.name << (selected ? " selected" : "");
            EXPECT_GT(colourDistance(look.ring, c.selection), 120)
                << c.name << ": ring " << look.ring.name().toStdString() << " looks like the selection";
        }
    }
}
