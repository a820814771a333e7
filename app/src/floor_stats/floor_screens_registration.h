#pragma once

// Hands the desktop the floor information and floor worker screens: the
// site info screen, the floor summary panel and the floor worker list.
// Call once after the application library is loaded and before the desktop
// is used (a static initialiser would run before the desktop's own and be
// overwritten).
void registerFloorScreens();
