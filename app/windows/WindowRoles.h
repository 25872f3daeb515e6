// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's own windows are plain widgets, which Qt describes to screen readers as mere
// fillers: they are told apart here as windows (the main, help and preview windows) and as a
// dialog (the status window with its Cancel button), so a screen reader announces each one as it
// comes up. Once per program, after the application object exists; later calls do nothing.
namespace WindowRoles {
void Install();
}
