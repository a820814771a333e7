/*
 * Tests that a simulation holder calls its listeners within put, and that a name set keeps names
 * in order of first insertion.
 */
#include "worker_simulation/name_set.h"
#include "worker_simulation/simulation_holder.h"

#include <gtest/gtest.h>

TEST(SimulationHolder, PutCallsListenersBeforeReturning)
{
    SimulationHolder holder;
    EXPECT_TRUE(holder.value()->simulatedByLevel().isEmpty());
    EXPECT_FALSE(holder.value()->demonstrationActive());

    int calls = 0;
    int second = 0;
    const int first = holder.addListener([&] { ++calls; });
    second = holder.addListener([&] {
        ++calls;
        // second is captured by reference, as its number is known only after addListener returns.
        holder.removeListener(second); // removing itself while being called
    });
    const auto value = std::make_shared<const WorkerSimulation>(LevelNames{}, true);
    holder.put(value);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(holder.value(), value);
    holder.put(std::make_shared<const WorkerSimulation>());
    // Only the first listener is left: 2 + 1 = 3.
    EXPECT_EQ(calls, 3);
    holder.removeListener(first);
    holder.put(std::make_shared<const WorkerSimulation>());
    EXPECT_EQ(calls, 3);
}

TEST(NameSet, KeepsInsertionOrderAndCountsEachNameOnce)
{
    // The repeated Ben is dropped; Anna and anna differ by case and both stay.
    NameSet names({"Ben", "Anna", "Ben", "anna"});
    EXPECT_EQ(names.values(), QStringList({"Ben", "Anna", "anna"}));
    EXPECT_FALSE(names.insert("Anna"));
    EXPECT_TRUE(names.insert("Cem"));
    EXPECT_EQ(names.removeIf([](const QString &name) { return name.startsWith('A'); }), 1);
    EXPECT_EQ(names.values(), QStringList({"Ben", "anna", "Cem"}));
}
