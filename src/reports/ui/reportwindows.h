#pragma once
// Registers the windows of the reports subsystem with the Qt prompter.

void registerReportsWindows();
