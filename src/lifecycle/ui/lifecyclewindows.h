#pragma once
// The windows of the book lifecycle (opening, creating, closing books, company data), each with the controller it shows (registered once at start-up).

void registerLifecycleWindows();
