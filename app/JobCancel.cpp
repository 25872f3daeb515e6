// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/JobCancel.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/Errors.h"
#include "platform/PrintDevice.h"
#include "platform/Printer.h"

namespace {

// Stops a running print job through one shared flag. Request sets it, and the wrapper from
// Watching tests it before the calls that start, fill, break or finish the document, throwing
// EAbort into the run. Pause spins a nested event loop that Request can end early. Signals take
// the same route: the handler passes the number to the event loop, which requests the cancel and
// polls until the job is gone.
bool CancelRequested = false;
QPointer<QEventLoop> PauseLoop;

class WatchedDevice : public PrintDevice {
 public:
  explicit WatchedDevice(std::unique_ptr<PrintDevice> inner) : Inner(std::move(inner)) {}
  int32_t PageWidth() const override { return Inner->PageWidth(); }
  int32_t PageHeight() const override { return Inner->PageHeight(); }
  void NameDocument(const std::string& name) override { Inner->NameDocument(name); }
  void BeginDoc(const std::string& title) override {
    Check();
    Inner->BeginDoc(title);
  }
  void NewPage() override {
    Check();
    Inner->NewPage();
  }
  // Checked before the document leaves for the queue or the file: the last page's pause may
  // have taken the cancel.
  void EndDoc() override {
    Check();
    Inner->EndDoc();
  }
  bool PageSent() const override { return Inner->PageSent(); }
  // Left unchecked: clean-up after a cancel needs it, and a throw out of a noexcept method would
  // terminate the program.
  void AbortDoc() noexcept override { Inner->AbortDoc(); }
  FontMetrics Metrics(const FontSpec& font) override { return Inner->Metrics(font); }
  void TextOut(const FontSpec& font, const FontMetrics& metrics, int32_t x, int32_t y,
               std::string_view bytes) override {
    Check();
    Inner->TextOut(font, metrics, x, y, bytes);
  }

 private:
  static void Check() {
    if (CancelRequested) throw EAbort();
  }
  std::unique_ptr<PrintDevice> Inner;
};

// A signal handler may only write; the number goes through a socket pair to the event loop.
int SignalPipe[2] = {-1, -1};

void OnSignal(int signo) {
  const char byte = static_cast<char>(signo);
  // write may change errno under the code the signal interrupted.
  const int saved = errno;
  [[maybe_unused]] const ssize_t n = ::write(SignalPipe[0], &byte, 1);
  errno = saved;
}

// Dying by the signal itself lets the parent process see the real cause. The exit code is a
// fallback should raise return, 143 for SIGTERM (15).
[[noreturn]] void EndBy(int signo) {
  ::signal(signo, SIG_DFL);
  ::raise(signo);
  ::_exit(128 + signo);
}

// Polls by timer instead of blocking, so the run can unwind in between.
void EndWhenTheJobIsGone(int signo) {
  if (!Printer()->Printing()) EndBy(signo);
  QTimer::singleShot(20, qApp, [signo] { EndWhenTheJobIsGone(signo); });
}

}  // namespace

namespace JobCancel {

std::unique_ptr<PrintDevice> Watching(std::unique_ptr<PrintDevice> device) {
  // A cancel left from an earlier job must not stop this one.
  CancelRequested = false;
  return std::make_unique<WatchedDevice>(std::move(device));
}

void Request() {
  CancelRequested = true;
  if (PauseLoop) PauseLoop->quit();
}

bool Requested() { return CancelRequested; }

void Pause(uint32_t milliseconds) {
  if (CancelRequested) return;
  QEventLoop loop;
  // The QPointer clears itself when loop is destroyed, so a Request outside a pause finds null.
  PauseLoop = &loop;
  QTimer::singleShot(static_cast<int>(milliseconds), &loop, &QEventLoop::quit);
  loop.exec();
}

void EndBySignalAfterTheJob() {
  // On failure no handler is installed, and the signals keep their current effect.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    char byte = 0;
    if (::read(SignalPipe[1], &byte, 1) != 1) return;
    const int signo = static_cast<unsigned char>(byte);
    if (Printer()->Printing()) Request();
    EndWhenTheJobIsGone(signo);
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Installed last, once the sockets and the notifier are ready to carry a signal.
  for (const int signo : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signo, &action, nullptr);
}

}  // namespace JobCancel
