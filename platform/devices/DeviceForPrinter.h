// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "platform/devices/QueueDevice.h"

class QPrinter;

// The device for what the print dialog chose: its queue, with every choice the dialog made, or
// the PDF file when the user picked printing to a file there; only the chosen pages when the
// dialog names a page range.
std::unique_ptr<PrintDevice> DeviceForPrinter(const QPrinter& printer);

// The dialog's choices as CUPS job options; the paper goes with the layout.
std::vector<QueueDevice::JobOption> JobOptions(const QPrinter& printer);
