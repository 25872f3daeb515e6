// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace zvtest {

// A report file written byte for byte, replacing what stood at path; the path.
inline QString WriteReport(const QString& path, QByteArrayView bytes) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  EXPECT_EQ(file.write(bytes.data(), bytes.size()), bytes.size()) << path.toStdString();
  return path;
}

}  // namespace zvtest
