#pragma once

#include <memory>

class PrintDevice;
class QPrinter;

// The device for what the print dialog chose: its queue, with every choice the dialog made, or
// the PDF file when the user picked printing to a file there.
std::unique_ptr<PrintDevice> DeviceForPrinter(const QPrinter& printer);
