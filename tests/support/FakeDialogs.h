// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPrinter>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

#include "platform/shell/Application.h"

// Answers the program's modal dialogs in tests and keeps what they were shown.
class FakeDialogs : public DialogSeam {
 public:
  struct Message {
    QString Caption;
    QString Text;
    Icon Kind;
  };
  std::vector<Message> Messages;
  struct Asked {
    QString Caption;
    QString Text;
    QString First;
    QString Second;
  };
  std::vector<Asked> Questions;
  // The next answers to questions: true the first button; none left, the second.
  std::deque<bool> QuestionAnswers;
  std::vector<OpenFileRequest> OpenRequests;
  // The next open-file answers: a path confirms, an empty string cancels.
  std::deque<QString> OpenAnswers;
  std::vector<SaveFileRequest> SaveRequests;
  // The next save answers: a path confirms, an empty string cancels.
  std::deque<QString> SaveAnswers;
  int PrintDialogs = 0;
  bool PrintAnswer = false;
  std::function<void(QPrinter&)> OnPrint;

  void MessageBox(QWidget*, const QString& caption, const QString& text, Icon icon) override {
    Messages.push_back({caption, text, icon});
  }
  bool Question(QWidget*, const QString& caption, const QString& text, const QString& first,
                const QString& second) override {
    Questions.push_back({caption, text, first, second});
    if (QuestionAnswers.empty()) return false;
    const bool answer = QuestionAnswers.front();
    QuestionAnswers.pop_front();
    return answer;
  }
  bool OpenFile(QWidget*, OpenFileRequest& request) override {
    OpenRequests.push_back(request);
    if (OpenAnswers.empty()) return false;
    const QString answer = OpenAnswers.front();
    OpenAnswers.pop_front();
    if (answer.isEmpty()) return false;
    request.FileName = answer;
    return true;
  }
  bool SaveFile(QWidget*, SaveFileRequest& request) override {
    SaveRequests.push_back(request);
    if (SaveAnswers.empty()) return false;
    const QString answer = SaveAnswers.front();
    SaveAnswers.pop_front();
    if (answer.isEmpty()) return false;
    request.FileName = answer;
    return true;
  }
  bool Print(QWidget*, QPrinter& printer) override {
    ++PrintDialogs;
    if (OnPrint) OnPrint(printer);
    return PrintAnswer;
  }

  // Installs a fresh fake on the application object and returns it (owned there).
  static FakeDialogs* Install() {
    auto fake = std::make_unique<FakeDialogs>();
    FakeDialogs* raw = fake.get();
    Application()->SetDialogs(std::move(fake));
    return raw;
  }
};
