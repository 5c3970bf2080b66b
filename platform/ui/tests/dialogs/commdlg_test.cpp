// Common dialogs through the modal driver: what the program asks for reaches the driver, the
// answer comes back in the program's structures, and the dialogs' own checks hold.
#include "ui_test_util.h"

#include "ui/dialogs/commdlg.h"
#include "ui/core/modaldriver.h"

#include "testsupport/scratch_folder.h"

#include <cstring>

using uitest::UiTest;

namespace {

// Each test runs a common dialog without a user: it queues answers on the driver, calls the
// dialog, and then checks both what the program gets back and what the driver recorded.
// CommonDialogs() holds one request for each time a dialog was shown, and Texts() the message
// boxes in between. The answers must be queued before the dialog runs, since DoModal returns only
// once it is over. Files that a dialog has to find are made in the scratch folder.
class CommonDialogTest : public UiTest {
protected:
  orv::ScriptedUiDriver driver;
  // Declared after the driver it refers to, so it is destroyed first and never refers to a dead
  // driver.
  orv::ScopedModalDriver use{driver};
  orv::test::ScratchFolder dir;
};

// The request is checked after DoModal, from the driver's record; the answered path is then taken
// apart into name, extension and title.
TEST_F(CommonDialogTest, OpenDialogPassesFilterFolderTitleAndFlagsAndReturnsThePath) {
  orv::test::WriteFile(dir.path() + "Plantillas/linea.lpl", "x");
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  "Archivos de plantilla (*.lpl)|*.lpl|Todos (*.*)|*.*|");
  const std::string folder = dir.path() + "Plantillas/";
  // Over 300 characters, to go past the limit of 260 checked at the end.
  std::string longFolder = folder + std::string(300, 'x');
  // m_ofn keeps only the pointer, so the string has to live until DoModal returns.
  dlg.m_ofn.lpstrInitialDir = folder.c_str();
  dlg.m_ofn.lpstrTitle = "Abrir plantilla";
  driver.AnswerFile(folder + "linea.lpl");
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), (folder + "linea.lpl").c_str());
  EXPECT_EQ(dlg.GetFileName(), "linea.lpl");
  EXPECT_EQ(dlg.GetFileExt(), "lpl");
  EXPECT_EQ(dlg.GetFileTitle(), "linea");
  ASSERT_EQ(driver.CommonDialogs().size(), 1u);
  const orv::CommonDialogRequest r = driver.CommonDialogs()[0];
  EXPECT_EQ(r.kind, orv::CommonDialogRequest::Kind::Open);
  EXPECT_EQ(r.title, "Abrir plantilla");
  EXPECT_EQ(r.initialFolder, folder);
  EXPECT_TRUE(r.flags & OFN_HIDEREADONLY);
  ASSERT_EQ(r.filters.size(), 2u);
  // The filter string is cut at each bar into pairs of text and pattern, so its four parts make
  // two filters.
  EXPECT_EQ(r.filters[0], std::make_pair(std::string("Archivos de plantilla (*.lpl)"), std::string("*.lpl")));
  EXPECT_EQ(r.filters[1].second, "*.*");

  // At most 260 characters of the initial folder are used; Cancel returns no error.
  CFileDialog other(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Tablas (*.fgt)|*.fgt|");
  other.m_ofn.lpstrInitialDir = longFolder.c_str();
  driver.CancelCommonDialog();
  EXPECT_EQ(other.DoModal(), IDCANCEL);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(driver.CommonDialogs().back().initialFolder.size(), 260u);
}

// A refused answer gives a message and shows the dialog again, so three bad names and a good one
// make three texts and four dialogs. The messages differ: a missing file, a missing folder and a
// name with a character that is not allowed.
TEST_F(CommonDialogTest, ChecksOfTheFlagsAskAgainWithTheDialogsMessages) {
  const std::string folder = dir.path();
  CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "Todos|*.*|");
  orv::test::WriteFile(folder + "existe.txt", "x");
  driver.AnswerFile(folder + "falta.txt");
  driver.AnswerFile(folder + "no/hay/carpeta.txt");
  // The question mark is a wildcard, so this fails as a name, before any question of whether the
  // file exists.
  driver.AnswerFile(folder + "mal?nombre.txt");
  driver.AnswerFile(folder + "existe.txt");
  ASSERT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetFileName(), "existe.txt");
  ASSERT_EQ(driver.Texts().size(), 3u);
  EXPECT_EQ(driver.Texts()[0],
            folder + "falta.txt\nNo se encuentra el archivo.\nCompruebe que el nombre de archivo es correcto.");
  EXPECT_EQ(driver.Texts()[1], folder + "no/hay/carpeta.txt\nLa ruta no existe.\nCompruebe que la ruta es correcta.");
  EXPECT_EQ(driver.Texts()[2], "El nombre de archivo no es válido.");
  EXPECT_EQ(driver.CommonDialogs().size(), 4u);
}

