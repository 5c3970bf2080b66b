/*
 * Exercises three small services: the dated error log, the event log sink and the question
 * exception. The log tests write through TRACE_ERROR and read Error.log back as raw bytes, so
 * encoding and line ends are compared exactly. The sink test swaps in its own receiver and puts
 * the earlier one back. The exception test catches by pointer and checks that neither a text nor a
 * dialog comes out.
 */
#include "utilkit/errorlog.h"

#include "base/codepage.h"
#include "testsupport/app_folders.h"
#include "utilkit/appdir.h"
#include "utilkit/questionexception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orv::test::AppFolders;
using orv::test::ScratchFolder;

using ErrorLogTest = AppFolders;

TEST_F(ErrorLogTest, LinesAreDatedAndAppended) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  // Months count from 0 in std::tm, so 11 is December.
  when.tm_mon = 11;
  when.tm_mday = 4;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  // -1 lets mktime work out daylight saving itself, so the hour stays 9 in any time zone.
  when.tm_isdst = -1;
  EXPECT_EQ(orv::ErrorLogLine("texto\r\ncon\nsaltos", std::mktime(&when)), "04/12/2026 09:05:07 texto con saltos");

  // The application directory does not exist yet: the log creates it.
  TRACE_ERROR("No se ha cargado el archivo de DataVendor. Verifique la ruta");
  TRACE_ERROR("No se ha cargado el archivo de Campos. Verifique la ruta");
  const std::string log = ScratchFolder::Read(GetAppDirectory().Str() + "Error.log");
  const std::string first = "No se ha cargado el archivo de DataVendor. Verifique la ruta\n";
  const std::string second = "No se ha cargado el archivo de Campos. Verifique la ruta\n";
  const std::size_t end = log.find('\n');
  ASSERT_NE(end, std::string::npos);
  // The stamp "04/12/2026 09:05:07 " takes 10 + 1 + 8 + 1 = 20 characters, so the message starts
  // at offset 20.
  EXPECT_EQ(log.substr(20, end + 1 - 20), first);
  EXPECT_EQ(log.substr(end + 1 + 20), second);
  EXPECT_EQ(log.find('\r'), std::string::npos);
  EXPECT_EQ(log[2], '/');
  EXPECT_EQ(log[5], '/');
}

// A log for people reading it on this desktop: UTF-8 text and line feeds.
TEST_F(ErrorLogTest, LogIsUtf8WithLineFeeds) {
  TRACE_ERROR("No se copió Año ñ");
  const std::string log = ScratchFolder::Read(GetAppDirectory().Str() + "Error.log");
  EXPECT_EQ(log.substr(20), "No se copi\xC3\xB3 A\xC3\xB1o \xC3\xB1\n");
}

TEST(EventLogTest, SinkReceivesTheTexts) {
  std::vector<CString> seen;
  // The lambda holds seen by reference, so the previous sink has to be back before seen goes out
  // of scope.
  const orv::EventLogSink previous = orv::SetEventLogSink([&](const CString& text) { seen.push_back(text); });
  const CString path = "/datos/Vendors.txt";
  KOVSERVER_LogEvent("Error en '" + path + "'");
  KOVSERVER_LogEvent(nullptr);
  orv::SetEventLogSink(previous);
  EXPECT_EQ(seen, (std::vector<CString>{"Error en '/datos/Vendors.txt'", ""}));
}

TEST(QuestionExceptionTest, ThrownByPointerAndQuiet) {
  try {
    ThrowQuestionException(1);
    FAIL() << "nothing thrown";
  } catch (CException* e) {
    orv::ExceptionPtr hold(e);
    ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CQuestionException)));
    EXPECT_EQ(static_cast<CQuestionException*>(e)->m_nCode, 1);
    // Filled beforehand, so the empty text below proves that GetErrorText clears it even while
    // returning FALSE.
    CString text = "x";
    EXPECT_FALSE(e->GetErrorText(text));
    EXPECT_EQ(text, "");
    orv::ScriptedModalDriver driver;
    orv::ScopedModalDriver scope(driver);
    EXPECT_EQ(e->ReportError(), IDOK);
    EXPECT_TRUE(driver.History().empty());
  }
}

}  // namespace
