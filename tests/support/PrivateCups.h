// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A CUPS scheduler of the test's own, on a socket in a temporary folder, with one raw queue that
// prints into /dev/null. Its jobs can be watched, and the scheduler frozen, without touching the
// machine's own print system or the other tests that use it. Needs root and cupsd; Unavailable
// says why there is none.

#include <cups/cups.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <string>
#include <vector>

namespace zvtest {

class PrivateCups {
 public:
  static constexpr const char* Queue = "zv-private";

  struct Job {
    int Id = 0;
    ipp_jstate_t State = IPP_JSTATE_PENDING;
    std::string Title;
  };

  PrivateCups() {
    if (::geteuid() != 0) {
      Unavailable = QStringLiteral("a scheduler of its own needs root");
      return;
    }
    const QString cupsd = QStandardPaths::findExecutable(
        QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (cupsd.isEmpty() || !Dir.isValid()) {
      Unavailable = QStringLiteral("no cupsd here");
      return;
    }
    const QString root = Dir.path();
    for (const char* folder : {"spool", "spool/tmp", "cache", "state", "log"})
      QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder));
    // The scheduler hands files to filters that run as lp.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther);
    Write(QStringLiteral("cupsd.conf"),
          "Listen " + Socket().toUtf8() +
              "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    const QByteArray r = root.toUtf8();
    Write(QStringLiteral("cups-files.conf"),
          "ServerRoot " + r + "\nRequestRoot " + r + "/spool\nTempDir " + r +
              "/spool/tmp\nCacheDir " + r + "/cache\nStateDir " + r + "/state\nErrorLog " + r +
              "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r +
              "/log/page_log\nFileDevice Yes\n"
              "SystemGroup root\n");
    // Killed with the test, even one that crashes while the scheduler is stopped.
    Scheduler.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    Scheduler.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Scheduler.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + "/cupsd.conf",
                            QStringLiteral("-s"), root + "/cups-files.conf"});
    if (!Scheduler.waitForStarted()) {
      Unavailable = QStringLiteral("cupsd did not start");
      return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Answers() && std::chrono::steady_clock::now() < until) QThread::msleep(50);
    if (const QString failed =
            Admin(QStringLiteral("lpadmin"),
                  {QStringLiteral("-p"), QLatin1String(Queue), QStringLiteral("-E"),
                   QStringLiteral("-v"), QStringLiteral("file:///dev/null")});
        !failed.isEmpty())
      Unavailable = QStringLiteral("the private queue could not be made: ") + failed;
  }

  // Runs one of CUPS's administration tools on this scheduler; what it said when it failed.
  QString Admin(const QString& tool, const QStringList& arguments) const {
    const QString path = QStandardPaths::findExecutable(
        tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin")});
    if (path.isEmpty()) return tool + QStringLiteral(" is missing");
    QProcess admin;
    admin.setProcessEnvironment(Environment());
    admin.start(path, arguments);
    if (!admin.waitForFinished(10000)) return tool + QStringLiteral(" did not finish");
    if (admin.exitStatus() == QProcess::NormalExit && admin.exitCode() == 0) return {};
    const QString said = QString::fromLocal8Bit(admin.readAllStandardError()).trimmed();
    return said.isEmpty() ? tool + QStringLiteral(" failed") : said;
  }

  ~PrivateCups() {
    if (Scheduler.state() == QProcess::NotRunning) return;
    ::kill(Pid(), SIGCONT);
    Scheduler.terminate();
    if (!Scheduler.waitForFinished(5000)) Scheduler.kill();
    Scheduler.waitForFinished(5000);
  }

  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  QString Unavailable;

  QString Socket() const { return Dir.filePath(QStringLiteral("cups.sock")); }
  pid_t Pid() const { return pid_t(Scheduler.processId()); }
  // The environment of a program that is to print here.
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), Socket());
    return environment;
  }

  // Every job the queue was given, whatever became of it.
  std::vector<Job> Jobs() const {
    std::vector<Job> jobs;
    http_t* http = Connect();
    if (!http) return jobs;
    cups_job_t* list = nullptr;
    const int count = cupsGetJobs2(http, &list, Queue, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i)
      jobs.push_back({list[i].id, list[i].state, list[i].title ? list[i].title : ""});
    cupsFreeJobs(count, list);
    httpClose(http);
    return jobs;
  }

  // The jobs once none is still to be printed or being printed, or after the time given.
  std::vector<Job> SettledJobs(std::chrono::milliseconds within = std::chrono::seconds(10)) const {
    const auto until = std::chrono::steady_clock::now() + within;
    for (;;) {
      std::vector<Job> jobs = Jobs();
      bool settled = true;
      for (const Job& job : jobs)
        settled &= job.State != IPP_JSTATE_PROCESSING && job.State != IPP_JSTATE_PENDING;
      if (settled || std::chrono::steady_clock::now() >= until) return jobs;
      QThread::msleep(50);
    }
  }

 private:
  void Write(const QString& name, const QByteArray& text) {
    QFile file(Dir.filePath(name));
    if (file.open(QIODevice::WriteOnly)) file.write(text);
  }

  http_t* Connect() const {
    return httpConnect2(Socket().toUtf8().constData(), 631, nullptr, AF_UNSPEC,
                        HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  }

  bool Answers() const {
    http_t* http = Connect();
    if (!http) return false;
    httpClose(http);
    return true;
  }

  QTemporaryDir Dir;
  QProcess Scheduler;
};

// The scheduler stopped (SIGSTOP) for as long as this lives, and running again however the test
// leaves the scope.
class FrozenScheduler {
 public:
  explicit FrozenScheduler(pid_t pid) : Pid(pid) { ::kill(Pid, SIGSTOP); }
  ~FrozenScheduler() { ::kill(Pid, SIGCONT); }
  FrozenScheduler(const FrozenScheduler&) = delete;
  FrozenScheduler& operator=(const FrozenScheduler&) = delete;

 private:
  pid_t Pid;
};

}  // namespace zvtest
