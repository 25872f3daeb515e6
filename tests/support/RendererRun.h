// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The renderer run as a player's shell runs it, and what it wrote.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <functional>

namespace zvtest {

struct RendererResult {
  int ExitCode = -1;
  QProcess::ExitStatus Status = QProcess::CrashExit;
  QByteArray Out;
  QByteArray Err;
};

// The renderer's program in a process of its own, for what only a process shows: signals, the
// environment and limits it starts with. inChild runs in the child before the program starts.
RendererResult Render(
    const QStringList& arguments, const QByteArray& input = {},
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    const std::function<void()>& inChild = {});

// In a child of the test's own making (a terminal's, a pipe's), the renderer's program in its
// place; returns only if it could not be started.
void ExecRenderer(const QStringList& arguments);

// Render, where a crash counts as no exit status at all (-1), for cases that read only the status.
inline RendererResult RenderExited(const QStringList& arguments) {
  RendererResult result = Render(arguments);
  if (result.Status != QProcess::NormalExit) result.ExitCode = -1;
  return result;
}

// The renderer's job in this process, as its main runs it: input as standard input, standard
// output and error into pipes of their own for the while. Every stream, the locale, the
// application's name and Qt's message handler are as they were afterwards.
RendererResult RenderInProcess(const QStringList& arguments, const QByteArray& input = {});

}  // namespace zvtest