// The default extension is added before the check for an existing file: "chat" becomes "chat.rtf",
// which exists, so the question comes up. After No the dialog is shown again and takes the next
// answer.
TEST_F(CommonDialogTest, SaveAsksBeforeReplacingAndAddsTheDefaultExtension) {
  const std::string folder = dir.path();
  orv::test::WriteFile(folder + "chat.rtf", "viejo");
  CFileDialog save(FALSE, "rtf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Ficheros de Texto (*.rtf)|*.rtf|");
  save.m_ofn.lpstrInitialDir = folder.c_str();
  driver.AnswerFile(folder + "chat");  // "chat.rtf" exists
  driver.Answer(IDNO);                 // ... keep it
  driver.AnswerFile("nuevo");          // a bare name is in the initial folder
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), (folder + "nuevo.rtf").c_str());
  // Only one question was asked, as "nuevo.rtf" does not exist.
  ASSERT_EQ(driver.Texts().size(), 1u);
  EXPECT_EQ(driver.Texts()[0], folder + "chat.rtf ya existe.\n¿Desea reemplazarlo?");

  // Without a default extension the name stays as typed; Yes replaces.
  CFileDialog plain(FALSE, nullptr, nullptr, OFN_OVERWRITEPROMPT, "Todos|*.*|");
  driver.AnswerFile(folder + "chat.rtf");
  driver.Answer(IDYES);
  ASSERT_EQ(plain.DoModal(), IDOK);
  EXPECT_EQ(plain.GetFileName(), "chat.rtf");
}

// The folder of the initial name does not exist. The result is IDCANCEL, as when the user cancels,
// so only the extended error tells the two apart.
TEST_F(CommonDialogTest, AnInvalidInitialNameEndsTheDialogWithoutAFile) {
  const std::string missing = dir.path() + "no/existe/workspace.fgw";
  CFileDialog save(FALSE, nullptr, missing.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                   "Espacios de trabajo (*.fgw)|*.fgw|");
  EXPECT_EQ(save.DoModal(), IDCANCEL);
  EXPECT_EQ(CommDlgExtendedError(), FNERR_INVALIDFILENAME);
  EXPECT_TRUE(driver.CommonDialogs().empty());  // nothing was shown
  // A valid initial name is offered in the dialog.
  const std::string fine = dir.path() + "workspace.fgw";
  CFileDialog again(FALSE, nullptr, fine.c_str(), OFN_HIDEREADONLY, "Espacios de trabajo (*.fgw)|*.fgw|");
  driver.CancelCommonDialog();
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  // A plain cancel reports 0, so the error of the dialog before does not linger.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(driver.CommonDialogs().back().fileName, fine);
}

TEST_F(CommonDialogTest, ColourDialogStartsFromTheInitialColour) {
  CColorDialog dlg(RGB(0, 0, 140), CC_FULLOPEN);
  driver.AnswerColour(RGB(10, 20, 30));
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));
  const orv::CommonDialogRequest r = driver.CommonDialogs().back();
  EXPECT_EQ(r.colour, RGB(0, 0, 140));
  EXPECT_TRUE(r.flags & CC_FULLOPEN);
  // The test passes only CC_FULLOPEN; this flag is added on the way, so that the initial colour is
  // used.
  EXPECT_TRUE(r.flags & CC_RGBINIT);
  EXPECT_EQ(r.customColours.size(), 16u);
  CColorDialog cancelled(RGB(1, 2, 3));
  driver.CancelCommonDialog();
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  // After a cancel the dialog still holds the colour it was made with.
  EXPECT_EQ(cancelled.GetColor(), RGB(1, 2, 3));
}

