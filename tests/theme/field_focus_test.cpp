#include "theme/orvel_theme.h"
#include "theme/theme_style.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// A focused field draws a wider outline; its outer size must not change, or
// every control below it jumps when the user clicks into it.
TEST(ThemeStyle, FocusedFieldKeepsItsSize)
{
    QWidget window;
    window.setStyleSheet(themeStyleSheet(orvelSiteTheme()));
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    auto *other = new QLineEdit;
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(field->hasFocus());
    const QSize resting = field->sizeHint();

    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    field->style()->unpolish(field);
    field->style()->polish(field);
    EXPECT_EQ(field->sizeHint(), resting);
}
