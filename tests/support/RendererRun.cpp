// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/RendererRun.h"

#include <QFile>

#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "cli/RenderJob.h"
#include "cli/StandardOutput.h"

namespace zvtest {

RendererResult Render(const QStringList& arguments, const QByteArray& input,
                      const QProcessEnvironment& environment,
                      const std::function<void()>& inChild) {
  QProcess process;
  process.setProcessEnvironment(environment);
  if (inChild) process.setChildProcessModifier(inChild);
  process.start(QStringLiteral(RENDERER), arguments);
  if (!process.waitForStarted()) return {};
  process.write(input);
  process.closeWriteChannel();
  process.waitForFinished(120000);
  return {process.exitCode(), process.exitStatus(), process.readAllStandardOutput(),
          process.readAllStandardError()};
}

namespace {

// Everything written to the pipe's far end, until the last writer lets go.
void Drain(int fd, QByteArray& into) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    into.append(buffer, got);
  }
  ::close(fd);
}

// Qt's notes as the renderer's main routes them: to standard error under the program's name,
// but for the one about a missing runtime folder.
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  RenderJob::Complain(text);
}

// Standard input, output and error of this process put elsewhere, and back on destruction.
class Redirected {
 public:
  Redirected(int in, int out, int err) {
    Flush();
    const int fds[3] = {in, out, err};
    for (int i = 0; i < 3; ++i) {
      Saved[i] = ::fcntl(i, F_DUPFD_CLOEXEC, 3);
      ::dup2(fds[i], i);
      ::close(fds[i]);
    }
  }
  ~Redirected() {
    Flush();
    for (int i = 0; i < 3; ++i) {
      ::dup2(Saved[i], i);
      ::close(Saved[i]);
    }
    std::clearerr(stdin);
    std::clearerr(stdout);
    std::clearerr(stderr);
    StandardOutput().clear();
  }
  Redirected(const Redirected&) = delete;
  Redirected& operator=(const Redirected&) = delete;

 private:
  static void Flush() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
  }
  int Saved[3] = {-1, -1, -1};
};

// What the renderer's main sets for its run, and this process had before.
class AsTheRenderersMain {
 public:
  AsTheRenderersMain()
      : Locale(std::setlocale(LC_ALL, nullptr)),
        Name(QCoreApplication::applicationName()),
        Version(QCoreApplication::applicationVersion()),
        Handler(qInstallMessageHandler(QtMessage)) {
    QCoreApplication::setApplicationName(QLatin1String(RenderJob::ProgramName));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZAZOVUVIVI_VERSION));
  }
  ~AsTheRenderersMain() {
    qInstallMessageHandler(Handler);
    QCoreApplication::setApplicationVersion(Version);
    QCoreApplication::setApplicationName(Name);
    std::setlocale(LC_ALL, Locale.c_str());
  }
  AsTheRenderersMain(const AsTheRenderersMain&) = delete;
  AsTheRenderersMain& operator=(const AsTheRenderersMain&) = delete;

 private:
  std::string Locale;
  QString Name;
  QString Version;
  QtMessageHandler Handler;
};

}  // namespace

void ExecRenderer(const QStringList& arguments) {
  std::vector<QByteArray> words{QByteArrayLiteral(RENDERER)};
  for (const QString& argument : arguments) words.push_back(QFile::encodeName(argument));
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
}

RendererResult RenderInProcess(const QStringList& arguments, const QByteArray& input) {
  RendererResult result;
  // Standard input is a file holding the input; output and error are pipes, as a shell's
  // pipeline gives them, read while the run writes so that it never waits on a full one.
  const int in = ::memfd_create("standard-input", MFD_CLOEXEC);
  int out[2];
  int err[2];
  if (in < 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return result;
  if (::write(in, input.constData(), size_t(input.size())) != input.size() ||
      ::lseek(in, 0, SEEK_SET) != 0)
    return result;
  std::thread outReader(Drain, out[0], std::ref(result.Out));
  std::thread errReader(Drain, err[0], std::ref(result.Err));
  {
    const Redirected streams(in, out[1], err[1]);
    const AsTheRenderersMain settings;
    try {
      RenderJob job;
      const std::optional<int> ended =
          job.Parse(QStringList{QLatin1String(RenderJob::ProgramName)} + arguments);
      result.ExitCode = ended ? *ended : job.Run();
      result.Status = QProcess::NormalExit;
    } catch (...) {
      // As the program would end: by std::terminate, told as a crash.
      result.ExitCode = -1;
    }
  }
  outReader.join();
  errReader.join();
  return result;
}

}  // namespace zvtest
