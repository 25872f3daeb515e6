// SPDX-FileCopyrightText: 2026 The zazovuvivi developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The report face must keep "Courier New"'s grid: what a machine's fonts make of the name decides
// whether anything prints at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "RendererRun.h"

namespace {

// Runs the renderer under a private fontconfig setup, so that the DejaVu files a test picks, not
// the machine's installed fonts, decide what "Courier New" becomes. Each test first builds an
// environment from its chosen faces, then writes a small report and passes both to the renderer.
// One test expects a refusal with an exact message, the other a trace on the usual grid. The
// DejaVu files must be installed in this folder, or the copies fail.
const QString DejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

class ReportFace : public ::testing::Test {
 protected:
  // A font configuration whose only faces are these files, with the system's rules for names.
  QProcessEnvironment OnlyFaces(const QString& name, const QStringList& files) {
    const QDir dir(Dir.path());
    // The folder must exist before the copies, since QFile::copy does not create it.
    EXPECT_TRUE(dir.mkpath(name));
    const QString fonts = dir.filePath(name);
    for (const QString& file : files) EXPECT_TRUE(QFile::copy(DejaVu + file, fonts + '/' + file));
    const QString config = dir.filePath(name + QStringLiteral(".conf"));
    QFile out(config);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    // The included system rules supply the aliases for "Courier New"; the single dir entry limits
    // which faces they can choose from.
    out.write("<?xml version=\"1.0\"?>\n<fontconfig><dir>" + QFile::encodeName(fonts) +
              "</dir><cachedir>" + QFile::encodeName(fonts) +
              "/cache</cachedir><include ignore_missing=\"yes\">/etc/fonts/conf.d</include>"
              "</fontconfig>\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // FONTCONFIG_FILE takes the place of the default configuration, so the system's font folders
    // are not searched.
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(name + "-cache"));
    return environment;
  }
  QString Report() {
    const QString path = Dir.filePath(QStringLiteral("turn.txt"));
    // The file is flushed and closed when this local is destroyed on return, so the renderer sees
    // the whole report.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x <STARTREP>\r\nUnit\tMen\r\n");
    return path;
  }
  // Googletest builds a new fixture for each test, so the folder is fresh and is removed with its
  // contents afterwards.
  QTemporaryDir Dir;
};

TEST_F(ReportFace, OnlyProportionalFacesPrintNothing) {
  const QProcessEnvironment environment = OnlyFaces(
      QStringLiteral("proportional"),
      {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"});
  const QString report = Report();
  const QString pdf = Dir.filePath(QStringLiteral("turn.pdf"));
  // Both outputs must refuse: a trace needs the grid as much as a PDF does.
  for (const QStringList& output : {QStringList{"--trace"}, QStringList{"-o", pdf}}) {
    SCOPED_TRACE(output.join(' ').toStdString());
    const zvtest::RendererResult result =
        zvtest::Render(QStringList{"-q"} + output + QStringList{report}, {}, environment);
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_EQ(result.Out, QByteArray());
    EXPECT_EQ(result.Err.toStdString(),
              "zazovuvivi-render: \"Courier New\" is the font DejaVu Sans Book (" +
                  QFile::encodeName(Dir.filePath("proportional/DejaVuSans.ttf")).toStdString() +
                  ") here, which is not monospaced, so the columns of a report's tables would "
                  "not line up. Install the package fonts-liberation2, which provides the right "
                  "one, Liberation Mono.\n");
    EXPECT_FALSE(QFile::exists(pdf));
  }
}

TEST_F(ReportFace, AMonospacedFaceOnTheGridPrints) {
  // Proportional faces stay in the set, so the name has to resolve to the monospaced one among
  // them.
  const QProcessEnvironment environment = OnlyFaces(
      QStringLiteral("monospaced"),
      {"DejaVuSans.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf"});
  const zvtest::RendererResult result =
      zvtest::Render({QStringLiteral("-q"), QStringLiteral("--trace"), Report()}, {}, environment);
  EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
  // DejaVu Sans Mono's cells are taller than Liberation Mono's, on the same grid.
  EXPECT_TRUE(result.Out.contains("font 10 regular 50 97 50\n")) << result.Out.toStdString();
  EXPECT_TRUE(result.Out.contains("text 50 50 7 regular \"Unit\"\n")) << result.Out.toStdString();
}

}  // namespace
