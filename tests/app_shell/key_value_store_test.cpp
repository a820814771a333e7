#include "key_value_store.h"
#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(KeyValueStore, WriteThenReadAfterRestart)
{
    KeyValueStore::resetForTesting();
    QFile::remove(KeyValueStore::filePath());
    auto *store = runTask(KeyValueStore::open());
    ASSERT_TRUE(store);
    EXPECT_TRUE(runTask(store->setString("a", "x")));
    EXPECT_EQ(store->getString("a").value(), "x");
    KeyValueStore::resetForTesting();
    store = runTask(KeyValueStore::open());
    EXPECT_EQ(store->getString("a").value(), "x");
}
