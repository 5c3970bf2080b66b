// The recent-file list: order and limit, the profile, the File menu and opening an entry.
#include "doc_fixture.h"

#include "base/fsys.h"
#include "profile/profile.h"

using namespace doctest;

namespace {

class RecentFilesTest : public DocTest {
protected:
  CRecentFileList& List() { return *m_app->m_pRecentFileList; }
  std::vector<CString> Names() { return List().m_arrNames; }
};

TEST_F(RecentFilesTest, TheLastOpenedComesFirstOnceAndTheListKeepsItsSize) {
  for (const char* p : {"/d/a.nta", "/d/b.nta", "/d/c.nta", "/d/A.NTA", "/d/e.nta", "/d/f.nta"}) List().Add(p);
  EXPECT_EQ(Names(), (std::vector<CString>{"/d/f.nta", "/d/e.nta", "/d/A.NTA", "/d/c.nta"}));
  List().Remove(1);
  EXPECT_EQ(Names(), (std::vector<CString>{"/d/f.nta", "/d/A.NTA", "/d/c.nta"}));
  List().Remove(7);  // out of range: nothing
  EXPECT_EQ(List().GetCount(), 3);
}

TEST_F(RecentFilesTest, TheListLivesInTheProfile) {
  const CString uno(WriteNota("uno.nta", "uno", 1)), dos(WriteNota("dos.nta", "dos", 2));
  List().Add(uno);
  List().Add(dos);
  m_app->ExitInstance();
  const orv::Profile& profile = orv::AppProfile();
  EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), dos);
  EXPECT_EQ(profile.GetProfileString("Recent File List", "File2"), uno);
  // Writing a shorter list leaves no old entry behind.
  List().Remove(0);
  List().WriteList();
  EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), uno);
  EXPECT_EQ(profile.GetProfileString("Recent File List", "File2", "nada"), "nada");
  m_app->LoadStdProfileSettings(4);
  EXPECT_EQ(Names(), std::vector<CString>{uno});
  m_app->LoadStdProfileSettings(0);
  EXPECT_EQ(m_app->m_pRecentFileList, nullptr);
}

// A file that is not there when the list is written (never saved, or deleted meanwhile) is left
// out; the others keep their order and are numbered without a gap.
TEST_F(RecentFilesTest, OnlyFilesThatExistAreWrittenToTheProfile) {
  const CString uno(WriteNota("uno.nta", "uno", 1)), tres(WriteNota("tres.nta", "tres", 3));
  List().Add(uno);
  List().Add((scratch_ / "nunca.nta").c_str());
  List().Add(tres);
  List().Add(scratch_.path().c_str());  // a folder is no file
  List().WriteList();
  const orv::Profile& profile = orv::AppProfile();
  EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), tres);
  EXPECT_EQ(profile.GetProfileString("Recent File List", "File2"), uno);
  EXPECT_EQ(profile.GetProfileString("Recent File List", "File3", "nada"), "nada");
  m_app->LoadStdProfileSettings(4);
  EXPECT_EQ(Names(), (std::vector<CString>{tres, uno}));
}

TEST_F(RecentFilesTest, TheFileMenuShowsTheEntriesInPlaceOfItsPlaceholder) {
  ASSERT_NE(MakeMainFrame(), nullptr);
  CMenu* archivo = CMenu::FromHandle(::GetSubMenu(m_main->GetMenuHandle(), 0));
  ASSERT_NE(archivo, nullptr);
  const UINT count = archivo->GetMenuItemCount();
  // Nothing yet: the placeholder stays, disabled.
  m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(archivo->GetSafeHmenu()), 0);
  EXPECT_EQ(archivo->GetMenuItemCount(), count);
  EXPECT_TRUE(archivo->GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);
  const std::string cwd = orv::GetCurrentDirectory();
  List().Add((cwd + "/aqui.nta").c_str());
  List().Add("/lejos/muy/lejos/en/una/carpeta/profunda/otra.nta");
  for (int round = 0; round < 2; ++round) {  // opening twice lists them once
    m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(archivo->GetSafeHmenu()), 0);
    ASSERT_EQ(archivo->GetMenuItemCount(), count + 1);
    CString first, second;
    archivo->GetMenuString(ID_FILE_MRU_FILE1, first, MF_BYCOMMAND);
    archivo->GetMenuString(ID_FILE_MRU_FILE1 + 1, second, MF_BYCOMMAND);
    EXPECT_EQ(first, "&1 /lejos/.../una/carpeta/profunda/otra.nta");  // 40 characters at most
    EXPECT_EQ(second, "&2 aqui.nta");
    EXPECT_FALSE(archivo->GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(archivo->GetMenuState(ID_FILE_MRU_FILE1 + 1, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(archivo->GetMenuItemID(static_cast<int>(count)), ID_APP_EXIT);  // what followed is still there
  }
}

TEST_F(RecentFilesTest, ChoosingAnEntryOpensItAndAMissingFileLeavesTheList) {
  ASSERT_NE(MakeMainFrame(), nullptr);
  const std::string kept = WriteNota("reciente.nta", "reciente", 9);
  List().Add(kept.c_str());
  List().Add((scratch_ / "borrado.nta").c_str());
  m_main->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1, 0);  // the missing one
  EXPECT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(Names(), std::vector<CString>{CString(kept)});
  m_main->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1, 0);
  CDocument* doc = m_main->MDIGetActive() ? m_main->MDIGetActive()->GetActiveDocument() : nullptr;
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(static_cast<CNotaDoc*>(doc)->m_texto, "reciente");
}

}  // namespace
