#pragma once

// Registers the shatter component types by name (templates, copies of pieces).
void RegisterShatterTypes();
