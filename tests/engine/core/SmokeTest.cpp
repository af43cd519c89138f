/*
 * Builds a bare engine, ticks it once and destroys it.
 */
#include <gtest/gtest.h>
#include "engine/core/Engine.h"
TEST(Smoke, Boots) { engine::Engine e; e.Tick(0.02f); }
