/*
 * Tests SystemAlertSound against a fake backend that counts calls, so the results need no audio
 * device. The fixture installs its fake before the test body and clears it afterwards, because the
 * fake dies with the fixture.
 */
#include "system_sound/system_alert_sound.h"

#include "key_value_store.h"
#include "preview_alerts/preview_alert_store.h"
#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class FakeSound final : public SystemAlertSound::Backend
{
public:
    bool playWarningEvent() override
    {
        // Counted before the throw, so a failed attempt still shows in the count.
        ++events;
        if (throws)
            throw std::runtime_error("no audio device");
        return eventPlays;
    }
    void bell() override { ++bells; }

    bool eventPlays = true;
    bool throws = false;
    int events = 0;
    int bells = 0;
};

class SystemAlertSoundTest : public ::testing::Test
{
protected:
    void SetUp() override { SystemAlertSound::setBackend(&sound); }
    void TearDown() override { SystemAlertSound::setBackend(nullptr); }

    FakeSound sound;
};

} // namespace

TEST_F(SystemAlertSoundTest, PlaysTheThemeEventAndRingsTheBellOnlyWhenThereIsNone)
{
    SystemAlertSound::play();
    EXPECT_EQ(sound.events, 1);
    EXPECT_EQ(sound.bells, 0);

    sound.eventPlays = false;
    SystemAlertSound::play();
    EXPECT_EQ(sound.events, 2);
    EXPECT_EQ(sound.bells, 1);

    // eventPlays is still false, yet the bell count stays at 1: an exception is swallowed and does
    // not lead to the bell.
    sound.throws = true;
    EXPECT_NO_THROW(SystemAlertSound::play());
    EXPECT_EQ(sound.bells, 1);
}

TEST_F(SystemAlertSoundTest, AnActiveAlertRequestsThePlatformSound)
{
    KeyValueStore::resetForTesting();
    // Alerts stored earlier must not affect the count.
    QFile::remove(KeyValueStore::filePath());
    PreviewAlertStore store;
    runTask(store.load());
    runTask(store.simulate(PreviewAlertType::cable, 1, QStringLiteral("Cable 1"), QString()));
    EXPECT_EQ(sound.events, 1);
    EXPECT_EQ(sound.bells, 0);
    store.dispose();
}