TEST_F(CommonDialogTest, FontDialogGoesFromAndToALogFontWithTheSizeInTenths) {
  LOGFONT initial{};
  initial.lfHeight = -16;  // 12 points on a 96 dpi screen
  initial.lfWeight = FW_NORMAL;
  std::strcpy(initial.lfFaceName, "Arial");
  CFontDialog dlg(&initial, CF_SCREENFONTS | CF_EFFECTS);
  dlg.m_cf.rgbColors = RGB(0, 0, 255);
  LOGFONT chosen = initial;
  std::strcpy(chosen.lfFaceName, "Courier New");
  chosen.lfWeight = FW_BOLD;
  chosen.lfUnderline = 1;
  // The size is given apart, in tenths of a point. It wins over the height in the font, which is
  // still the -16 copied from the initial one.
  driver.AnswerFont(chosen, 100, RGB(255, 0, 0));
  ASSERT_EQ(dlg.DoModal(), IDOK);
  const orv::CommonDialogRequest r = driver.CommonDialogs().back();
  // 16 pixels x 72 / 96 = 12 points, that is 120 tenths.
  EXPECT_EQ(r.pointSize, 120);
  EXPECT_STREQ(r.font.lfFaceName, "Arial");
  EXPECT_EQ(r.fontColour, RGB(0, 0, 255));
  LOGFONT got{};
  dlg.GetCurrentFont(&got);
  EXPECT_STREQ(got.lfFaceName, "Courier New");
  // 10 points x 96 / 72 = 13.3 pixels, rounded to 13; the minus sign marks a character height.
  EXPECT_EQ(got.lfHeight, -13);  // 10 points
  EXPECT_EQ(dlg.GetSize(), 100);
  EXPECT_EQ(dlg.GetColor(), RGB(255, 0, 0));
  EXPECT_TRUE(dlg.IsBold());
  EXPECT_TRUE(dlg.IsUnderline());

  // Without effects there is no colour nor underline.
  CFontDialog plain(&initial, CF_SCREENFONTS);
  driver.AnswerFont(chosen, 100, RGB(255, 0, 0));
  ASSERT_EQ(plain.DoModal(), IDOK);
  EXPECT_FALSE(plain.IsUnderline());
  // The answer carried red and an underline, but without CF_EFFECTS both are dropped.
  EXPECT_EQ(plain.GetColor(), 0u);
}

// The selection can be set only once the browser has its window, so it waits for BFFM_INITIALIZED.
// TRUE says that data is a path and not an item list.
int CALLBACK_Select(HWND hwnd, UINT msg, LPARAM, LPARAM data) {
  if (msg == BFFM_INITIALIZED) ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, data);
  return 0;
}

TEST_F(CommonDialogTest, FolderBrowserStartsAtTheSelectionAndReturnsOnlyExistingFolders) {
  const std::string start = dir.path() + "Datos/";
  // Writing the file also makes the folder Sub, which the browser must find to return it.
  orv::test::WriteFile(start + "Sub/a.txt", "x");
  char name[MAX_PATH] = {};
  BROWSEINFO bi;
  bi.lpszTitle = "Elija la carpeta de datos";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.pszDisplayName = name;
  bi.lpfn = &CALLBACK_Select;
  // Travels as a plain number to the callback, so the string must outlive the call.
  bi.lParam = reinterpret_cast<LPARAM>(start.c_str());
  driver.AnswerFolder(start + "Sub");
  LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
  ASSERT_NE(pidl, nullptr);
  char path[MAX_PATH] = {};
  ASSERT_TRUE(SHGetPathFromIDList(pidl, path));
  EXPECT_EQ(std::string(path), start + "Sub");
  EXPECT_STREQ(name, "Sub");
  // The caller owns the returned list and has to free it.
  ILFree(pidl);
  const orv::CommonDialogRequest r = driver.CommonDialogs().back();
  // The test names the start folder only through the callback, so this shows that the callback ran
  // and its message was obeyed.
  EXPECT_EQ(r.folder, start);
  EXPECT_EQ(r.title, "Elija la carpeta de datos");

  // This folder was never made, so the accepted answer still gives null.
  driver.AnswerFolder(start + "NoExiste");
  EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
}

TEST_F(CommonDialogTest, PrintSetupStoresThePrinterForTheProgram) {
  // The chosen printer is kept outside the dialog, so it is saved here and put back at the end for
  // the tests that follow.
  const DEVMODE before = orv::CurrentPrinter();
  CPrintDialog dlg(TRUE);
  // Runs while the dialog is up and edits the request in place; returning true accepts it, as OK
  // would.
  driver.OnCommonDialog([](orv::CommonDialogRequest& r) {
    EXPECT_EQ(r.kind, orv::CommonDialogRequest::Kind::PrintSetup);
    r.printer = "Oficina";
    r.landscape = true;
    r.copies = 2;
    r.paper = "Letter";
    return true;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetDeviceName(), "Oficina");
  EXPECT_EQ(dlg.GetCopies(), 2);
  // The landscape flag and the paper name come back as the DEVMODE constants.
  EXPECT_EQ(orv::CurrentPrinter().dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(orv::CurrentPrinter().dmPaperSize, DMPAPER_LETTER);
  orv::SetCurrentPrinter(before);
}

TEST_F(CommonDialogTest, OffScreenWithoutAHostNobodyCanAnswerSoTheDialogIsCancelled) {
  orv::ScriptedModalDriver boxes;
  // Takes the place of the fixture's driver with one of another type, given no answers; DoModal
  // must come back with a cancel instead of waiting.
  orv::ScopedModalDriver plain(boxes);
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Todos|*.*|");
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  CColorDialog colour(RGB(1, 1, 1));
  EXPECT_EQ(colour.DoModal(), IDCANCEL);
}

}  // namespace
