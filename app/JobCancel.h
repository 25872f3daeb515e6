// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

class PrintDevice;

// Cancelling the running print job: closing the printing window, or a signal that ends the
// program, drops the document, so nothing reaches the queue or the file. The run notices at the
// device's next call, which raises EAbort; the run's own clean-up then drops the job and puts the
// windows back, and the error box stays silent.
namespace JobCancel {

// The job's device, watched for a cancel from now on.
std::unique_ptr<PrintDevice> Watching(std::unique_ptr<PrintDevice> device);
void Request();
bool Requested();

// The page pause of the window program: windows keep working through it and a cancel cuts it
// short.
void Pause(uint32_t milliseconds);

// SIGTERM, SIGINT and SIGHUP during a job cancel it first and then end the program by the same
// signal; between jobs they end it at once, as they always did.
void EndBySignalAfterTheJob();

}  // namespace JobCancel
