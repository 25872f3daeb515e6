// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
#include "engine/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "engine/PrintSession.h"

namespace {

// Turns a stop signal into a cancelled print job, or into the default action when no job is under
// way. The handler records the signal and asks the watched session to cancel. If that works, the
// program runs on until EndProgramIfSignalled ends it by the recorded signal.
constexpr int Handled[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int HandledCount = sizeof Handled / sizeof Handled[0];

std::atomic<PrintSession*> Watched{nullptr};
std::atomic<int> Received{0};
struct sigaction Previous[HandledCount];
struct sigaction PreviousSizeLimit;

static_assert(std::atomic<PrintSession*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

void SetDefault(int signo) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signo, &action, nullptr);
}

// Standard output that is a pipe gets a description of its own that does not block, so stdio
// writing to a reader that stopped returns instead of waiting for it: a blocked write is cut
// short by the signal, and stdio would go on with the rest. Async-signal-safe calls only.
void UnblockStandardOutput() {
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) != 0 || !S_ISFIFO(st.st_mode)) return;
  const int fd = ::open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
}

void OnSignal(int signo) {
  Received.store(signo);
  PrintSession* session = Watched.load();
  if (session && session->Cancel()) {
    UnblockStandardOutput();
    return;
  }
  // Nothing to drop: the default action, once this handler has returned and the signal is no
  // longer blocked.
  SetDefault(signo);
  ::raise(signo);
}

}  // namespace

StopSignals::StopSignals(PrintSession& session) {
  Received.store(0);
  Watched.store(&session);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int signo : Handled) sigaddset(&action.sa_mask, signo);
  // No SA_RESTART: a call blocked on a pipe, a FIFO or a silent server returns, and the run sees
  // the flag.
  action.sa_flags = 0;
  for (int i = 0; i < HandledCount; ++i) ::sigaction(Handled[i], &action, &Previous[i]);
  // Past the shell's file size limit a write fails with EFBIG and is told as such, the old file
  // kept, instead of the program dying of SIGXFSZ.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, &PreviousSizeLimit);
}

StopSignals::~StopSignals() {
  ::sigaction(SIGXFSZ, &PreviousSizeLimit, nullptr);
  for (int i = 0; i < HandledCount; ++i) ::sigaction(Handled[i], &Previous[i], nullptr);
  Watched.store(nullptr);
}

void StopSignals::EndProgramIfSignalled() {
  const int signo = Received.load();
  if (signo == 0) return;
  // A blocked signal would only stay pending after raise, so it is unblocked first. If the program
  // still runs, it exits with 128 plus the number: 130 for SIGINT, which is 2.
  SetDefault(signo);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signo);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signo);
  ::_exit(128 + signo);
}
