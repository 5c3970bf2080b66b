/*
 * Checks how a message box gets its answer when no window is shown. A scripted driver, installed
 * through a scope object, records each request and answers from a queue, a responder or the
 * default button. Without a driver the default button answers and the text goes to stderr. Texts
 * can also come from a registered string table or from an exception that reports itself.
 */
#include "base/exceptions.h"
#include "base/msgbox.h"
#include "base/strtable.h"

#include <gtest/gtest.h>

namespace {

// The button set fixes the order and the MB_DEFBUTTON flag picks the position. MB_YESNOCANCEL with
// MB_DEFBUTTON3 picks the third button, so the answer is IDCANCEL.
TEST(MessageBox, DefaultButtons) {
  struct Case {
    UINT type;
    int expected;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
      {MB_YESNO | MB_DEFBUTTON4, IDYES},  // no fourth button: the first
  };
  for (const Case& c : cases) EXPECT_EQ(orv::DefaultButton(c.type), c.expected) << c.type;
}

TEST(MessageBox, ScriptedDriverRecordsAndAnswers) {
  orv::ScriptedModalDriver driver;
  // Declared after the driver and so destroyed before it, which keeps the installed driver alive
  // for the whole scope.
  orv::ScopedModalDriver scope(driver);
  // Queues one answer, which the first box uses up.
  driver.Answer(IDNO);
  EXPECT_EQ(AfxMessageBox("¿Desea guardar los cambios?", MB_YESNOCANCEL), IDNO);
  // The script is used up: the default button answers.
  EXPECT_EQ(AfxMessageBox("Segundo", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  driver.SetResponder([](const orv::MessageBoxRequest& r) { return r.text == "Tercero" ? IDRETRY : IDOK; });
  EXPECT_EQ(AfxMessageBox("Tercero", MB_RETRYCANCEL), IDRETRY);

  const auto history = driver.History();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0].request.text, "¿Desea guardar los cambios?");
  EXPECT_EQ(history[0].request.caption, orv::GetMessageBoxCaption());
  EXPECT_EQ(history[0].request.type, MB_YESNOCANCEL);
  EXPECT_EQ(history[0].answer, IDNO);
  EXPECT_EQ(history[1].answer, IDCANCEL);
  EXPECT_EQ(driver.LastText(), "Tercero");
}

TEST(MessageBox, WithoutDriverAnswersDefaultButton) {
  // A driver still installed by another test would answer instead and leave nothing on stderr.
  ASSERT_EQ(orv::GetModalDriver(), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(AfxMessageBox("Sin ventanas", MB_YESNO | MB_DEFBUTTON2), IDNO);
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("Sin ventanas"), std::string::npos);
}

TEST(MessageBox, StringIdsComeFromTheStringTables) {
  orv::RegisterStringTable("msgbox_test", {{61001, "Esta característica estará plenamente disponible."}});
  orv::ScriptedModalDriver driver;
  orv::ScopedModalDriver scope(driver);
  AfxMessageBox(61001u);
  EXPECT_EQ(driver.LastText(), "Esta característica estará plenamente disponible.");
  // The table is registered globally by name, so it is removed again before other tests run.
  orv::UnregisterStringTable("msgbox_test");
}

TEST(MessageBox, ReportErrorShowsTheExceptionText) {
  orv::ScriptedModalDriver driver;
  orv::ScopedModalDriver scope(driver);

  CFileException file(CFileException::fileNotFound, 2, "/datos/Catalogo.dat");
  EXPECT_EQ(file.ReportError(), IDOK);
  EXPECT_EQ(driver.LastText(), "No se encontró el archivo /datos/Catalogo.dat.");

  CUserException user;  // already told: shows nothing
  user.ReportError();
  // The count is still 1, from the file exception above.
  EXPECT_EQ(driver.Count(), 1u);

  CException plain;
  // An exception without a text of its own falls back to a general message.
  plain.ReportError();
  EXPECT_EQ(driver.LastText(), "No hay ningún mensaje de error disponible.");
}

}  // namespace
