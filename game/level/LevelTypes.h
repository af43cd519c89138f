#pragma once

// Registers the level and destruction component types by name for templates (called once at
// start-up, after the engine modules registered theirs).
void RegisterLevelTypes();
