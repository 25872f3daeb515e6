// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reports far beyond any real one, generated at test time in a folder that goes away with the
// test, printed onto a recorder whose trace is only counted.

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "FaultSupport.h"
#include "RunFixture.h"
#include "tests/support/CountingSink.h"

namespace zvfault {

class HugeReport : public zvtest::RunFixture {
 protected:
  // Starts the report file with the marker line.
  void Begin() {
    ASSERT_TRUE(Dir.isValid());
    File.setFileName(Dir.filePath(QStringLiteral("huge.txt")));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    Add("<STARTREP>\r\n");
  }
  void Add(std::string_view bytes) {
    ASSERT_EQ(File.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
  }
  void AddRepeated(std::string_view bytes, size_t times) {
    std::string block;
    const size_t perBlock = std::max<size_t>(1, (1 << 20) / std::max<size_t>(1, bytes.size()));
    for (size_t i = 0; i < perBlock; ++i) block += bytes;
    for (size_t done = 0; done < times; done += perBlock)
      Add(std::string_view(block).substr(0, bytes.size() * std::min(perBlock, times - done)));
  }
  // Prints the report; the run must end as a run that went well ends.
  void Print() {
    File.close();
    std::ostream out(&Sink);
    zvtest::ScriptedRun run(File.fileName(),
                            [&out] { return std::make_unique<RecorderDevice>(out, 4800, 6500); });
    const auto result = Process(run);
    EXPECT_EQ(result.End, RunEnd::Printed) << result.Message.toStdString();
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(Sink.LastLine, "end");
    EXPECT_EQ(DescriptorsOpenOn(File.fileName()), 0);
    Printer()->SetDevice(nullptr);
  }
  qint64 Size() const { return QFileInfo(File.fileName()).size(); }

  zvtest::CountingSink Sink;
  QTemporaryDir Dir;
  QFile File;
};

}  // namespace zvfault
