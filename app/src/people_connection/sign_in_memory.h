#pragma once

// What the sign-in screen remembers of the last successful sign-in: the site
// and the user name, in the platform's settings (not the store file, which
// keeps only its own keys). Never the password. The server address goes to
// the store, under the key startup reads.

#include <QCoro/QCoroTask>
#include <QString>

class SignInMemory final
{
public:
    struct Remembered
    {
        QString site;
        QString username;
    };

    static Remembered recall();
    // Remembers the site and user name, and stores the address under the
    // server address key. True when the address reached the store.
    static QCoro::Task<bool> remember(QString serverAddress, QString site, QString username);
    // Forgets the site and user name.
    static void forget();
};
