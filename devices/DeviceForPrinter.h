// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "devices/QueueDevice.h"

class QPrinter;

// The device for what the print dialog chose: its queue, with every choice the dialog made, or
// the PDF file when the user picked printing to a file there; only the chosen pages when the
// dialog names a page range.
std::unique_ptr<PrintDevice> DeviceForPrinter(const QPrinter& printer);

// The page a job on the default queue lays out, as the print dialog first offers it; A4 with a
// PDF's border when no queue is set up.
PaperLayout DefaultPrinterPaper();

// The dialog's choices as CUPS job options; the paper goes with the layout.
std::vector<QueueDevice::JobOption> JobOptions(const QPrinter& printer);
