#include "people_connection/people_server_address.h"

#include <gtest/gtest.h>

TEST(PeopleServerAddress, AcceptsHttpsAnywhereAndHttpOnlyToLoopbackNames)
{
    const struct
    {
        const char *text;
        const char *normal; // nullptr: refused
    } cases[] = {
        {"https://people.example", "https://people.example"},
        {"  HTTPS://People.Example:8443/base/  ", "https://people.example:8443/base/"},
        {"https://people.example/api//", "https://people.example/api//"},
        {"http://localhost:8080", "http://localhost:8080"},
        {"HTTP://LocalHost", "http://localhost"},
        {"http://127.0.0.1", "http://127.0.0.1"},
        {"http://[::1]:9000/", "http://[::1]:9000/"},
        {"http://192.168.1.10", nullptr},
        {"http://10.0.0.1:80", nullptr},
        {"http://127.0.0.2", nullptr},
        {"http://localhost.people.example", nullptr},
        {"ftp://people.example", nullptr},
        {"wss://people.example", nullptr},
        {"https://people.example/?", nullptr},
        {"https://people.example/#", nullptr},
        {"https://people.example?site=1", nullptr},
        {"https://people.example/#top", nullptr},
        {"https://manager@people.example", nullptr},
        {"https://manager:secret@people.example", nullptr},
        {"https://", nullptr},
        {"https:///api", nullptr},
        {"people.example", nullptr},
        {"not a url", nullptr},
        {"https://people example", nullptr},
        {"https://people.example:99999", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const auto checked = PeopleServerAddress::check(QString::fromLatin1(c.text));
        if (c.normal) {
            ASSERT_TRUE(checked) << c.text;
            EXPECT_EQ(*checked, QString::fromLatin1(c.normal)) << c.text;
        } else {
            EXPECT_FALSE(checked) << c.text << " -> " << checked.value_or(QString()).toStdString();
        }
    }
}
