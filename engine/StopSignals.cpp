// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
#include "engine/StopSignals.h"

#include <signal.h>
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

static_assert(std::atomic<PrintSession*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

void SetDefault(int signo) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signo, &action, nullptr);
}

void OnSignal(int signo) {
  Received.store(signo);
  PrintSession* session = Watched.load();
  if (session && session->Cancel()) return;
  // Nothing to drop: the default action, once this handler has returned and the signal is no
  // longer blocked.
  SetDefault(signo);
  ::raise(signo);
}

}  // namespace

StopSignals::StopSignals(PrintSession& session) {
  Received.store(0);
  // Set before the handlers go in and cleared after they are out, so OnSignal finds its session.
  Watched.store(&session);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int signo : Handled) sigaddset(&action.sa_mask, signo);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < HandledCount; ++i) ::sigaction(Handled[i], &action, &Previous[i]);
}

StopSignals::~StopSignals() {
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
