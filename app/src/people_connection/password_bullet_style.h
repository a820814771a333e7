#pragma once

// Masks a password field with "•" (U+2022). The style would otherwise pick
// its own mask (U+25CF where the font has it), and a style-sheet hint is not
// picked up by a line edit whose style sheet was set before.
//
//     passwordEdit->setStyle(new PasswordBulletStyle(passwordEdit));

#include <QProxyStyle>

class PasswordBulletStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr char16_t bullet = u'\u2022';

    // Owned by `owner`, the widget it is set on.
    explicit PasswordBulletStyle(QObject *owner);

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
};
