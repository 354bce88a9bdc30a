// The sample tool sets shipped under samples/toolsets: every kind of tool,
// event subscriptions, button pictures and rich-text help as the rich-text
// box stores it. The committed files are made by this code, and a test
// checks that it still makes them byte for byte.
#pragma once

#include <string>

// Writes "default.kst" and "events.kst" into the folder. False with *error
// set when a file cannot be written.
bool writeSampleToolSets(const std::string& folder, std::string* error);
