#pragma once
// Writing the settings file on behalf of the user: what went wrong, or what was done besides (a
// corrupt file kept aside), is told through the prompter.

#include "storage/settingsfile.h"

class Prompter;

// Writes the values; tells a kept-aside corrupt file, or the failure (then false).
bool writeSettings(SettingsFile &settings, Prompter &prompter, const SettingsValues &values);
