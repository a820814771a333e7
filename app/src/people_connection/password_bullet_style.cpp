#include "people_connection/password_bullet_style.h"

PasswordBulletStyle::PasswordBulletStyle(QObject *owner)
{
    setParent(owner);
}

int PasswordBulletStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                   QStyleHintReturn *returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return bullet;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
