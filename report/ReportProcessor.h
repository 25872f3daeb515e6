#pragma once

#include <QString>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ReportDecoder.h"

class TTextFile;

// The processing run and the command interpreter of the main window, kept apart from the
// window's own code so that the renderer and the tests run a report without a window.
class TReportProcessor {
 public:
  virtual ~TReportProcessor() = default;

  // The "Process" button: the whole run, from the path check to the closed file. Errors of the
  // file or the printer leave as exceptions, after the print job has been ended and the file
  // closed.
  void BitBtn1Click();

 protected:
  // The text of InputFilename, untrimmed.
  virtual QString ReportFileName() const = 0;
  // PrintDialog1, modal; on OK the chosen printer becomes Printer()'s device. False on cancel.
  virtual bool RunPrintDialog() = 0;
  // Plain message box captioned with the application title.
  virtual void ShowMessage(const QString& text) = 0;
  // Opens the report named by the edit box; the renderer reads "-" from standard input.
  virtual std::unique_ptr<TTextFile> OpenReportFile(const QString& fileName);
  // How the report's bytes are taken; the window program always tells by the file.
  virtual ReportEncoding ReportFileEncoding() const { return ReportEncoding::Auto; }

 private:
  // The run
  bool FindDelimiters(TTextFile& file);
  bool StartPrinting();
  void FinishPrinting();

  // The interpreter; each step returns the rest of the text it was given.
  void ProcessLine(std::string_view line);
  std::string_view PrintLeadingText(std::string_view text);
  std::string_view ProcessCommands(std::string_view text);
  void DoAdvanceCommand(std::string_view segment);
  void DoTabStopsCommand(std::string_view segment);
  void DoTabCommand();
  // The command table's patterns, built from the delimiters once per run, in the order they are
  // tried.
  void BuildCommandTable();
  void CarryOutCommand(std::string_view segment);
  void ApplyTextRule();
  void ApplyCommandRule();
  // A field of L or ST ends at the close delimiter, or at the end when there is none.
  std::string_view UpToClose(std::string_view text) const;

  bool PrintingEnabled = false;
  bool SuppressFirstPageBreak = true;
  bool CommandCarryPending = false;
  std::string CommandCarry;
  bool PageBreakPending = false;
  std::string OpenDelimiter;
  std::string CloseDelimiter;

  enum class Command {
    StartReport,
    TabStops,
    Bold,
    Advance,
    Small,
    SmallBold,
    Tab,
    PageBreak,
    Underline,
    UnderlineOff,
    RaiseBaseline,
    LowerBaseline,
    ResetBaseline,
    BoxOn,
    BoxOff,
    Large,
    Normal,
    Nothing
  };
  std::vector<std::pair<std::string, Command>> CommandTable;
  std::array<std::string, 2> PageBreakPatterns;

  // The held command joined with the next line; the rest handed back may point into it.
  std::string JoinedText;
  // Set from BeginPrintJob to EndPrintJob, so a failing run knows to end the job.
  bool JobOpen = false;
};
