/*
 * Prints Courier New's metrics at three sizes, regular and bold, and Qt's raw font figures, then
 * writes a two-page PDF; nothing is asserted, so only an exception or a crash can fail it.
 */
#include <gtest/gtest.h>
#include <QRawFont>
#include <QFont>
#include <cstdio>
#include "platform/PdfDevice.h"
TEST(Probe, Values) {
  PdfDevice d("/tmp/probe.pdf");
  printf("page %d %d\n", d.PageWidth(), d.PageHeight());
  for (int size : {7, 10, 12}) for (int bold : {0, 1}) {
    FontSpec f{"Courier New", size, bold ? TFontStyles(fsBold) : TFontStyles()};
    auto m = d.Metrics(f);
    printf("%d %d: adv %d h %d a %d avg %d, 0x80 %d 0x01 %d\n", size, bold, m.Advance[' '], m.Height, m.Ascent, m.AveCharWidth, m.Advance[0x80], m.Advance[1]);
  }
  QFont q("Courier New"); q.setPixelSize(83); q.setHintingPreference(QFont::PreferNoHinting);
  QRawFont r = QRawFont::fromFont(q);
  printf("family %s upem %f asc %f desc %f ul %f th %f avg %f\n", qPrintable(r.familyName()), r.unitsPerEm(), r.ascent(), r.descent(), r.underlinePosition(), r.lineThickness(), r.averageCharWidth());
  d.BeginDoc("Probe");
  FontSpec f{"Courier New", 10, TFontStyles(fsUnderline)};
  auto m = d.Metrics(f);
  // Text goes in as single code page 1252 bytes: \xa3 is the pound sign, \x93 and \x94 are the
  // curly double quotes.
  d.TextOut(f, m, 0, 0, "Hello \xa3 \x93quoted\x94");
  d.NewPage();
  d.TextOut(f, m, 500, 500, "Second");
  d.EndDoc();
}
